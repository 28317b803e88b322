/*
 * Steps a battle through its turns. Awake finds the battle manager, Start hands it the turn total
 * and schedules the first turn, and from then on Update waits for the current turn to clear. Two
 * flags carry the cycle: spawnedAll comes from the turn's last spawner, and count blocks Update
 * from a clear until the next turn shows. The rules in the unnamed namespace report scene data
 * that would leave a turn uncleared or clear it too early.
 */
#include "battle/LevelManager.h"

#include <cstdio>

#include "battle/SpawnChicken.h"
#include "enemies/ChickenControl.h"
#include "platform/anim/Animator.h"
#include "platform/core/Routine.h"

using qv::GameObject;

int LevelManager::CheckBuyHeath = 0;

static const qv::RegisterComponent<LevelManager> registered("LevelManager");

namespace {

// Seconds from the spawner's activation to its last enemy; the spawner has enemies.
float LastSpawnTime(const SpawnChicken& s) {
  // The first enemy comes at timeBeginWaves and each later one a timeSpawn after it: a start of
  // 0.5 with 4 enemies 2 s apart gives 0.5 + 3 * 2 = 6.5. An empty list would wrap the unsigned
  // size() - 1, so callers test for that first.
  return s.timeBeginWaves + static_cast<float>(s.waves.enemyPrefab.size() - 1) * s.timeSpawn;
}

std::string Seconds(float s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", s);
  return text;
}

// A turn clears only through the signal of its one last spawner, which must come with the turn's
// last enemy; the flock then registers every enemy of the turn.
void CheckTurn(const GameObject& turn, const std::string& name, std::vector<std::string>& faults) {
  std::vector<SpawnChicken*> spawners;
  turn.GetComponentsInChildren(spawners, true);
  std::vector<const SpawnChicken*> marked;
  size_t enemies = 0;
  for (const SpawnChicken* s : spawners) {
    if (s->lastSpawnChicken) marked.push_back(s);
    enemies += s->waves.enemyPrefab.size();
  }
  // With none marked, no spawner sets spawnedAll; with two, the first to finish sets it while the
  // other may still be spawning.
  if (marked.size() != 1) {
    faults.push_back(name + " has " + std::to_string(marked.size()) +
                     " spawners marked lastSpawnChicken; a turn needs exactly one");
    return;
  }
  const SpawnChicken& last = *marked[0];
  const std::string lastName = last.gameObject()->name();
  if (last.waves.enemyPrefab.empty()) {
    faults.push_back(name + ": its last spawner " + lastName + " has no enemies, so the turn never clears");
    return;
  }
  for (const SpawnChicken* s : spawners) {
    // The small tolerance keeps float rounding from reporting two spawners that end together.
    if (s == &last || s->waves.enemyPrefab.empty() || LastSpawnTime(*s) <= LastSpawnTime(last) + 1e-4f) continue;
    faults.push_back(name + ": " + s->gameObject()->name() + " spawns its last enemy after the last spawner " +
                     lastName + " (" + Seconds(LastSpawnTime(*s)) + " against " + Seconds(LastSpawnTime(last)) + ")");
  }
  const auto* flock = last.GetComponentInParent<ChickenControl>();
  if (flock && flock->chicken.size() < enemies)
    faults.push_back(name + ": the flock's member list has " + std::to_string(flock->chicken.size()) +
                     " entries for the turn's " + std::to_string(enemies) + " enemies");
}

void CheckTurns(const LevelManager& levels, std::vector<std::string>& faults) {
  if (levels.Level.empty()) faults.push_back("Level lists no turns, so the level is won at once");
  for (size_t t = 0; t < levels.Level.size(); ++t) {
    const GameObject* turn = levels.Level[t].get();
    const std::string name = "turn " + std::to_string(t) + (turn ? " " + turn->name() : "");
    if (turn) {
      CheckTurn(*turn, name, faults);
    } else {
      faults.push_back(name + " is missing");
    }
  }
}

}  // namespace

void LevelManager::Fields(qv::FieldList<LevelManager, qv::Component>& f) {
  f.Add("Level", &LevelManager::Level)
      .Add("level_current", &LevelManager::level_current)
      .Add("gameManager", &LevelManager::gameManager)
      .Add("spawnedAll", &LevelManager::spawnedAll)
      .Add("count", &LevelManager::count)
      .Rule<&CheckTurns>();
}

void LevelManager::Awake() {
  gameManager = qv::FindComponent<GameManagerBehavior>("GameManager");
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
  // Leaves the clear pending while the ship is gone: count is still 0, so a later frame with the
  // ship back handles it.
  if (!GameObject::Find("Player")) return;
  if (gameManager) gameManager->SetWave(level_current + 1);
  // With 3 turns, level_current 0 and 1 schedule a successor. At 2 nothing does, and count stays
  // 1, which keeps Update from handling the final clear again.
  if (level_current < static_cast<int>(Level.size()) - 1) StartCoroutine(Wait2TurnSpawn());
  if (auto* animator = qv::FindComponent<qv::Animator>("ChickenHouse")) animator->SetBool("move", false);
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
  // Released after NextLevel has put spawnedAll back to false; with the old true still set, Update
  // could take the new turn for cleared before its enemies come.
  count = 0;
}
