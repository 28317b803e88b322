/*
 * Shoots bullets at enemies and bosses in a battle built in code, and checks the flight, the
 * damage and all that a kill sets off. Bullets are spawned from one template, and physics contact
 * brings the hit. Results are read from the manager's score and lucky count, from the audio
 * recorder, and from a shared list in which copies of the templates note themselves. Tests that go
 * through several cases call TearDown and SetUp by hand, so that each case starts from an empty
 * battle.
 */
#include "player/BulletBehavior.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/GameManagerBehavior.h"
#include "bosses/HealthBar.h"
#include "enemies/MoveEnemy.h"
#include "enemies/RandomBulletEnemy.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/headless/AudioRecorder.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "pool/ObjectPool.h"
#include "pool/ObjectPoolExtensions.h"
#include "shared/FXSound.h"
#include "support/EngineTest.h"
#include "support/TempStore.h"

using qv::GameObject;
using qv::Vector3;

namespace {

// Notes every copy of a template as it is made.
struct MadeLog : qv::Component {
  // The list is static and outlives a test, so the fixture clears it both before and after. It
  // holds Refs because copies may be destroyed while still listed, and such an entry then reads as
  // empty.
  static std::vector<qv::Ref<GameObject>>& Made() {
    static std::vector<qv::Ref<GameObject>> made;
    return made;
  }
  void Awake() override { Made().emplace_back(gameObject()); }
};

// A battle in code: the manager, the effect player, the flock holder with its drop controller,
// and bullet, coin, clover and effect templates.
class BulletBehaviorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MadeLog::Made().clear();
    gm = GameObject::Create("GameManager")->AddComponent<GameManagerBehavior>();

    GameObject* fxObject = GameObject::Create("FXSound");
    // The object stays inactive until its source and clips are all in place, and is switched on
    // only when complete.
    fxObject->SetActive(false);
    fxObject->AddComponent<qv::AudioSource>();
    FXSound* fx = fxObject->AddComponent<FXSound>();
    for (int i = 1; i <= 3; ++i) fx->ChickenDie.push_back(qv::AudioClip::Find("ChickenDie" + std::to_string(i)));
    for (int i = 1; i <= 4; ++i) fx->BossDie.push_back(qv::AudioClip::Find("BossDie" + std::to_string(i)));
    fx->StoneDestruction = qv::AudioClip::Find("StoneDestruction");
    fxObject->SetActive(true);

    GameObject* house = GameObject::Create("ChickenHouse");
    drops = house->AddComponent<RandomBulletEnemy>();
    drops->rateSpawnItem = -1;  // no roll of 0..99 is at or below: nothing but the death effect falls
    drops->rateSpawnPower = -1;
    drops->chickenDieEF = Template("ChickenDieEF", false);

