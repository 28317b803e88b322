#pragma once

#include "platform/core/GameObject.h"
#include "shared/GameState.h"

// A battle scene started on its own (from the command line, with no map before it) finds the mode
// tracker still in its start mode, HomeScene, and the battle manager would not set up the run. On
// creation this gives the tracker the mode the scene is played in, as the level map would have.
// Any other mode was set on the way here and is kept.
class LevelStartMode : public qv::Component {
 public:
  GameState gameState = GameState::AdventureScene;

  void Awake() override;

  static void Fields(qv::FieldList<LevelStartMode, qv::Component>& f) {
    f.Add("gameState", &LevelStartMode::gameState);
  }
};
