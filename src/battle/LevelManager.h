#pragma once

#include <string>
#include <vector>

#include "battle/GameManagerBehavior.h"
#include "platform/core/GameObject.h"

// Shows the level's turns one at a time, on "LevelManager": the first 3 seconds after the start,
// each next one 3 seconds after the previous is cleared. A turn is cleared once its last spawner
// has signalled and no enemy or boss is left while the ship lives; each clear advances the battle
// manager's wave counter, and the last one wins the level.
class LevelManager : public qv::Component {
 public:
  std::vector<qv::Ref<qv::GameObject>> Level;  // the turns in play order, all hidden at the start
  int level_current = 0;
  qv::Ref<GameManagerBehavior> gameManager;
  bool spawnedAll = false;  // set by the turn's last spawner
  static int CheckBuyHeath;  // 1 while a shield bought in the pre-play shop can pay a revive
  int count = 0;             // 1 from the clear of the current turn until the next one shows

  void NextLevel();

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Fields(qv::FieldList<LevelManager, qv::Component>& f);

 private:
  qv::Routine WaitFirstTurn();
  qv::Routine Wait2TurnSpawn();
  void ShowTurn(int index, bool shown) const;
};
