#include <cstdio>

int main() {
  std::puts("Quorvex");
  return 0;
}
