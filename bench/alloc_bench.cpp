// Heap allocations per frame in a steady battle (frame_bench's boss and flock battle), counted by
// replacing the global operator new. Each allocation's call stack is put in one of three kinds:
// - spawning: under Instantiate, GameObject::Create or a pool's Spawn (the game makes every bullet
//   and effect as a new copy, and that copy's memory is its own);
// - engine: the innermost named function of the project is in namespace qv;
// - game: the rest, named by that function.
// The engine figure is the one that must be 0. Prints the kinds per frame and the sites of the
// engine and game allocations.

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchBattle.h"
#include "platform/core/Log.h"

namespace {

constexpr int kDepth = 32;
constexpr int kWarmFrames = 3000;  // until the engine's lists have grown to what the battle needs
constexpr int kFrames = 300;

struct Stack {
  void* frames[kDepth];
  int depth = 0;
  bool operator==(const Stack& o) const {
    return depth == o.depth && std::equal(frames, frames + depth, o.frames);
  }
};
struct StackHash {
  size_t operator()(const Stack& s) const {
    size_t h = 0;
    for (int i = 0; i < s.depth; ++i) h = h * 1000003u ^ reinterpret_cast<size_t>(s.frames[i]);
    return h;
  }
};

bool counting = false;
bool inside = false;  // the recorder's own allocations are not counted
long total = 0;
std::unordered_map<Stack, long, StackHash>* stacks = nullptr;

void Record() {
  if (!counting || inside) return;
  inside = true;
  ++total;
  Stack s;
  s.depth = backtrace(s.frames, kDepth);
  ++(*stacks)[s];
  inside = false;
}

void* Allocate(size_t size, size_t alignment = 0) {
  Record();
  void* p = alignment > alignof(std::max_align_t) ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                                                   : std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

std::string Demangled(const char* symbol) {
  // "path(mangled+0x12) [0x...]"
  const char* open = std::strchr(symbol, '(');
  const char* plus = open ? std::strchr(open, '+') : nullptr;
  if (!open || !plus || plus == open + 1) return {};
  const std::string mangled(open + 1, plus);
  int status = 0;
  char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : mangled;
  std::free(name);
  return out;
}

bool Library(const std::string& name) {
  for (const char* prefix : {"std::", "__gnu_cxx::", "operator new", "void std::", "void* std::", "(anonymous", "benchmark::"})
    if (name.starts_with(prefix)) return true;
  return name.find("Allocate(") != std::string::npos || name.find("Record(") != std::string::npos ||
         name.find(" std::") != std::string::npos;
}

struct Kind {
  const char* kind;
  std::string site;
};

Kind Classify(const Stack& s) {
  char** symbols = backtrace_symbols(s.frames, s.depth);
  std::vector<std::string> names;
  for (int i = 0; i < s.depth; ++i) names.push_back(Demangled(symbols[i]));
  std::free(symbols);
  for (const std::string& n : names) {
    if (n.starts_with("qv::Instantiate") || n.starts_with("qv::GameObject::Create") || n.starts_with("ObjectPool::Spawn") ||
        n.starts_with("qv::GameObject::InstantiateAt"))
      return {"spawning", n};
  }
  for (const std::string& n : names) {
    if (n.empty() || Library(n)) continue;
    return {n.starts_with("qv::") ? "engine" : "game", n};
  }
  return {"game", "(unnamed)"};
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, std::align_val_t a) { return Allocate(size, static_cast<size_t>(a)); }
void* operator new[](size_t size, std::align_val_t a) { return Allocate(size, static_cast<size_t>(a)); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  Record();
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  Record();
  return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

int main() {
  qv::Log::SetEcho(false);
  stacks = new std::unordered_map<Stack, long, StackHash>();
  stacks->reserve(4096);
  void* warm[1];
  backtrace(warm, 1);  // loads the unwinder before anything is counted

  bench::BenchBattle battle(bench::BossAndFlock());
  for (int i = 0; i < kWarmFrames; ++i) battle.Step();
  counting = true;
  for (int i = 0; i < kFrames; ++i) battle.Step();
  counting = false;

  inside = true;
  std::map<std::string, double> perKind{{"spawning", 0}, {"engine", 0}, {"game", 0}};
  std::map<std::pair<std::string, std::string>, double> perSite;
  for (const auto& [stack, count] : *stacks) {
    const Kind k = Classify(stack);
    perKind[k.kind] += double(count) / kFrames;
    if (std::strcmp(k.kind, "spawning") != 0) perSite[{k.kind, k.site}] += double(count) / kFrames;
  }
  std::printf("allocations per frame: total %.2f spawning %.2f engine %.2f game %.2f\n", double(total) / kFrames,
              perKind["spawning"], perKind["engine"], perKind["game"]);
  std::vector<std::pair<double, std::pair<std::string, std::string>>> sites;
  for (const auto& [site, n] : perSite) sites.push_back({n, site});
  std::sort(sites.rbegin(), sites.rend());
  for (const auto& [n, site] : sites) std::printf("  %-6s %8.2f  %s\n", site.first.c_str(), n, site.second.substr(0, 160).c_str());
  return 0;
}