    bullet = Template("Bullet", false);
    // With the bodies' radius of 0.4, a bullet touches an enemy when their centres are less than
    // 0.5 apart. The positions in the tests are chosen by this distance.
    bullet->AddComponent<qv::CircleCollider2D>()->radius = 0.1f;
    auto* flight = bullet->AddComponent<BulletBehavior>();
    flight->damage = 1;
    flight->CoinPrefab = Template("Coin", true);
    flight->CloverPrefab = Template("Clover", true);
    flight->BossDie_EF = Template("BossDie", false);
  }
  void TearDown() override {
    EngineTest::TearDown();
    MadeLog::Made().clear();
  }

  static GameObject* Template(const std::string& name, bool body) {
    GameObject* go = qv::TemplateStore::Get().CreateRoot(name);
    go->AddComponent<MadeLog>();
    // Without gravity a thrown coin or clover keeps the velocity it was given, so the tests can
    // still read it some physics steps later.
    if (body) go->AddComponent<qv::Rigidbody2D>()->gravityScale = 0;
    return go;
  }

  // An enemy body in the scene, with its hit animation on a child.
  static MoveEnemy* Body(const char* tag, Vector3 at, int heath) {
    // One side is a std::string so that the text is compared, not two pointers.
    GameObject* go = GameObject::Create(tag == std::string("boss") ? "Boss" : "Chicken");
    go->SetTag(tag);
    go->transform()->SetPosition(at);
    go->AddComponent<qv::CircleCollider2D>()->radius = 0.4f;
    auto* body = go->AddComponent<MoveEnemy>();
    body->Heath = heath;
    body->scoreBonus = 50;
    body->ChickenValue = 1;
    GameObject* look = GameObject::Create("Look", go->transform());
    look->AddComponent<qv::SpriteRenderer>();
    look->AddComponent<qv::Animator>()->controller = qv::AnimatorController::Find("EnemyHit");
    return body;
  }

  // A bullet as a gun makes it: spawned at its start, flight written right after.
  BulletBehavior* Shoot(Vector3 from, Vector3 to) {
    // The flight is written after the spawn but before any frame runs. Whatever the bullet does
    // while being spawned can't yet use these two positions.
    GameObject* go = ObjectPoolExtensions::Spawn(bullet, from);
    auto* flight = go->GetComponent<BulletBehavior>();
    flight->startPosition = from;
    flight->targetPosition = to;
    return flight;
  }
  BulletBehavior* ShootAt(Vector3 at) { return Shoot(at, {at.x, at.y + 10.5f, 0}); }

  // Two frames hold at least one physics step.
  static void Contact() { Frames(2); }

  // Looks copies up by name, in the order they were made. Destroyed ones are skipped, but inactive
  // ones still count, as only the Ref is checked.
  static std::vector<GameObject*> Copies(const std::string& name) {
    std::vector<GameObject*> out;
    for (const auto& r : MadeLog::Made())
      if (r && r->name() == name) out.push_back(r.get());
    return out;
  }
  // Death sounds come in numbered variants, such as ChickenDie1 to ChickenDie3, and any of them
  // may play, so only the start of the clip name is compared. Searching backwards from position 0
  // can match nowhere but at the front.
  static int OneShotsStartingWith(const std::string& prefix) {
    int n = 0;
    for (const qv::AudioEvent& e : qv::AudioRecorder::Instance().events())
      if (e.kind == qv::AudioEventKind::OneShot && e.clip.rfind(prefix, 0) == 0) ++n;
    return n;
  }
  static std::string HitState(MoveEnemy* body) {
    return body->GetComponentInChildren<qv::Animator>()->currentStateName();
  }

  // A member rather than a part of SetUp, so the same store stays in place when a test restarts
  // the battle by hand.
  TempStore store{"bullets"};
  GameManagerBehavior* gm = nullptr;
  RandomBulletEnemy* drops = nullptr;
  GameObject* bullet = nullptr;
};

TEST_F(BulletBehaviorTest, FliesStraightAndGoesAtItsTargetOrTheEdgeOfThePlayArea) {
  struct Case {
    const char* name;
    Vector3 from, to;
    int lastFrameAlive;  // gone at the end of the next frame
  };
  // The frame numbers follow from 5 / 60 of a unit per frame, with no movement on the first one.
  // For "top", frame 101 has covered 100 × 5 / 60 = 8.33 of the 8.4 units and frame 102 would
  // cover 8.42, so the bullet is gone there.
  const Case cases[] = {
      // Speed 5 over 8.4 units: 1.68 s to y 5.1. The flight starts on the first frame.
      {"top", {0, -3.3f, 0}, {0, 7.2f, 0}, 101},
      // x passes 3.4 after 4.02 of its 10.05 units, at y 4.
      {"side", {3, 0, 0}, {4, 10, 0}, 49},
      // 1.1 units inside the area: arrives after 0.22 s.
      {"arrival", {0, 0, 0}, {0, 1.1f, 0}, 14},
  };
  // A bullet taken again from a pool flies from its new start and its own spawn time, as a new one.
  for (const bool pooled : {false, true})
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (pooled ? ", pooled" : ""));
    // The first round discards the battle that the framework has just set up, and later rounds
    // discard the one from the case before.
    TearDown();
    SetUp();
    GameObject* first = nullptr;
    if (pooled) {
      // With a single bullet in the pool, the second shot has to get the used one back. Its first
      // flight is 1 unit, 0.2 s or about 12 frames, so 20 frames are enough for it to end and be
      // put away inactive.
      ObjectPool::CreatePool(bullet, 1);
      first = Shoot({1, 0, 0}, {1, 1, 0})->gameObject();
      Frames(20);
      ASSERT_FALSE(first->activeSelf());
    }
    qv::Ref<BulletBehavior> flight = Shoot(c.from, c.to);
    if (pooled) {
      EXPECT_EQ(flight->gameObject(), first);
    }
    Frames(c.lastFrameAlive);
    ASSERT_TRUE(flight);
    const Vector3 at = flight->transform()->position();
    // The share of the path flown so far. One frame is taken off because the flight only begins on
    // the first, so "arrival" after 14 frames has flown 13 × 5 / 60 = 1.08 of its 1.1 units.
    const float s = (c.lastFrameAlive - 1) / 60.0f * 5 / Vector3::Distance(c.from, c.to);
    EXPECT_NEAR(at.x, c.from.x + (c.to.x - c.from.x) * s, 1e-3f);
    EXPECT_NEAR(at.y, c.from.y + (c.to.y - c.from.y) * s, 1e-3f);
    EXPECT_LE(at.y, 5.1f);
    EXPECT_LE(at.x, 3.4f);
    Frames(1);
    // A bullet that is not pooled is destroyed and its Ref turns empty, while a pooled one still
    // exists but is inactive. Either counts as gone.
    EXPECT_FALSE(flight && flight->gameObject()->activeSelf());
  }
}

