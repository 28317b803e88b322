#include "platform/render/Screen.h"

#include <algorithm>

namespace qv {

Screen::State& Screen::state() {
  static State s;
  return s;
}

void Screen::SetSize(int width, int height) {
  // A minimised window reports 0; the mappings divide by the size.
  state().width = std::max(width, 1);
  state().height = std::max(height, 1);
}

}  // namespace qv
