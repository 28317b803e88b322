#include "app/DesktopGame.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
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

}  // namespace