TEST_F(BulletBehaviorTest, AnEnemyOfThreeHitsFlashesAtEveryHitAndIsKilledByTheThird) {
  MoveEnemy* chicken = Body("enemy", {0.5f, 2, 0}, 3);
  qv::Ref<GameObject> chickenObject = chicken->gameObject();
  for (int hit = 1; hit <= 3; ++hit) {
    SCOPED_TRACE(hit);
    // The bullet starts 0.1 below the enemy's centre, already touching it. The small offset also
    // lets the checks below tell the bullet's place from the enemy's.
    qv::Ref<BulletBehavior> shot = ShootAt({0.5f, 1.9f, 0});
    Contact();
    EXPECT_FALSE(shot) << "every hit uses its bullet up";
    if (hit < 3) {
      EXPECT_EQ(chicken->Heath, 3 - hit);
      EXPECT_EQ(HitState(chicken), "Flash");
      EXPECT_EQ(gm->Score(), 0);
      EXPECT_TRUE(Copies("Coin").empty());
      Frames(30);  // the flash is over
      EXPECT_EQ(HitState(chicken), "Normal");
    }
  }
  EXPECT_FALSE(chickenObject) << "recycled: not from a pool, so destroyed";
  EXPECT_EQ(gm->Score(), 50);
  EXPECT_EQ(gm->Checklucky(), 1);

  // One coin at the bullet, thrown left and up.
  ASSERT_EQ(Copies("Coin").size(), 1u);
  GameObject* coin = Copies("Coin")[0];
  EXPECT_NEAR(coin->transform()->position().x, 0.5f, 0.05f);  // it may have flown one physics step
  const qv::Vector2 v = coin->GetComponent<qv::Rigidbody2D>()->velocity();
  EXPECT_EQ(v.x, -1.0f);
  EXPECT_GE(v.y, 0.0f);
  EXPECT_LE(v.y, 2.0f);

  // The drop was asked of the flock holder at the enemy's position: its death effect is there.
  ASSERT_EQ(Copies("ChickenDieEF").size(), 1u);
  EXPECT_EQ(Copies("ChickenDieEF")[0]->transform()->position(), Vector3(0.5f, 2, 0));
  EXPECT_TRUE(Copies("Clover").empty());
}

TEST_F(BulletBehaviorTest, ABulletMadeOnAnEnemyHitsItInThePhysicsStepBeforeItsFirstFrame) {
  MoveEnemy* chicken = Body("enemy", {0, 1, 0}, 2);
  qv::Ref<BulletBehavior> shot = ShootAt({0, 1, 0});
  // A single step, exactly one physics interval long, in place of the two frames of Contact. The
  // hit therefore must not depend on anything the bullet prepares in Start.
  qv::Engine::Step(qv::Time::fixedDeltaTime());  // the step comes before the bullet's Start
  EXPECT_EQ(chicken->Heath, 1);
  EXPECT_FALSE(shot);
}

TEST_F(BulletBehaviorTest, TheLuckyNumberOfTheKillingBulletDropsTheClover) {
  struct Case {
    int checklucky;
    int lucky;
    size_t clovers;
    int checkluckyAfter;
  };
  // The count as it stood before the kill is compared with the bullet's number, and only an equal
  // one drops the clover. At 24 against 24 the count starts over and this kill makes it 1; 23
  // merely becomes 24; 30 against 29 has gone past, drops nothing and goes on to 31.
  for (Case c : {Case{24, 24, 1, 1}, Case{23, 24, 0, 24}, Case{30, 29, 0, 31}}) {
    SCOPED_TRACE(c.checklucky);
    TearDown();
    SetUp();
    Body("enemy", {0, 1, 0}, 1);
    gm->SetChecklucky(c.checklucky);
    BulletBehavior* shot = ShootAt({0, 1, 0});
    // Overwrites the number the bullet drew when it was spawned, and has to come before the
    // contact that uses it.
    shot->RandomCheckLucky = c.lucky;
    Contact();
    EXPECT_EQ(Copies("Clover").size(), c.clovers);
    EXPECT_EQ(gm->Checklucky(), c.checkluckyAfter);
    if (c.clovers == 1) {
      const qv::Vector2 v = Copies("Clover")[0]->GetComponent<qv::Rigidbody2D>()->velocity();
      EXPECT_EQ(v.x, 0.0f);
      EXPECT_GE(v.y, 0.0f);
      EXPECT_LE(v.y, 2.0f);
    }
  }
}

