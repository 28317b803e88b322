// Keys fly the ship of a real level through the finger: the ship's own drag follows a finger that
// Space holds down on it and the arrows steer.

#include <gtest/gtest.h>

#include <SDL.h>

#include "app/DesktopGame.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/sdl/SdlInput.h"
#include "support/TempStore.h"

using namespace qv;

namespace {

class KeyFlightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    InstallContentLoader();
    input_.SetFingerHome(ShipOnScreen);
  }
  void TearDown() override { Engine::Reset(); }

  PlayArea Area() const { return {0, 0, Screen::width(), Screen::height()}; }
  void Key(Uint32 type, SDL_Scancode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = key;
    input_.Handle(e, Area(), 1, Screen::width(), Screen::height());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      input_.Steer(1.0f / 60, Area());
      Engine::Step(1.0f / 60);
    }
  }

  TempStore store_{"key-flight"};
  SdlInput input_;
};

TEST_F(KeyFlightTest, SpaceAndTheArrowsDragTheShipAndLettingGoSlowsTheGame) {
  ASSERT_TRUE(SceneManager::LoadNow("Level1"));
  Frames(30);
  GameObject* ship = GameObject::FindWithTag("Player");
  ASSERT_TRUE(ship);
  const Vector3 start = ship->transform()->position();

  Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
  Key(SDL_KEYDOWN, SDL_SCANCODE_UP);
  Frames(20);
  EXPECT_EQ(Time::timeScale(), 1);
  const Vector3 under = Camera::MainView().ScreenToWorldPoint(Input::mousePosition());
  const Vector3 now = ship->transform()->position();
  EXPECT_GT(now.x, start.x + 1);
  EXPECT_GT(now.y, start.y + 1);
  EXPECT_NEAR(now.x, under.x, 0.01f);  // the ship's centre is under the finger
  EXPECT_NEAR(now.y, under.y, 0.01f);

  Key(SDL_KEYUP, SDL_SCANCODE_SPACE);
  Frames(20);
  EXPECT_EQ(Time::timeScale(), 0.5f);
  EXPECT_EQ(ship->transform()->position(), now);  // arrows held without the finger move nothing
}

}  // namespace
