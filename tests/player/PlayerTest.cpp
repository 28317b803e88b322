/*
 * Runs the ship in the battle that ShipScene builds and checks its gun levels, power bullet,
 * shield, finger control and pickups. Tests call the ship's methods directly or script pointer
 * input and spawn pickups, then step frames and read the state left in the ship, the manager, the
 * preferences and the time scale. Two levels run side by side: valuegun on the ship is the one in
 * use, Power() on the manager the one earned, and they part while the power bullet is on.
 * Table-driven tests reset the engine and rebuild the battle for each row.
 */
#include <vector>

#include "enemies/MoveItem.h"
#include "platform/content/Content.h"
#include "platform/input/ScriptedInput.h"
#include "pool/ObjectPoolExtensions.h"
#include "player/ShipScene.h"

using namespace qv;

namespace {

using PlayerTest = ShipScene;

// Reads the object's own switch, so an inactive parent does not make the answer false.
bool Shown(const Ref<GameObject>& go) { return go->activeSelf(); }

TEST_F(PlayerTest, UplevelGunRaisesTheLevelAndTheEarnedPowerUpToTwelve) {
  struct Case {
    const char* name;
    int valuegun, earned;
    bool powerBullet;
    int wantValuegun, wantEarned;
  };
  // During the power bullet valuegun already stands at 12, so a level gained then shows up in the
  // earned power alone: 4 becomes 5. Both numbers stop at 12.
  const std::vector<Case> cases = {
      {"level 5", 5, 5, false, 6, 6},
      {"level 12, no power bullet", 12, 12, false, 12, 12},
      {"during the power bullet", 12, 4, true, 12, 5},
      {"during the power bullet, earned 12", 12, 12, true, 12, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    Build();
    ship->valuegun = c.valuegun;
    gm->SetPower(c.earned);
    ship->Power = c.powerBullet;
    ship->UplevelGun();
    EXPECT_EQ(ship->valuegun, c.wantValuegun);
    EXPECT_EQ(gm->Power(), c.wantEarned);
    EXPECT_EQ(gm->powerText->text(), "POWER " + std::to_string(c.wantEarned) + "/12");
  }
}

TEST_F(PlayerTest, ChangeStypeGunSwitchesTheShownGunOrRaisesTheLevelOfTheOneInUse) {
  Build();
  ship->valuegun = 5;
  gm->SetPower(5);

  ship->ChangeStypeGun(2);
  EXPECT_EQ(ship->numberStypeLast, 2);
  EXPECT_EQ(ship->valuegun, 5);
  EXPECT_FALSE(Shown(ship->StypeGun[0]));
  EXPECT_TRUE(Shown(ship->StypeGun[2]));

  // Asking for the gun already in use counts as a level gained: 5 becomes 6.
  ship->ChangeStypeGun(2);
  EXPECT_EQ(ship->valuegun, 6);
  EXPECT_EQ(gm->powerText->text(), "POWER 6/12");

  // The ship has three guns, indexes 0 to 2, so 3 names none of them and must leave both the gun
  // and the level alone.
  ship->ChangeStypeGun(3);
  EXPECT_EQ(ship->numberStypeLast, 2);
  EXPECT_EQ(ship->valuegun, 6);
  EXPECT_TRUE(Shown(ship->StypeGun[2]));
}

TEST_F(PlayerTest, PowerBulletFiresAtTwelveForSixSecondsThenAtTheLevelEarnedMeanwhile) {
  Build();
  ship->valuegun = 4;
  gm->SetPower(4);
  ship->TakePowerBullet();
  EXPECT_EQ(ship->valuegun, 12);
  EXPECT_TRUE(Shown(ship->FlyPower));
  ship->UplevelGun();
  ship->UplevelGun();
  EXPECT_EQ(gm->Power(), 6);
  EXPECT_EQ(ship->valuegun, 12);

  auto* blink = ship->FlyPower->GetComponent<Animator>();
  // After 4.4 s there are 1.6 s left, just before the marker starts to blink; after 4.6 s there
  // are 1.4 s left. The last step ends at 6.05 s, just past the six seconds.
  Seconds(4.4f);
  EXPECT_EQ(blink->currentStateName(), "Steady");
  Seconds(0.2f);  // the last 1.5 seconds fire "play" on the marker
  EXPECT_EQ(blink->currentStateName(), "Blink");
  EXPECT_EQ(ship->valuegun, 12);

  Seconds(1.45f);
  EXPECT_FALSE(ship->Power);
  EXPECT_EQ(ship->valuegun, 6);
  // The countdown is back at its full length, so a later power bullet gets all six seconds.
  EXPECT_FLOAT_EQ(ship->timePower, 6.0f);
  EXPECT_FALSE(Shown(ship->FlyPower));
  // ShipScene builds both children of the marker inactive, so the power bullet must have switched
  // them on.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(ship->FlyPower->transform()->GetChild(i)->gameObject()->activeSelf());
}

TEST_F(PlayerTest, SecondPowerItemDoesNotProlongTheFirst) {
  Build();
  gm->SetPower(3);
  ship->valuegun = 3;
  ship->TakePowerBullet();
  Seconds(2);
  ship->TakePowerBullet();
  EXPECT_EQ(ship->valuegun, 12);
  // 2 + 3.9 = 5.9 s lies inside the first item's six seconds and 6.1 s past them. Had the second
  // item restarted the count, the power would have lasted until 8 s.
  Seconds(3.9f);
  EXPECT_TRUE(ship->Power);
  Seconds(0.2f);
  EXPECT_FALSE(ship->Power);
  EXPECT_EQ(ship->valuegun, 3);
}

TEST_F(PlayerTest, BoughtShieldIsUpFromTheStartAndTheStoredItemIsUsedUp) {
  struct Case {
    int bought;
    bool shield;
    int storedAfter;
  };
  for (Case c : {Case{3, true, 0}, Case{2, false, 2}, Case{0, false, 0}}) {
    SCOPED_TRACE(c.bought);
    Engine::Reset();
    // Stored before Build, because the ship looks at the bought item as it starts. A 3 becomes the
    // shield and is written back as 0, while a 2 gives no shield and stays stored.
    Prefs::SetInt("BoughtItem", c.bought);
    Build();
    EXPECT_EQ(ship->saveZone, c.shield);
    EXPECT_EQ(Shown(ship->SaveZone), c.shield);
    EXPECT_EQ(Prefs::GetInt("BoughtItem"), c.storedAfter);
    EXPECT_EQ(Player::instance.get(), ship);
  }
}

TEST_F(PlayerTest, LiftedFingerHalvesTheSpeedAndShowsTheOverlayUnlessPaused) {
  struct Case {
    const char* name;
    int checkPaused;
    bool gameOver;
    float liftedScale;
    bool overlayAfterLift;
  };
  const std::vector<Case> cases = {
      {"in play", 0, false, 0.5f, true},
      {"after the run has ended", 0, true, 0.5f, true},
      {"pause panel open", 1, false, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    Build();
    gm->gameOver = c.gameOver;
    // Overlay on and half speed are what a lifted finger leaves behind, so the press below has
    // something to undo.
    ship->PauseObj->SetActive(true);
    Time::SetTimeScale(0.5f);
    ScriptedInput::PointerDown(WorldPoint{0, -3});
    Frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    Seconds(0.12f);
    EXPECT_FALSE(Shown(ship->PauseObj));

    // Set only after the press: a press while paused leaves the time scale alone, and the check
    // for full speed above would fail.
    PlayScenes::CheckPaused = c.checkPaused;
    ScriptedInput::PointerUp();
    Frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), c.liftedScale);
    Frames(10);  // 0.1 s of scaled time is 0.2 s of real time at half speed
    EXPECT_FALSE(Shown(ship->PauseObj));
    Frames(3);
    EXPECT_EQ(Shown(ship->PauseObj), c.overlayAfterLift);
    // The flag is static, so it is cleared here for the next row, whose press must find the game
    // unpaused.
    PlayScenes::CheckPaused = 0;
  }
}

TEST_F(PlayerTest, FingerDownWhilePausedLeavesTheTimeScale) {
  Build();
  PlayScenes::CheckPaused = 1;
  Time::SetTimeScale(0);
  ScriptedInput::PointerDown(WorldPoint{0, -3});
  Frames(3);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(PlayerTest, DragPutsTheShipRootUnderTheFingerWithoutBoundsWhileTheRunIsOn) {
  Build();
  // The press lands beside the ship's centre at (0, -3). The root still ends exactly under the
  // finger, so the distance at the press is not kept during the drag.
  ScriptedInput::PointerDown(WorldPoint{0.2f, -3.1f});
  Frames(1);
  ScriptedInput::PointerMove(WorldPoint{2.8f, 4.95f});  // the screen's top right corner
  Frames(1);
  Vector3 p = root->transform()->position();
  EXPECT_NEAR(p.x, 2.8f, 1e-3f);
  EXPECT_NEAR(p.y, 4.95f, 1e-3f);
  EXPECT_FLOAT_EQ(p.z, -2);

  gm->gameOver = true;
  ScriptedInput::PointerMove(WorldPoint{-1, 0});
  Frames(2);
  EXPECT_NEAR(root->transform()->position().x, 2.8f, 1e-3f);
}

TEST_F(PlayerTest, CloverGivesFifteenCoinsOverSevenAndAHalfSecondsAfterAOneSecondBanner) {
  Build();
  // Each template has a tag of its own, by which the test finds and counts the copies made from
  // it.
  GameObject* coin = Template("ShowerCoin", "ShowerCoin");
  GameObject* sparkle = Template("ShowerSparkle", "ShowerSparkle", false);
  GameObject* taken = Template("TakeEffect", "TakeEffect", false);
  ship->CoinPrefab = coin;
  ship->CoinPrefabEffect = sparkle;
  ship->EF_TakeItem = taken;
  GameObject* clover = ObjectPoolExtensions::Spawn(Template("Clover", "Clover"), Vector3{0.1f, -3, 0});
  // A Ref turns false once its object is destroyed; the plain pointer could not be tested after
  // that.
  Ref<GameObject> cloverRef = clover;

  Frames(3);
  EXPECT_FALSE(cloverRef) << "the clover is recycled (a copy of an unpooled template is destroyed)";
  ASSERT_EQ(GameObject::FindGameObjectsWithTag("TakeEffect").size(), 1u);
  EXPECT_NEAR(GameObject::FindWithTag("TakeEffect")->transform()->position().x, 0.1f, 0.05f);
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_EQ(OneShots("BonusTime"), 1);

  auto coins = [] { return GameObject::FindGameObjectsWithTag("ShowerCoin"); };
  // Counted from the pickup, the first coin comes at 1 s, as the banner goes, and another every
  // 0.5 s. The 14th is due at 7.5 s and the 15th at 8 s, so the checks fall just before and just
  // after that last one.
  Seconds(0.9f);
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_TRUE(coins().empty());
  Seconds(0.15f);
  EXPECT_FALSE(banner->activeSelf());
  EXPECT_EQ(coins().size(), 1u);
  Seconds(6.9f);
  EXPECT_EQ(coins().size(), 14u);
  Seconds(0.2f);
  EXPECT_EQ(coins().size(), 15u);
  Seconds(2);
  EXPECT_EQ(coins().size(), 15u);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("ShowerSparkle").size(), 15u);
  EXPECT_EQ(OneShotsStartingWith("RandomCoins"), 15);

  // The templates have no gravity, so a coin still has its launch speed here. Comparing with the
  // truncated value proves it whole: x is one of -2 to 1 and y one of 3 to 5.
  for (GameObject* c : coins()) {
    Vector2 v = c->GetComponent<Rigidbody2D>()->velocity();
    EXPECT_EQ(v.x, static_cast<int>(v.x));
    EXPECT_GE(v.x, -2);
    EXPECT_LE(v.x, 1);
    EXPECT_EQ(v.y, static_cast<int>(v.y));
    EXPECT_GE(v.y, 3);
    EXPECT_LE(v.y, 5);
  }
}

// Uses the loaded ship, item and coin templates instead of the hand-built ship, to show that their
// fields and colliders fit together.
TEST_F(PlayerTest, ShipItemAndCoinTemplatesWorkTogether) {
  InstallContentLoader();
  BuildBattle();
  GameObject* shipRoot = Instantiate(TemplateStore::Get().Load("ship"), Vector3{0, -3, 0});
  auto* player = shipRoot->GetComponentInChildren<Player>();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->gameObject()->name(), "Player");
  EXPECT_EQ(player->gameObject()->tag(), "Player");
  ASSERT_EQ(player->StypeGun.size(), 3u);
  EXPECT_TRUE(player->StypeGun[0]->activeSelf());
  EXPECT_FALSE(player->StypeGun[1]->activeSelf());
  Frames(3);
  EXPECT_EQ(Player::instance.get(), player);

