#pragma once

namespace qv {

// The phone itself.
class Handheld {
 public:
  // One short buzz, through the current audio backend (the headless one counts them).
  static void Vibrate();
};

}  // namespace qv
