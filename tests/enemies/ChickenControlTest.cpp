#include "enemies/ChickenControl.h"

#include <gtest/gtest.h>

#include <vector>

#include "enemies/MoveEnemy.h"
#include "enemies/RandomBulletEnemy.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

// A formation parked under its holder at the centre of the screen, the ship below it, and the
// flock controller with a member list of 40 entries.
class ChickenControlTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ship = GameObject::Create("Player");
    ship->transform()->SetPosition({0.5f, -3, -2});
    GameObject* turn = GameObject::Create("Turn");
    turn->SetActive(false);
    holder = GameObject::Create("ChickenHouse", turn->transform());
    fire = holder->AddComponent<RandomBulletEnemy>();
    flock = turn->AddComponent<ChickenControl>();
    flock->ChickenHouse = holder;
    flock->ChickenStartHunt = GameObject::Create("ChickenStartHunt", turn->transform());
    flock->checkHunt = true;
    flock->willSpawnBullet = true;
    flock->timeHunt = 2;
    flock->chicken.resize(40);
    turn->SetActive(true);
  }

  void Members(int n) {
    for (int k = 0; k < n; ++k) {
      GameObject* go = GameObject::Create("Chicken", holder->transform());
      go->transform()->SetPosition({-2 + 0.1f * k, 3, 0});
      auto* enemy = go->AddComponent<MoveEnemy>();
      enemy->beginMove = false;  // parked
      members.push_back(enemy);
    }
  }

  // The members picked so far, by their index under the holder at registration.
  std::vector<int> Picked() const {
    std::vector<int> picked;
    for (size_t k = 0; k < members.size(); ++k)
      if (members[k] && members[k]->ChickenStartHunt) picked.push_back(static_cast<int>(k));
    return picked;
  }

  GameObject* ship = nullptr;
  GameObject* holder = nullptr;
  RandomBulletEnemy* fire = nullptr;
  ChickenControl* flock = nullptr;
  std::vector<Ref<MoveEnemy>> members;
};

TEST_F(ChickenControlTest, OfFortyMembersTheFirstThirtyFiveDiveInTheirOrderAndTheDeadAreSkipped) {
  Members(40);
  Seconds(1.0f / 60);
  EXPECT_TRUE(fire->begin);
  flock->MakeArrayWithChicken();
  EXPECT_FLOAT_EQ(members[39]->HeSovy, 0.1f);
  EXPECT_FLOAT_EQ(members[39]->HeSoelapse_time, 2.0f);
  Destroy(members[3]->gameObject());
  // The hunt starts after 2 s; a pick needs more than half a second of picker time, 31 frames.
  Seconds(2.0f + 4 * 31.0f / 60 + 0.02f);
  EXPECT_EQ(Picked(), (std::vector<int>{0, 1, 2, 4}));  // 3 is passed over
  // The dive is planned at the ship from where the member was.
  EXPECT_FLOAT_EQ(members[0]->PlayerY, -3);
  EXPECT_FLOAT_EQ(members[0]->vx, (0.5f + 2) / 2);
  EXPECT_TRUE(members[0]->ChickenHouse.get() == holder);

  Seconds(30);
  std::vector<int> expected;
  for (int k = 0; k < 35; ++k)
    if (k != 3) expected.push_back(k);
  EXPECT_EQ(Picked(), expected);
  EXPECT_EQ(flock->chickenCount, 35);
}

TEST_F(ChickenControlTest, SixtyMembersAreNotRegisteredAndNeverDiveThoughTheyFire) {
  flock->chicken.resize(60);
  Members(60);
  flock->MakeArrayWithChicken();
  Seconds(10);
  EXPECT_TRUE(flock->beginHunt);
  EXPECT_TRUE(Picked().empty());
  EXPECT_FLOAT_EQ(members[0]->HeSovy, 0);
  EXPECT_FALSE(flock->chicken[0]);
  EXPECT_TRUE(fire->begin);
}

TEST_F(ChickenControlTest, TheFirstPickComesALittleOverTwoAndAHalfSecondsAfterRegistration) {
  Members(5);
  flock->MakeArrayWithChicken();
  const double registered = Time::timeAsDouble();
  while (Picked().empty() && Time::timeAsDouble() - registered < 5) Seconds(1.0f / 60);
  const double first = Time::timeAsDouble() - registered;
  EXPECT_GT(first, 2.5);
  EXPECT_LT(first, 2.5 + 3.0 / 60);
}

TEST_F(ChickenControlTest, NoMemberIsPickedWhileTheShipIsGone) {
  Members(5);
  flock->MakeArrayWithChicken();
  Seconds(2.2f);
  ship->SetActive(false);
  Seconds(5);
  EXPECT_TRUE(Picked().empty());
  EXPECT_EQ(flock->chickenCount, 0);
  // The picker's clock ran on, so the revived ship is hunted at once.
  ship->SetActive(true);
  Seconds(1.0f / 60);
  EXPECT_EQ(Picked(), std::vector<int>{0});
}

TEST_F(ChickenControlTest, WithoutHuntingOrFireTheFlockOnlyWaits) {
  flock->checkHunt = false;
  flock->willSpawnBullet = false;
  Members(5);
  Seconds(1.0f / 60);
  EXPECT_FALSE(fire->begin);
  flock->MakeArrayWithChicken();
  Seconds(10);
  EXPECT_FALSE(flock->beginHunt);
  EXPECT_TRUE(Picked().empty());
}

}  // namespace