  auto* item = ObjectPoolExtensions::Spawn(TemplateStore::Get().Load("item_level"), Vector3{0, 0, 1})->GetComponent<MoveItem>();
  // The path is written after the spawn and before the next frame moves the item. It leads
  // straight down through the ship at y -3, while the coin below is spawned right on the ship.
  item->startPosition = {0, 0, 1};
  item->targetPosition = {0, -15, 1};
  ObjectPoolExtensions::Spawn(TemplateStore::Get().Load("coin"), Vector3{0.1f, -3, 0});
  Seconds(1.4f);  // the item reaches the ship after 1.2 s
  EXPECT_EQ(player->valuegun, 2);
  EXPECT_EQ(gm->powerText->text(), "POWER 2/12");
  EXPECT_EQ(GameManagerBehavior::CoinsEarn, 1);
  EXPECT_NE(GameObject::Find("ef_take_item"), nullptr);

  player->TakePowerBullet();
  EXPECT_TRUE(player->FlyPower->activeSelf());
  Seconds(6.1f);
  EXPECT_FALSE(player->FlyPower->activeSelf());
  EXPECT_EQ(player->valuegun, 2);
  EXPECT_EQ(GameObject::Find("ef_take_item"), nullptr) << "pickup effects leave once their sparks are out";
}

}  // namespace
