/*
 * Registers a formation and sends its members diving one at a time. MakeArrayWithChicken writes
 * the holder's children into chicken, hands them the dive factors and starts the wait, which sets
 * beginHunt only if checkHunt is on. Update then walks chickenCount up the list once, passing over
 * empty entries, and gives each picked MoveEnemy its parents and launch speeds.
 */
#include "enemies/ChickenControl.h"

#include "enemies/MoveEnemy.h"
#include "enemies/RandomBulletEnemy.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"

using qv::GameObject;

static const qv::RegisterComponent<ChickenControl> registered("ChickenControl");

namespace {

// The picker reads entries 0 to this one.
constexpr int kLastPick = 34;
// A formation of this many members or more is never registered.
constexpr int kTooMany = 60;

void CheckFlock(const ChickenControl& flock, std::vector<std::string>& faults) {
  if (flock.chicken.size() < kLastPick + 1)
    faults.push_back("the member list \"chicken\" has " + std::to_string(flock.chicken.size()) +
                     " entries; the picker reads 35");
}

}  // namespace

void ChickenControl::Fields(qv::FieldList<ChickenControl, qv::Component>& f) {
  f.Add("ChickenHouse", &ChickenControl::ChickenHouse)
      .Add("ChickenStartHunt", &ChickenControl::ChickenStartHunt)
      .Add("checkHunt", &ChickenControl::checkHunt)
      .Add("willSpawnBullet", &ChickenControl::willSpawnBullet)
      .Add("timeHunt", &ChickenControl::timeHunt)
      .Add("timeBeginHunt", &ChickenControl::timeBeginHunt)
      .Add("HeSovy", &ChickenControl::HeSovy)
      .Add("HeSoElapse_time", &ChickenControl::HeSoElapse_time)
      .Add("chicken", &ChickenControl::chicken)
      .Add("beginHunt", &ChickenControl::beginHunt)
      .Add("timeCount", &ChickenControl::timeCount)
      .Add("chickenCount", &ChickenControl::chickenCount)
      .Rule<&CheckFlock>();
}

void ChickenControl::Start() {
  // Found by object name, so willSpawnBullet reaches the formation's fire even when the
  // ChickenHouse field is unset.
  if (auto* fire = qv::FindComponent<RandomBulletEnemy>("ChickenHouse")) fire->begin = willSpawnBullet;
}

// Entries past the end of a list set too short in the scene are neither written nor read.
void ChickenControl::MakeArrayWithChicken() {
  const int n = ChickenHouse ? ChickenHouse->transform()->childCount() : 0;
  if (n >= 1 && n < kTooMany) {
    size_t index = 0;
    for (qv::Transform* c = ChickenHouse->transform()->firstChild(); c; c = c->nextSibling(), ++index) {
      GameObject* child = c->gameObject();
      if (auto* member = child->GetComponent<MoveEnemy>()) {
        member->HeSovy = HeSovy;
        member->HeSoelapse_time = HeSoElapse_time;
      }
      // A child without MoveEnemy still takes up an entry; the picker later spends a turn on it
      // without starting a dive.
      if (index < chicken.size()) chicken[index] = child;
    }
  }
  // Runs whatever the child count was, so a holder with no children, or with 60 or more, starts
  // the wait too.
  StartCoroutine(WaitBeginHunt());
}

qv::Routine ChickenControl::WaitBeginHunt() {
  co_await qv::WaitForSeconds(timeBeginHunt);
  if (checkHunt) beginHunt = true;
}

GameObject* ChickenControl::Member(int index) const {
  // An index past the end reads as null, like an empty entry, so the picker passes over both
  // alike.
  return index < static_cast<int>(chicken.size()) ? chicken[index].get() : nullptr;
}

void ChickenControl::Update() {
  if (!beginHunt) return;
  timeCount += qv::Time::deltaTime();
  if (!(timeCount > 0.5f)) return;
  GameObject* ship = GameObject::Find("Player");
  // timeCount is not reset on this path, so a member is sent in the first frame that finds a ship
  // again.
  if (!ship) return;
  if (chickenCount <= kLastPick) {
    while (!Member(chickenCount) && chickenCount < kLastPick) chickenCount += 1;
    // With entries 0 and 1 empty the walk stops at 2. It also stops at 34 when that entry is
    // empty, hence this test.
    if (GameObject* picked = Member(chickenCount)) {
      if (auto* member = picked->GetComponent<MoveEnemy>()) {
        // Only asks for the dive: the member stays in formation until its holder is near the
        // centre of the screen.
        member->checkInHunt = true;
        member->ChickenHouse = ChickenHouse;
        member->ChickenStartHunt = ChickenStartHunt;
        member->moveparabol(picked->transform()->position(), ship->transform()->position(), timeHunt);
      }
    }
  }
  timeCount = 0;
  // After entry 34 the index becomes 35, which ends the picking.
  if (chickenCount <= kLastPick) chickenCount += 1;
}
