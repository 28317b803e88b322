/*
 * Runs an enemy's movement as stages switched by flags, which Update tests in a fixed order.
 * beginMove follows the waypoints; checkInHunt waits for the formation to be centred, beginHunt
 * then dives with the speeds set by moveparabol, and checkOutHunt flies back to the last waypoint
 * and rejoins the holder. A huntAlone enemy instead makes the ship's position its next waypoint
 * each time a path ends. Touching the ship takes its shield or destroys it.
 */
#include "enemies/MoveEnemy.h"

#include "enemies/ShipHit.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "pool/ObjectPoolExtensions.h"

using qv::GameObject;
using qv::Vector3;

static const qv::RegisterComponent<MoveEnemy> registered("MoveEnemy");

void MoveEnemy::Fields(qv::FieldList<MoveEnemy, qv::Component>& f) {
  f.Add("waypoints", &MoveEnemy::waypoints)
      .Add("currentWaypoint", &MoveEnemy::currentWaypoint)
      .Add("scoreBonus", &MoveEnemy::scoreBonus)
      .Add("ChickenHouse", &MoveEnemy::ChickenHouse)
      .Add("ChickenStartHunt", &MoveEnemy::ChickenStartHunt)
      .Add("EF_PlayerDie", &MoveEnemy::EF_PlayerDie)
      .Add("Heath", &MoveEnemy::Heath)
      .Add("ChickenValue", &MoveEnemy::ChickenValue)
      .Add("HeSovy", &MoveEnemy::HeSovy)
      .Add("HeSoelapse_time", &MoveEnemy::HeSoelapse_time)
      .Add("lastSpawnChicken", &MoveEnemy::lastSpawnChicken)
      .Add("beginMove", &MoveEnemy::beginMove)
      .Add("loop", &MoveEnemy::loop)
      .Add("huntAlone", &MoveEnemy::huntAlone)
      .Add("beginHuntAlone", &MoveEnemy::beginHuntAlone)
      .Add("beginHunt", &MoveEnemy::beginHunt)
      .Add("checkInHunt", &MoveEnemy::checkInHunt)
      .Add("checkOutHunt", &MoveEnemy::checkOutHunt)
      .Add("speed", &MoveEnemy::speed)
      .Add("vx", &MoveEnemy::vx)
      .Add("vy", &MoveEnemy::vy)
      .Add("PlayerY", &MoveEnemy::PlayerY)
      .Add("elapse_time", &MoveEnemy::elapse_time);
}

namespace {

// Shared by moveparabol, which sizes the launch for it, and Dive, which applies it.
constexpr float kGravity = 19.8f;

// Strictly inside (-half, half): the holder has come to the centre of the screen.
bool NearCentre(const qv::Ref<GameObject>& holder, float half) {
  if (!holder) return false;
  float x = holder->transform()->position().x;
  return x > -half && x < half;
}

}  // namespace

void MoveEnemy::Awake() {
  gameManager = qv::FindComponent<GameManagerBehavior>("GameManager");
}

// The spawner writes the path right after the spawn, so the start point is read here.
void MoveEnemy::Start() {
  if (!waypoints.empty() && waypoints[0]) transform()->SetPosition(waypoints[0]->transform()->position());
}

void MoveEnemy::Update() {
  const float dt = qv::Time::deltaTime();
  if (beginMove) FollowPath(speed * dt);
  if (checkInHunt) EnterDive();
  if (beginHunt) Dive(dt);
  if (checkOutHunt) ReturnToFormation(speed * dt);
  if (huntAlone && beginHuntAlone) HuntAlone();
}

// Arrival is judged on the point the move lands on: reading the position back through a moving
// parent need not give the target to the last bit.
void MoveEnemy::FollowPath(float step) {
  const size_t next = static_cast<size_t>(currentWaypoint) + 1;
  // A path of fewer than two points, or a missing next point, leaves the enemy where it is.
  if (currentWaypoint < 0 || next >= waypoints.size() || !waypoints[next]) return;
  Vector3 p = waypoints[next]->transform()->position();
  const Vector3 target{p.x, p.y, 0};
  const Vector3 moved = Vector3::MoveTowards(transform()->position(), target, step);
  transform()->SetPosition(moved);
  if (moved != target) return;
  // With 4 waypoints the index rises to 2, the start of the last leg; arriving at waypoint 3 then
  // falls through to the end of the path.
  if (currentWaypoint < static_cast<int>(waypoints.size()) - 2) {
    currentWaypoint += 1;
    return;
  }
  if (loop) {
    // The next target is waypoint 1, so a looping enemy flies to it straight from the last point,
    // not by way of waypoint 0.
    currentWaypoint = 0;
  } else {
    if (lastSpawnChicken) {
      // The enemy marked as the last one sets the formation's own animation going once it has
      // reached its place.
      if (auto* animator = qv::FindComponent<qv::Animator>("ChickenHouse")) animator->SetTrigger("move");
    }
    beginMove = false;
  }
  if (huntAlone) beginHuntAlone = true;
}

