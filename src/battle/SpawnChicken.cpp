#include "battle/SpawnChicken.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "battle/FlightPaths.h"
#include "battle/LevelManager.h"
#include "enemies/ChickenControl.h"
#include "enemies/MoveEnemy.h"
#include "platform/anim/Animator.h"
#include "platform/core/Routine.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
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

bool HuntsAlone(const SpawnChicken& spawner, const GameObject& enemy) {
  const auto* own = enemy.GetComponent<MoveEnemy>();
  return spawner.huntAlone || (own && own->huntAlone);
}

bool Loops(const SpawnChicken& spawner, const GameObject& enemy) {
  const auto* own = enemy.GetComponent<MoveEnemy>();
  return spawner.loop || (own && own->loop);
}

// A diving flock picks every member of its holder in turn, lone hunters and loopers too. The dive
// ends by flying back to the last point of the enemy's path, while a lone hunter keeps moving to
// where the ship was and a looper keeps flying its loop: the two moves pull the enemy to and fro
// each frame and it stands still there for good, maybe off screen, and the turn never clears.
void CheckDivers(const SpawnChicken& spawner, std::vector<std::string>& faults) {
  const auto* flock = spawner.GetComponentInParent<ChickenControl>();
  if (!flock || !flock->checkHunt) return;
  for (size_t e = 0; e < spawner.waves.enemyPrefab.size(); ++e) {
    const GameObject* t = spawner.waves.enemyPrefab[e].get();
    if (!t) continue;
    const char* own = HuntsAlone(spawner, *t) ? "hunts the ship alone" : Loops(spawner, *t) ? "loops its path" : nullptr;
    if (own) {
      faults.push_back(Enemy(e) + " " + own + " in a turn whose flock dives (ChickenControl.checkHunt); "
                       "the dive and its own move fight over it");
      return;
    }
  }
}

// The battle camera's view: an orthographic size of 5 on a 9:16 screen.
constexpr float kViewHalfWidth = 5.0f * 9 / 16;
constexpr float kViewHalfHeight = 5.0f;

struct Reach {
  float low = 0, high = 0;
};

// How far the holder's animations move it from where it rests, along x or y.
Reach SwayOf(const GameObject* holder, qv::AnimatedProperty axis) {
  Reach reach;
  const auto* animator = holder ? holder->GetComponent<qv::Animator>() : nullptr;
  if (!animator || !animator->controller) return reach;
  const qv::Vector3 rest = holder->transform()->localPosition();
  const float at = axis == qv::AnimatedProperty::PositionX ? rest.x : rest.y;
  for (const qv::AnimationClip& clip : animator->controller->clips()) {
    for (const qv::AnimationCurve& curve : clip.curves) {
      if (!curve.target.empty() || curve.property != axis) continue;
      for (const qv::AnimationKey& key : curve.keys) {  // straight lines between keys: the keys are the extremes
        reach.low = std::min(reach.low, key.value - at);
        reach.high = std::max(reach.high, key.value - at);
      }
    }
  }
  return reach;
}

// Where an enemy parks: the last point of its path.
std::optional<qv::Vector2> Place(const SpawnChicken& spawner, int number) {
  const SpawnChicken::Path* path = spawner.PathNumber(number);
  if (path && !path->empty()) {
    if (!path->back()) return std::nullopt;
    const qv::Vector3 p = path->back()->transform()->position();
    return qv::Vector2{p.x, p.y};
  }
  const auto* built = spawner.gameObject()->GetComponent<FlightPaths>();
  if (!built || !built->Builds(number)) return std::nullopt;
  return built->Points(number).back();
}

// A parked enemy sways with the holder and can fire from anywhere on the way: all of its sprite
// stays on screen. Loopers and lone hunters never park.
void CheckFormationInView(const SpawnChicken& spawner, std::vector<std::string>& faults) {
  const GameObject* holder = spawner.ChickenHouse.get();
  const Reach swayX = SwayOf(holder, qv::AnimatedProperty::PositionX);
  const Reach swayY = SwayOf(holder, qv::AnimatedProperty::PositionY);
  for (size_t e = 0; e < spawner.waves.enemyPrefab.size(); ++e) {
    const GameObject* t = spawner.waves.enemyPrefab[e].get();
    if (!t || e >= spawner.waves.numberWave.size() || HuntsAlone(spawner, *t) || Loops(spawner, *t)) continue;
    const std::optional<qv::Vector2> place = Place(spawner, spawner.waves.numberWave[e]);
    if (!place) continue;
    qv::Vector2 half;
    if (const auto* look = t->GetComponent<qv::SpriteRenderer>(); look && look->sprite) {
      const qv::Vector3 scale = t->transform()->localScale();
      half = {look->sprite->size().x * std::abs(scale.x) / 2, look->sprite->size().y * std::abs(scale.y) / 2};
    }
    const float left = place->x + swayX.low - half.x, right = place->x + swayX.high + half.x;
    const float bottom = place->y + swayY.low - half.y, top = place->y + swayY.high + half.y;
    if (left >= -kViewHalfWidth && right <= kViewHalfWidth && bottom >= -kViewHalfHeight && top <= kViewHalfHeight)
      continue;
    char text[200];
    std::snprintf(text, sizeof text,
                  "parks at (%.2f, %.2f); with its sprite and the sway of %s it reaches x %.2f to %.2f, "
                  "y %.2f to %.2f, and the screen shows x within %.2f and y within %.2f",
                  place->x, place->y, holder ? holder->name().c_str() : "no holder", left, right, bottom, top,
                  kViewHalfWidth, kViewHalfHeight);
    faults.push_back(Enemy(e) + " " + text);
  }
}

void CheckSpawner(const SpawnChicken& spawner, std::vector<std::string>& faults) {
  CheckWaves(spawner, faults);
  CheckDivers(spawner, faults);
  CheckFormationInView(spawner, faults);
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
      .Rule<&CheckSpawner>();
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
  if (auto* levels = qv::FindComponent<LevelManager>("LevelManager")) levels->spawnedAll = true;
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