TEST_F(BulletBehaviorTest, LuckyNumbersLieBetweenTwentyAndTwentyNine) {
  std::vector<bool> seen(30, false);
  for (int i = 0; i < 400; ++i) {
    // No frame runs between the shots, so the number must already be drawn when the spawn returns.
    // With ten equally likely values, 400 draws leave practically no chance of missing one.
    const int lucky = ShootAt({0, -4, 0})->RandomCheckLucky;
    ASSERT_GE(lucky, 20);
    ASSERT_LE(lucky, 29);
    seen[lucky] = true;
  }
  for (int n = 20; n <= 29; ++n) EXPECT_TRUE(seen[n]) << n;
}

TEST_F(BulletBehaviorTest, TheDeathSoundFollowsTheKindOfBody) {
  struct Case {
    int chickenValue;
    int chickenDie;
    int stone;
  };
  // ChickenValue chooses the sound: 1 a chicken's cry, 2 breaking stone, and 0 none at all. The
  // score is added in all three cases.
  for (Case c : {Case{1, 1, 0}, Case{2, 0, 1}, Case{0, 0, 0}}) {
    SCOPED_TRACE(c.chickenValue);
    TearDown();
    SetUp();
    Body("enemy", {0, 1, 0}, 1)->ChickenValue = c.chickenValue;
    ShootAt({0, 1, 0});
    Contact();
    EXPECT_EQ(gm->Score(), 50);
    EXPECT_EQ(OneShotsStartingWith("ChickenDie"), c.chickenDie);
    EXPECT_EQ(qv::AudioRecorder::Instance().Count(qv::AudioEventKind::OneShot, "StoneDestruction"), c.stone);
  }
}

TEST_F(BulletBehaviorTest, ABossHitLowersTheBarAndTheKillDropsCoinsTheExplosionAndTheWholeBar) {
  // The boss is made before the bar, which must show the boss's 4 as its maximum as soon as it is
  // added.
  MoveEnemy* boss = Body("boss", {0, 3, 0}, 4);
  boss->scoreBonus = 500;
  qv::Ref<GameObject> bossObject = boss->gameObject();
  GameObject* barObject = GameObject::Create("BossBar");
  barObject->SetTag("heathboss");
  auto* picture = barObject->AddComponent<qv::SpriteRenderer>();
  auto* bar = barObject->AddComponent<HealthBar>();
  ASSERT_EQ(bar->maxHealth, 4);
  // A second object with the bar's tag but no HealthBar of its own, to show that the kill hides
  // what carries the tag and not just the fill.
  GameObject* frameObject = GameObject::Create("BossBarFrame");
  frameObject->SetTag("heathboss");
  auto* frame = frameObject->AddComponent<qv::SpriteRenderer>();
  // Written to the template, so the bullets spawned from it afterwards carry it. The first hit
  // leaves 4 − 3 = 1, a quarter of the bar, and the second takes more than is left and kills.
  bullet->GetComponent<BulletBehavior>()->damage = 3;

  qv::Ref<BulletBehavior> first = ShootAt({0.2f, 2.9f, 0});
  Contact();
  EXPECT_FALSE(first);
  EXPECT_EQ(boss->Heath, 1);
  EXPECT_EQ(bar->currentHealth, 1);
  EXPECT_NEAR(barObject->transform()->localScale().x, 0.25f, 1e-5f);
  EXPECT_EQ(HitState(boss), "Normal") << "a boss hit fires no \"Hit\"";
  EXPECT_TRUE(Copies("Coin").empty());

  ShootAt({0.2f, 2.9f, 0});
  Contact();
  EXPECT_FALSE(bossObject);
  EXPECT_EQ(gm->Score(), 500);
  EXPECT_EQ(gm->Checklucky(), 1) << "boss kills are counted";
  const std::vector<GameObject*> coins = Copies("Coin");
  EXPECT_GE(coins.size(), 10u);
  EXPECT_LE(coins.size(), 19u);
  for (GameObject* coin : coins) {
    // Coins appear where the bullet was, at x 0.2, and go straight up, unlike the single coin of
    // an ordinary enemy, which is also thrown left. The explosion further down is at the boss's
    // own position.
    EXPECT_NEAR(coin->transform()->position().x, 0.2f, 1e-3f);
    const qv::Vector2 v = coin->GetComponent<qv::Rigidbody2D>()->velocity();
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_GE(v.y, 0.0f);
    EXPECT_LE(v.y, 2.0f);
  }
  ASSERT_EQ(Copies("BossDie").size(), 1u);
  EXPECT_EQ(Copies("BossDie")[0]->transform()->position(), Vector3(0, 3, 0));
  EXPECT_EQ(OneShotsStartingWith("BossDie"), 1);
  EXPECT_FALSE(picture->enabled());
  EXPECT_FALSE(frame->enabled()) << "the frame goes with the fill";
  EXPECT_TRUE(Copies("ChickenDieEF").empty()) << "no drop is asked for a boss";
  EXPECT_TRUE(Copies("Clover").empty());
}