void MoveEnemy::EnterDive() {
  // Until the holder is within 0.2 of the centre, checkInHunt stays set and is tried again each
  // frame.
  if (!NearCentre(ChickenHouse, 0.2f)) return;
  transform()->SetParent(ChickenStartHunt ? ChickenStartHunt->transform() : nullptr, true);
  beginHunt = true;
  checkInHunt = false;
}

void MoveEnemy::Dive(float dt) {
  qv::Transform* t = transform();
  // The dive ends level with the ship's height as stored at launch, wherever the ship is by now.
  if (!(PlayerY < t->position().y)) {
    beginHunt = false;
    checkOutHunt = true;
    return;
  }
  // The step is in the enemy's own axes and is turned by its rotation below. With HeSovy 0.1, vy
  // 10 and elapse_time 1 the vertical speed is 0.1 * (10 - 19.8) = -0.98 units a second.
  const Vector3 own{vx * dt, HeSovy * dt * (vy - kGravity * elapse_time), 0};
  Vector3 p = t->position() + qv::RotateZ(own, t->rotation());
  p.z = -1;
  t->SetPosition(p);
  elapse_time += dt * HeSoelapse_time;
}

void MoveEnemy::ReturnToFormation(float step) {
  if (waypoints.empty() || !waypoints.back()) return;
  Vector3 p = waypoints.back()->transform()->position();
  const Vector3 target{p.x, p.y, 1};
  const Vector3 moved = Vector3::MoveTowards(transform()->position(), target, step);
  transform()->SetPosition(moved);
  // The limit is tighter than the 0.2 for leaving, because the enemy takes its place under the
  // holder from where both are now.
  if (moved != target || !NearCentre(ChickenHouse, 0.01f)) return;
  transform()->SetParent(ChickenHouse->transform(), true);
  checkOutHunt = false;
}

void MoveEnemy::HuntAlone() {
  GameObject* ship = GameObject::Find("Player");
  if (!ship) return;
  currentWaypoint = 0;
  // A longer path keeps its entries from 2 on, so the enemy flies those after the marker.
  if (waypoints.size() < 2) waypoints.resize(2);
  waypoints[0] = gameObject();
  if (!Dot) Dot = GameObject::Create("Dot");
  // The marker keeps the ship's position of this moment and does not follow it; the next charge
  // moves the same marker.
  Dot->transform()->SetPosition(ship->transform()->position());
  waypoints[1] = Dot;
  beginMove = true;
  beginHuntAlone = false;
}

void MoveEnemy::moveparabol(Vector3 start, Vector3 end, float t) {
  PlayerY = end.y;
  vx = (end.x - start.x) / t;
  // Solves start + vy * t - kGravity / 2 * t * t = end for vy. A ship 2 across and 6 below with t
  // = 2 gives vx = 1 and vy = (-6 + 39.6) / 2 = 16.8. t is a divisor and must be above zero.
  vy = (end.y - start.y + kGravity / 2 * t * t) / t;
}

void MoveEnemy::ScoreAdd() {
  if (!gameManager) return;
  gameManager->SetChecklucky(gameManager->Checklucky() + 1);
  gameManager->SetScore(gameManager->Score() + scoreBonus);
}

// The marker is the enemy's own. While a whole scene goes, it may already be on its way out.
void MoveEnemy::OnDestroy() {
  if (Dot && Dot->activeSelf()) ObjectPoolExtensions::Recycle(Dot.get());
}

void MoveEnemy::OnTriggerEnter2D(qv::Collider2D& other) {
  if (!other.gameObject()->CompareTag("Player")) return;
  if (!ShipHit::TakeShield(other)) ShipHit::Kill(other, gameManager.get(), EF_PlayerDie.get(), true);
  ShipHit::Vibrate();
  // A body with another tag, such as a boss, stays in play after the touch.
  if (gameObject()->CompareTag("enemy")) ObjectPoolExtensions::Recycle(gameObject());
}
