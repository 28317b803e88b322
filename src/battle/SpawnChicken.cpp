#include "battle/SpawnChicken.h"

#include "battle/FlightPaths.h"
#include "battle/LevelManager.h"
#include "enemies/ChickenControl.h"
#include "enemies/MoveEnemy.h"
#include "platform/core/Routine.h"
#include "pool/ObjectPoolExtensions.h"

using qv::GameObject;

static const qv::RegisterComponent<SpawnChicken> registered("SpawnChicken");

namespace {

std::string Enemy(size_t index) { return "enemy " + std::to_string(index); }

// What the spawner's enemies need to fly: a path number for each, and at least two points on
// every path they take (a path built from parameters has them by construction).
void CheckWaves(const SpawnChicken& spawner, std::vector<std::string>& faults) {
  const Wave& wave = spawner.waves;
  if (wave.numberWave.size() < wave.enemyPrefab.size())
    faults.push_back("waves.numberWave has " + std::to_string(wave.numberWave.size()) + " entries for " +
                     std::to_string(wave.enemyPrefab.size()) + " enemies");
  const auto* built = spawner.gameObject()->GetComponent<FlightPaths>();
  auto points = [&](int number) {
    const size_t given = spawner.PathNumber(number)->size();
    return given == 0 && built && built->Builds(number) ? size_t{2} : given;
  };
  for (int number = 1; number <= 7; ++number) {
    if (size_t n = points(number); n == 1)
      faults.push_back("path " + std::to_string(number) + " has one point; a path needs two");
  }
  for (size_t e = 0; e < wave.enemyPrefab.size(); ++e) {
    const GameObject* t = wave.enemyPrefab[e].get();
    if (!t) {
      faults.push_back(Enemy(e) + " has no template");
      continue;
    }
    const int number = e < wave.numberWave.size() ? wave.numberWave[e] : 0;
    if (spawner.PathNumber(number)) {
      if (points(number) == 0) faults.push_back(Enemy(e) + " takes path " + std::to_string(number) + ", which is empty");
    } else if (const auto* own = t->GetComponent<MoveEnemy>(); !own || own->waypoints.size() < 2) {
      faults.push_back(Enemy(e) + " keeps the path of its template " + t->name() + ", which has fewer than two points");
    }
  }
}

}  // namespace

void SpawnChicken::Fields(qv::FieldList<SpawnChicken, qv::Component>& f) {
  f.Add("waypoints", &SpawnChicken::waypoints)
      .Add("waypoints2", &SpawnChicken::waypoints2)
      .Add("waypoints3", &SpawnChicken::waypoints3)
      .Add("waypoints4", &SpawnChicken::waypoints4)
      .Add("waypoints5", &SpawnChicken::waypoints5)
      .Add("waypoints6", &SpawnChicken::waypoints6)
      .Add("waypoints7", &SpawnChicken::waypoints7)
      .Add("waves", &SpawnChicken::waves)
      .Add("timeBeginWaves", &SpawnChicken::timeBeginWaves)
      .Add("speedChicken", &SpawnChicken::speedChicken)
      .Add("HeathChicken", &SpawnChicken::HeathChicken)
      .Add("check_NextWave", &SpawnChicken::check_NextWave)
      .Add("timeSpawn", &SpawnChicken::timeSpawn)
      .Add("ChickenHouse", &SpawnChicken::ChickenHouse)
      .Add("lastSpawnChicken", &SpawnChicken::lastSpawnChicken)
      .Add("loop", &SpawnChicken::loop)
      .Add("huntAlone", &SpawnChicken::huntAlone)
      .Add("i", &SpawnChicken::i)
      .Rule<&CheckWaves>();
}

SpawnChicken::Path* SpawnChicken::PathNumber(int number) {
  Path* paths[] = {&waypoints, &waypoints2, &waypoints3, &waypoints4, &waypoints5, &waypoints6, &waypoints7};
  return number >= 1 && number <= 7 ? paths[number - 1] : nullptr;
}

const SpawnChicken::Path* SpawnChicken::PathNumber(int number) const {
  return const_cast<SpawnChicken*>(this)->PathNumber(number);
}

void SpawnChicken::OnEnable() {
  i = 0;
  check_NextWave = false;
  StartCoroutine(WaitTimeBeginWave(timeBeginWaves));
}

void SpawnChicken::Update() {
  const int total = static_cast<int>(waves.enemyPrefab.size());
  if (!check_NextWave || i >= total) return;
  GameObject* t = waves.enemyPrefab[i].get();
  GameObject* spawned = t ? ObjectPoolExtensions::Spawn(t, t->transform()->position(), 0.0f) : nullptr;
  MoveEnemy* enemy = spawned ? spawned->GetComponent<MoveEnemy>() : nullptr;
  if (enemy) {
    enemy->speed = speedChicken;
    if (enemy->Heath == 0) enemy->Heath = HeathChicken;
    if (loop) enemy->loop = true;
    if (huntAlone) enemy->huntAlone = true;
  }
  if (spawned) spawned->transform()->SetParent(ChickenHouse ? ChickenHouse->transform() : nullptr, true);
  const int number = i < static_cast<int>(waves.numberWave.size()) ? waves.numberWave[i] : 0;
  if (enemy) {
    if (const Path* path = PathNumber(number)) enemy->waypoints = *path;
    // Placed on its path at once, so it is never seen, nor touched, at the template's position
    // for the frame before its own start puts it there.
    if (!enemy->waypoints.empty() && enemy->waypoints[0])
      spawned->transform()->SetPosition(enemy->waypoints[0]->transform()->position());
  }
  check_NextWave = false;
  if (i + 1 < total) {
    StartCoroutine(WaitBetween2Chicken());
    return;
  }
  if (!lastSpawnChicken) return;
  if (enemy) enemy->lastSpawnChicken = true;
  GameObject* sequencer = GameObject::Find("LevelManager");
  if (auto* levels = sequencer ? sequencer->GetComponent<LevelManager>() : nullptr) levels->spawnedAll = true;
  if (auto* flock = GetComponentInParent<ChickenControl>()) flock->MakeArrayWithChicken();
}

qv::Routine SpawnChicken::WaitTimeBeginWave(float index) {
  co_await qv::WaitForSeconds(index);
  check_NextWave = true;
}

qv::Routine SpawnChicken::WaitBetween2Chicken() {
  co_await qv::WaitForSeconds(timeSpawn);
  i += 1;
  check_NextWave = true;
}