// The game's own enemies, as the waves and boss turns place them.
TEST_F(BulletBehaviorTest, EveryEnemyOfTheGameFlashesWhiteWhenHit) {
  qv::InstallContentLoader();
  for (const char* name : {"chicken_red", "chicken_blue", "chicken_green", "chicken_gold", "stone", "boss_hen",
                           "boss_rooster", "boss_ufo", "boss_mech", "boss_king"}) {
    SCOPED_TRACE(name);
    qv::Ref<GameObject> copy = qv::Instantiate(qv::TemplateStore::Get().Load(name));
    ASSERT_TRUE(copy);
    Frames(1);  // a boss's first frame puts it at the start of its path, off screen
    // Some templates carry the "enemy" tag on their root, which is then the body to hit. For the
    // others it is a child named "Body", and that child is moved instead of the root.
    GameObject* body = copy->CompareTag("enemy") ? copy.get() : copy->transform()->Find("Body")->gameObject();
    body->transform()->SetPosition({0, 2, 0});
    auto* look = body->GetComponentInChildren<qv::SpriteRenderer>();
    ASSERT_NE(look, nullptr);
    ASSERT_EQ(look->flash, 0);
    ShootAt({0, 2, 0});
    Contact();
    EXPECT_GT(look->flash, 0.5f);
    Frames(30);
    EXPECT_EQ(look->flash, 0) << "over within half a second";
    // The copy has to go before the next one is put at the same spot, or the next bullet could hit
    // either of them.
    qv::Destroy(copy.get());
    Frames(1);
  }
}

TEST_F(BulletBehaviorTest, WhenTheRunIsOverBulletsPassThroughUntouched) {
  // Both bodies have a single point left, so any hit that got through would kill and show up in
  // the score or the coins.
  MoveEnemy* chicken = Body("enemy", {0, 1, 0}, 1);
  MoveEnemy* boss = Body("boss", {2, 1, 0}, 1);
  gm->gameOver = true;
  qv::Ref<BulletBehavior> a = ShootAt({0, 1, 0});
  qv::Ref<BulletBehavior> b = ShootAt({2, 1, 0});
  Contact();
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
  EXPECT_EQ(chicken->Heath, 1);
  EXPECT_EQ(boss->Heath, 1);
  EXPECT_EQ(gm->Score(), 0);
  EXPECT_TRUE(Copies("Coin").empty());
}

TEST_F(BulletBehaviorTest, OneBulletHitsOnceAndOneBodyDiesOnceInTheSamePhysicsStep) {
  // Two bullets on a dying enemy: the second finds it gone and flies on.
  MoveEnemy* chicken = Body("enemy", {0, 1, 0}, 1);
  qv::Ref<BulletBehavior> a = ShootAt({0, 1, 0});
  qv::Ref<BulletBehavior> b = ShootAt({0, 1, 0});
  Contact();
  EXPECT_EQ(gm->Score(), 50);
  EXPECT_EQ(Copies("Coin").size(), 1u);
  EXPECT_EQ(Copies("ChickenDieEF").size(), 1u);
  // Which of the two bullets lands first is left open; the test only asks that exactly one of them
  // is used up.
  EXPECT_NE(static_cast<bool>(a), static_cast<bool>(b)) << "one bullet used up, one flying on";
  (void)chicken;

  // One bullet between two enemies: only one of them is hit.
  MoveEnemy* left = Body("enemy", {-1.2f, 3, 0}, 3);
  MoveEnemy* right = Body("enemy", {-0.6f, 3, 0}, 3);
  // The bullet is 0.3 from either centre and so touches both enemies at once. The bullet left from
  // the first half is still near y 1, too far below to add a hit. One point lost from 3 + 3 leaves
  // 5.
  ShootAt({-0.9f, 3, 0});
  Contact();
  EXPECT_EQ(left->Heath + right->Heath, 5);
}

}  // namespace
