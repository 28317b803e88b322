/*
 * Checks a bullet that flies in a straight line from its start to its target. A table of flights
 * compares the frames each bullet lives with the time its distance and speed give, whether it ends
 * at the target or at a field edge. The last test starts a bullet on the ship after the game is
 * over and expects no effect on either.
 */
#include <cmath>
#include <vector>

#include "enemies/BulletEnemy.h"
#include "enemies/EnemyScene.h"

using namespace qv;

namespace {

class BulletEnemyTest : public EnemyScene {
 protected:
  // The collider is added only on request, so the flight cases measure movement alone. Start,
  // target and speed are set before activation.
  BulletEnemy* Bullet(Vector3 from, Vector3 to, float speed, bool touches = false) {
    GameObject* go = GameObject::Create("Egg");
    go->SetActive(false);
    if (touches) go->AddComponent<CircleCollider2D>()->radius = 0.15f;
    auto* b = go->AddComponent<BulletEnemy>();
    b->startPosition = from;
    b->targetPosition = to;
    b->speed = speed;
    go->transform()->SetPosition(from);
    go->SetActive(true);
    return b;
  }
};

// Frames until the bullet is gone, counting the frame of its first move as 1.
int FramesToLive(const Ref<GameObject>& bullet) {
  int frames = 0;
  // The cap ends the loop for a bullet that never goes; 600 is far above the longest flight
  // expected here, 92 frames.
  while (bullet && frames < 600) {
    Engine::Step(1.0f / 60);
    ++frames;
  }
  return frames;
}

TEST_F(BulletEnemyTest, FliesStraightAtConstantSpeedAndGoesAtItsTargetOrPastTheField) {
  struct Case {
    const char* name;
    Vector3 from, to;
    float speed;
    float secondsToLeave;  // the flight starts on the first frame, so it is gone one frame after
  };
  const std::vector<Case> cases = {
      {"down past y -5.5, before its target", {0, 2, 1}, {0, -8.5f, 1}, 5, 1.5f},
      {"up-right past x 3.4", {0, 0, 1}, {6, 6, 1}, 6, 3.4f / (6 / std::sqrt(2.0f))},
      {"left past x -3.4", {0, 0, 1}, {-6, 0, 1}, 6, 3.4f / 6},
      {"up to its target, no upper bound", {0, 0, 1}, {0, 8, 1}, 8, 1},
      {"to its target inside the field", {0, 2, 1}, {1, 0, 1}, 2, std::sqrt(5.0f) / 2},
      // 0.7 + (-0.1 - 0.7) is not -0.1 in floats: the bullet must still land and go.
      {"to a target that start + (target - start) misses", {0, 0.7f, 1}, {0, -0.1f, 1}, 2, 0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    Build();
    BulletEnemy* b = Bullet(c.from, c.to, c.speed);
    Engine::Step(1.0f / 60);
    // The first frame only measures the distance; movement shows from the second.
    EXPECT_EQ(b->transform()->position(), c.from);
    EXPECT_FLOAT_EQ(b->distance, Vector3::Distance(c.from, c.to));
    Engine::Step(1.0f / 60);
    EXPECT_NEAR(Vector3::Distance(b->transform()->position(), c.from), c.speed / 60, 1e-4f);
    // For the first case, 7.5 units down at speed 5 take 1.5 s, so 90 + 2 = 92 frames. The 2 added
    // below are the steps already run above.
    const int expected = static_cast<int>(std::floor(c.secondsToLeave * 60)) + 2;
    EXPECT_NEAR(2 + FramesToLive(b->gameObject()), expected, 1);
  }
}

TEST_F(BulletEnemyTest, AfterTheRunHasEndedItNeitherKillsNorDisappears) {
  Build();
  gm->gameOver = true;
  // At speed 0.01 the bullet still overlaps the ship after three frames, so only gameOver can keep
  // the ship alive.
  BulletEnemy* b = Bullet(ShipPosition(), ShipPosition() + Vector3{0, -10, 0}, 0.01f, true);
  Frames(3);
  EXPECT_TRUE(root->activeSelf());
  EXPECT_TRUE(b->gameObject()->activeSelf());
  EXPECT_EQ(Vibrations(), 0);
  EXPECT_EQ(OneShotsStartingWith("PlayerDie"), 0);
}

}  // namespace
