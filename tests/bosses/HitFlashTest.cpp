/*
 * Checks that HitFlash whitens the sprite for a set number of frames, then rests, ignoring hits in
 * both phases. Each test calls Flash and compares a string of what the following frames drew.
 */
#include "bosses/HitFlash.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

class HitFlashTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* boss = GameObject::Create("Boss");
    sprite = boss->AddComponent<SpriteRenderer>();
    flash = boss->AddComponent<HitFlash>();
    flash->frames = 3;
    flash->strength = 0.8f;
    Frames(1);
  }

  // What each of the next `n` frames draws: 'W' white, '.' plain.
  std::string Drawn(int n) const {
    std::string out;
    for (int i = 0; i < n; ++i) {
      Engine::Step(kFrame);
      // A strength between plain and full gives '?', which matches no expected string.
      out += sprite->flash == 0.8f ? 'W' : sprite->flash == 0 ? '.' : '?';
    }
    return out;
  }

  SpriteRenderer* sprite = nullptr;
  HitFlash* flash = nullptr;
};

TEST_F(HitFlashTest, AHitWhitensTheBossForItsFramesAndHitsDuringFlashOrRestStartNothing) {
  flash->Flash();
  EXPECT_EQ(Drawn(1), "W");
  flash->Flash();  // while white
  // The second hit does not extend the flash: one white frame before and two here make the three
  // set in SetUp.
  EXPECT_EQ(Drawn(3), "WW.");
  flash->Flash();  // while resting
  EXPECT_EQ(Drawn(3), "...");
  flash->Flash();
  EXPECT_EQ(Drawn(7), "WWW....");
}

TEST_F(HitFlashTest, HidingTheBossEndsItsFlash) {
  flash->Flash();
  Frames(1);
  flash->gameObject()->SetActive(false);
  // No frame is stepped in between, so the white must go in the deactivation itself.
  EXPECT_EQ(sprite->flash, 0);
  flash->gameObject()->SetActive(true);
  flash->Flash();
  EXPECT_EQ(Drawn(1), "W") << "no rest left over from before";
}

}  // namespace
