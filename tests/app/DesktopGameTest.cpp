#include "app/DesktopGame.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "support/TempStore.h"

namespace {

// The window's loop driven by a pilot that yields: the first press of the mouse on the window
// ends the driving and reaches the game itself.
TEST(DesktopGameTest, APressOfTheMouseHandsTheGameToThePlayer) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempStore store("desktop-game");
  qv::Engine::Reset();
  qv::InstallContentLoader();
  {
    DesktopGame game;
    std::string error;
    ASSERT_TRUE(game.Start("Main", error)) << error;
    int driven = 0, takenOver = 0;
    game.Drive(
        0,
        [&](float) {
          ++driven;
          return true;
        },
        [&] { ++takenOver; });
    ASSERT_TRUE(game.Frame());
    ASSERT_TRUE(game.Frame());
    EXPECT_EQ(driven, 2);

    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.x = 10;
    press.button.y = 10;
    ASSERT_EQ(SDL_PushEvent(&press), 1) << SDL_GetError();
    ASSERT_TRUE(game.Frame());
    EXPECT_EQ(takenOver, 1);
    EXPECT_EQ(driven, 2) << "still driven after the player's press";
    EXPECT_TRUE(qv::Input::GetMouseButton(0)) << "the press did not reach the game";
    ASSERT_TRUE(game.Frame());
    EXPECT_EQ(takenOver, 1);
  }
  qv::Engine::Reset();
}

SDL_Event MouseEvent(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// A pilot beside the hand (the browser's autoplay: the pilot flies, the menus are tapped by hand)
// holds the game's one finger most of the time; the hand's tap must still be a tap where the hand
// is, and the hand moving over the window must not move the pilot's finger.
TEST(DesktopGameTest, TheHandsPressBesideADriverIsAPressOfItsOwn) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempStore store("desktop-game-beside");
  qv::Engine::Reset();
  qv::InstallContentLoader();
  {
    DesktopGame game;
    std::string error;
    ASSERT_TRUE(game.Start("Main", error)) << error;
    const qv::ScreenPoint held{100, 100};
    bool down = false;
    int driven = 0, stoodAside = 0;
    game.Drive(
        0,
        [&](float) {
          ++driven;
          if (!down) qv::ScriptedInput::PointerDown(held);
          down = true;
          return true;
        },
        {},
        [&] {
          ++stoodAside;
          if (down) qv::ScriptedInput::PointerUp();
          down = false;
        });
    ASSERT_TRUE(game.Frame());
    ASSERT_TRUE(game.Frame());
    ASSERT_TRUE(qv::Input::GetMouseButton(0));
    const qv::Vector3 driverAt = qv::Input::mousePosition();

    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    push(MouseEvent(SDL_MOUSEMOTION, 200, 300));
    ASSERT_TRUE(game.Frame());
    EXPECT_EQ(qv::Input::mousePosition(), driverAt) << "the hand only moved over the window";

    push(MouseEvent(SDL_MOUSEBUTTONDOWN, 200, 300));
    ASSERT_TRUE(game.Frame());
    EXPECT_EQ(stoodAside, 1);
    EXPECT_TRUE(qv::Input::GetMouseButtonDown(0)) << "the hand's press did not reach the game as a press";
    const qv::Vector3 handAt = qv::Input::mousePosition();
    EXPECT_NE(handAt, driverAt);
    const int drivenBefore = driven;
    ASSERT_TRUE(game.Frame());
    ASSERT_TRUE(game.Frame());
    EXPECT_EQ(driven, drivenBefore) << "the driver moved while the hand held the finger";
    EXPECT_EQ(qv::Input::mousePosition(), handAt);

    push(MouseEvent(SDL_MOUSEBUTTONUP, 200, 300));
    ASSERT_TRUE(game.Frame());
    EXPECT_TRUE(qv::Input::GetMouseButtonUp(0));
    EXPECT_EQ(qv::Input::mousePosition(), handAt) << "the hand's tap ends where it began";
    ASSERT_TRUE(game.Frame());
    EXPECT_GT(driven, drivenBefore) << "the driver flies again once the hand is up";

    // A quick tap: down and up among one frame's events.
    ASSERT_TRUE(qv::Input::GetMouseButton(0));
    const int drivenBeforeTap = driven;
    push(MouseEvent(SDL_MOUSEBUTTONDOWN, 300, 200));
    push(MouseEvent(SDL_MOUSEBUTTONUP, 300, 200));
    ASSERT_TRUE(game.Frame());
    EXPECT_EQ(stoodAside, 2);
    EXPECT_EQ(driven, drivenBeforeTap);
    EXPECT_TRUE(qv::Input::GetMouseButtonDown(0) && qv::Input::GetMouseButtonUp(0));
    EXPECT_NE(qv::Input::mousePosition(), driverAt);
  }
  qv::Engine::Reset();
}

}  // namespace
