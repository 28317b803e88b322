#pragma once

namespace qv {

// The program itself: asked to quit by the game, the front end ends its loop after the frame.
class Application {
 public:
  static void Quit() { quitRequested() = true; }
  static bool isQuitRequested() { return quitRequested(); }
  static void ClearQuit() { quitRequested() = false; }

 private:
  static bool& quitRequested() {
    static bool requested = false;
    return requested;
  }
};

}  // namespace qv
