#include "battle/LevelManager.h"

#include "platform/anim/Animator.h"
#include "platform/core/Routine.h"

using qv::GameObject;

int LevelManager::CheckBuyHeath = 0;

static const qv::RegisterComponent<LevelManager> registered("LevelManager");

void LevelManager::Fields(qv::FieldList<LevelManager, qv::Component>& f) {
  f.Add("Level", &LevelManager::Level)
      .Add("level_current", &LevelManager::level_current)
      .Add("gameManager", &LevelManager::gameManager)
      .Add("spawnedAll", &LevelManager::spawnedAll)
      .Add("count", &LevelManager::count);
}

void LevelManager::Awake() {
  GameObject* manager = GameObject::Find("GameManager");
  gameManager = manager ? manager->GetComponent<GameManagerBehavior>() : nullptr;
}

void LevelManager::Start() {
  if (gameManager) {
    gameManager->SetMaxWave(static_cast<int>(Level.size()));
    gameManager->SetWave(level_current);
  }
  StartCoroutine(WaitFirstTurn());
}

// The clear test looks for the two tags and the ship each frame until the clear is handled.
void LevelManager::Update() {
  if (count != 0 || !spawnedAll) return;
  if (GameObject::FindWithTag("enemy") || GameObject::FindWithTag("boss")) return;
  if (!GameObject::Find("Player")) return;
  if (gameManager) gameManager->SetWave(level_current + 1);
  if (level_current < static_cast<int>(Level.size()) - 1) StartCoroutine(Wait2TurnSpawn());
  GameObject* holder = GameObject::Find("ChickenHouse");
  if (auto* animator = holder ? holder->GetComponent<qv::Animator>() : nullptr) animator->SetBool("move", false);
  count = 1;
}

void LevelManager::NextLevel() {
  ShowTurn(level_current, false);
  level_current += 1;
  ShowTurn(level_current, true);
  spawnedAll = false;
}

void LevelManager::ShowTurn(int index, bool shown) const {
  if (index >= 0 && index < static_cast<int>(Level.size()) && Level[index]) Level[index]->SetActive(shown);
}

qv::Routine LevelManager::WaitFirstTurn() {
  co_await qv::WaitForSeconds(3.0f);
  ShowTurn(level_current, true);
}

qv::Routine LevelManager::Wait2TurnSpawn() {
  co_await qv::WaitForSeconds(3.0f);
  NextLevel();
  count = 0;
}
