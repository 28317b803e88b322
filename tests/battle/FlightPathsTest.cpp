/*
 * Checks the flight curves FlightPaths offers by name: a path starts outside the view, keeps
 * within bounds and ends exactly on its slot. The first test reads the geometry straight from
 * Points; the second goes through activation, where the component fills the path lists of the
 * SpawnChicken on the same object. There the object is assembled while inactive, so that curve,
 * slots and spawner are all in place when activation happens.
 */
#include "battle/FlightPaths.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle/SpawnChicken.h"
#include "platform/core/Engine.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

class FlightPathsTest : public EngineTest {};

TEST_F(FlightPathsTest, EveryCurveComesInFromOffScreenInShortStepsAndEndsOnItsSlot) {
  GameObject* go = GameObject::Create("Spawner");
  auto* paths = go->AddComponent<FlightPaths>();
  paths->slots = {{-1.3f, 4}, {1.3f, 2.4f}};
  paths->depth = -1.5f;
  for (const char* curve : {"arc", "swoop", "loop", "snake", "hook", "drop"}) {
    for (const char* entry : {"left", "right"}) {
      for (int number : {1, 2}) {
        SCOPED_TRACE(testing::Message() << curve << " from the " << entry << ", path " << number);
        paths->curve = curve;
        paths->entry = entry;
        const bool drop = std::string(curve) == "drop";  // one straight line from above
        std::vector<Vector2> p = paths->Points(number);
        ASSERT_GE(p.size(), 2u);
        // Being past a side or above the top is enough, since a curve may enter from either.
        EXPECT_TRUE(std::fabs(p.front().x) > 2.82f || p.front().y > 5.05f) << p.front().x << ", " << p.front().y;
        // Path numbers count from 1 and slots from 0, so path 2 has to end on slots[1], which is
        // (1.3, 2.4). The comparison is exact, with no tolerance.
        EXPECT_EQ(p.back(), paths->slots[number - 1]);
        for (size_t k = 1; k < p.size(); ++k) {
          if (!drop) {
            EXPECT_LT(Vector2::Distance(p[k - 1], p[k]), 0.6f) << k;
          }
          EXPECT_LT(std::fabs(p[k].x), 3.7f) << k;
          // A curve may dip a little below depth: with depth -1.5, each point has to stay above
          // -1.85.
          EXPECT_GT(p[k].y, paths->depth - 0.35f) << k;
        }
        if (!drop) {
          EXPECT_EQ(p.front().x < 0, std::string(entry) == "left");
        }
      }
    }
  }
  // An unknown curve name, or a path number beyond the two slots, yields an empty list.
  paths->curve = "zigzag";
  EXPECT_TRUE(paths->Points(1).empty());
  paths->curve = "arc";
  EXPECT_TRUE(paths->Points(3).empty());
}

TEST_F(FlightPathsTest, OnActivationTheSpawnersEmptyPathsAreBuiltAndShareTheirCommonPoints) {
  GameObject* go = GameObject::Create("Spawner");
  go->SetActive(false);
  auto* paths = go->AddComponent<FlightPaths>();
  paths->curve = "swoop";
  paths->slots = {{-1, 4}, {0, 4}, {1, 4}};
  auto* spawner = go->AddComponent<SpawnChicken>();
  GameObject* own = GameObject::Create("Own");
  spawner->waypoints2 = {own, own};
  go->SetActive(true);

  for (int number : {1, 3}) {
    SCOPED_TRACE(number);
    const SpawnChicken::Path& path = *spawner->PathNumber(number);
    std::vector<Vector2> expected = paths->Points(number);
    ASSERT_EQ(path.size(), expected.size());
    for (size_t k = 0; k < path.size(); ++k) {
      Vector3 p = path[k]->transform()->position();
      EXPECT_EQ(Vector2(p.x, p.y), expected[k]);
    }
  }
  // Paths that begin alike hold the same point object, not two equal ones; only their ends differ,
  // as each has its own slot.
  EXPECT_EQ(spawner->waypoints[0].get(), spawner->waypoints3[0].get());
  EXPECT_NE(spawner->waypoints.back().get(), spawner->waypoints3.back().get());
  EXPECT_EQ(spawner->waypoints2, (SpawnChicken::Path{own, own}));
  // Three slots build paths 1 to 3 at most, so the higher numbers stay empty.
  for (int number = 4; number <= 7; ++number) EXPECT_TRUE(spawner->PathNumber(number)->empty());
}

}  // namespace
