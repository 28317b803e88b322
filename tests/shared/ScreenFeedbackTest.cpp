/*
 * Checks the hit and blast effects on a camera: a ship hit lights the edge glow, a boss blast the
 * white flash, and both shake the picture through the camera's drawOffset. The effects are started
 * by static calls, seen as frames are stepped, and must be gone after a set number of frames.
 */
#include "shared/ScreenFeedback.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/services/Config.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

class ScreenFeedbackTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Config::Reset();
  }
  void TearDown() override {
    EngineTest::TearDown();
    Config::Reset();
  }
  void Build() {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    // Kept inactive while it is put together, so that the component has both overlays by the time
    // it becomes active.
    go->SetActive(false);
    camera = go->AddComponent<Camera>();
    feedback = go->AddComponent<ScreenFeedback>();
    feedback->edgeGlow = Overlay("EdgeGlow", go);
    feedback->whiteFlash = Overlay("WhiteFlash", go);
    go->SetActive(true);
  }
  static SpriteRenderer* Overlay(const char* name, GameObject* camera) {
    return GameObject::Create(name, camera->transform())->AddComponent<SpriteRenderer>();
  }

  Camera* camera = nullptr;
  ScreenFeedback* feedback = nullptr;
};

TEST_F(ScreenFeedbackTest, AShipHitGlowsAtTheEdgeAndShakesThePictureThenBothFade) {
  Build();
  Frames(1);
  EXPECT_FALSE(feedback->edgeGlow->enabled()) << "hidden until a hit";
  const RandomGenerator gameBefore = Random::Game();

  ScreenFeedback::ShipHit();
  Frames(1);
  EXPECT_TRUE(feedback->edgeGlow->enabled());
  EXPECT_GT(feedback->edgeGlow->color().a, 0.9f);
  EXPECT_FALSE(feedback->whiteFlash->enabled()) << "the white flash is the boss's";
  bool moved = false;
  // Each pass reads the offset before stepping. One nonzero reading is enough, as a shake may
  // cross zero in a single frame.
  for (int i = 0; i < 5; ++i, Frames(1)) moved |= camera->drawOffset.x != 0 || camera->drawOffset.y != 0;
  EXPECT_TRUE(moved);
  EXPECT_LE(Vector2(camera->drawOffset).magnitude(), 0.12f + 1e-5f);
  EXPECT_EQ(Camera::MainView().position, camera->transform()->position()) << "the game's camera stays put";

  // One frame after the hit, five in the loop and these thirty make 36, which is the 0.6 s.
  Frames(30);  // 0.6 s: past the glow and the shake
  EXPECT_FALSE(feedback->edgeGlow->enabled());
  EXPECT_EQ(camera->drawOffset, (Vector2{0, 0}));
  // Works on a copy, since NextUInt advances the generator. The next numbers match only if the
  // effects left the game's own sequence where it was.
  RandomGenerator expected = gameBefore;
  EXPECT_EQ(Random::Game().NextUInt(), expected.NextUInt()) << "looks never draw from the game's random numbers";
}

TEST_F(ScreenFeedbackTest, ABossBlastFlashesWhiteAndTheShakeCanBeSwitchedOff) {
  for (bool shake : {true, false}) {
    SCOPED_TRACE(shake);
    // Gives the second pass an empty engine and cleared settings. The override has to come after
    // SetUp, which resets the configuration, and is set before Build makes the component.
    TearDown();
    SetUp();
    if (!shake) Config::Override("effects.screenShake", "0");
    Build();
    Frames(1);
    ScreenFeedback::BossBlast();
    bool moved = false;
    for (int i = 0; i < 10; ++i, Frames(1)) moved |= camera->drawOffset.x != 0 || camera->drawOffset.y != 0;
    EXPECT_TRUE(feedback->whiteFlash->enabled());
    EXPECT_EQ(moved, shake);
    Frames(60);
    EXPECT_FALSE(feedback->whiteFlash->enabled());
  }
}

}  // namespace
