/*
 * Checks that adding LevelStartMode turns a tracker in HomeScene to AdventureScene and leaves the
 * other three modes tried here alone. The tracker and its mode have to be in place first, because
 * the component acts as it is added: the result is read without running a frame.
 */
#include "battle/LevelStartMode.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "shared/TrackingSceneController.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

class LevelStartModeTest : public EngineTest {};

TEST_F(LevelStartModeTest, OnlyALevelStartedOnItsOwnGetsItsMode) {
  struct Case {
    GameState before;
    GameState after;
  };
  const Case cases[] = {{GameState::HomeScene, GameState::AdventureScene},
                        {GameState::AdventureScene, GameState::AdventureScene},
                        {GameState::EndlessScene, GameState::EndlessScene},
                        {GameState::BeforeStart, GameState::BeforeStart}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.before));
    SetUp();
    auto* tracker = GameObject::Create("Tracking")->AddComponent<TrackingSceneController>();
    tracker->gameState = c.before;
    GameObject::Create("LevelManager")->AddComponent<LevelStartMode>();
    EXPECT_EQ(tracker->gameState, c.after);
  }
}

}  // namespace
