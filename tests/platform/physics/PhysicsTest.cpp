/*
 * Drives a small world of named circles and boxes through whole frames and compares what their
 * components heard, or what the overlap queries return, with exact lists. Contacts found in a
 * fixed step are told after that step's FixedUpdate calls, while hiding or disabling a collider
 * ends its contacts at once. Order is part of most expectations, so logs are sorted only where a
 * test leaves it open. Layer rules are shared by the whole world, and Engine::Reset clears them
 * along with the objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsLayerRules.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/EngineTest.h"

namespace qv {
namespace {

using Log = std::vector<std::string>;
using NameList = std::vector<std::string>;

// Writes down what its object hears ("enter:B", "exit:B", and "fixed" if asked).
struct TriggerLog : Component {
  Log heard;
  bool logFixed = false;
  int fixedSteps = 0;
  // Runs after the entry is logged, so a callback that hides or destroys something still leaves
  // its own enter in the log.
  std::function<void(Collider2D&)> onEnter;

  void FixedUpdate() override {
    ++fixedSteps;
    if (logFixed) heard.push_back("fixed");
  }
  void OnTriggerEnter2D(Collider2D& other) override {
    heard.push_back("enter:" + other.name());
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit2D(Collider2D& other) override { heard.push_back("exit:" + other.name()); }
};

// Returns the log rather than the object, which callers reach through gameObject(). With the
// default radius, two circles touch when their centres are at most 1 apart.
TriggerLog* Circle(const char* name, Vector2 at, float radius = 0.5f) {
  auto* go = GameObject::Create(name);
  go->transform()->SetPosition(at);
  go->AddComponent<CircleCollider2D>()->radius = radius;
  return go->AddComponent<TriggerLog>();
}

// Sorted, so that a query's result can be compared without relying on its order.
NameList Names(const std::vector<Collider2D*>& colliders) {
  NameList names;
  for (Collider2D* c : colliders) names.push_back(c->name());
  std::sort(names.begin(), names.end());
  return names;
}

class PhysicsTest : public EngineTest {};

TEST_F(PhysicsTest, EnterReachesBothObjectsOnceAfterTheStep) {
  TriggerLog* a = Circle("A", {0, 0});
  TriggerLog* b = Circle("B", {0.6f, 0});
  a->logFixed = true;
  // Sixty frames make 50 steps of 0.02 s, so one frame lasts 1/60 s, about 0.017 s.
  Frames(1);  // too short for a fixed step
  EXPECT_TRUE(b->heard.empty());
  Frames(10);
  ASSERT_GE(a->heard.size(), 3u);
  // The enter falls between two FixedUpdate calls: the step that finds the contact runs the hooks
  // first and reports afterwards.
  EXPECT_EQ((Log{a->heard[0], a->heard[1], a->heard[2]}), (Log{"fixed", "enter:B", "fixed"}));
  // A contact that lasts over several steps is told only when it begins.
  EXPECT_EQ(std::count(a->heard.begin(), a->heard.end(), "enter:B"), 1);
  EXPECT_EQ(b->heard, Log{"enter:A"});
}

TEST_F(PhysicsTest, LeavingEndsTheContactAndComingBackStartsANewOne) {
  struct Case {
    const char* name;
    std::function<void(GameObject&)> leave, comeBack;
    // Switching a collider off reports the exit inside that call; a move is noticed only by the
    // next step.
    bool exitAtOnce;  // without waiting for a step
    // B misses the exit when it is itself hidden or disabled, but hears it when it merely moved
    // away.
    Log heardByB;
  };
  const std::vector<Case> cases = {
      {"moved apart", [](GameObject& b) { b.transform()->SetPosition({5, 0}); },
       [](GameObject& b) { b.transform()->SetPosition({0.6f, 0}); }, false, {"enter:A", "exit:A", "enter:A"}},
      {"hidden", [](GameObject& b) { b.SetActive(false); }, [](GameObject& b) { b.SetActive(true); }, true,
       {"enter:A", "enter:A"}},
      {"collider disabled", [](GameObject& b) { b.GetComponent<CircleCollider2D>()->SetEnabled(false); },
       [](GameObject& b) { b.GetComponent<CircleCollider2D>()->SetEnabled(true); }, true, {"enter:A", "enter:A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh world, or the circles of the case before would add contacts of their
    // own.
    Engine::Reset();
    TriggerLog* a = Circle("A", {0, 0});
    TriggerLog* b = Circle("B", {0.6f, 0});
    Frames(3);
    c.leave(*b->gameObject());
    EXPECT_EQ(a->heard.size(), c.exitAtOnce ? 2u : 1u);
    Frames(6);
    // An exit told at once must not be told again by the steps that follow.
    EXPECT_EQ(a->heard, (Log{"enter:B", "exit:B"}));
    c.comeBack(*b->gameObject());
    Frames(6);
    EXPECT_EQ(a->heard, (Log{"enter:B", "exit:B", "enter:B"}));
    EXPECT_EQ(b->heard, c.heardByB);
  }
}

// Objects whose components do not handle a trigger hook are passed over for it. A component that
// handles only exits still hears them; one added after the others dropped out, or left when
// another handler is destroyed, hears what follows.
TEST_F(PhysicsTest, TriggerHooksReachTheComponentsThatHandleThem) {
  struct ExitsOnly : Component {
    Log heard;
    void OnTriggerExit2D(Collider2D& other) override { heard.push_back("exit:" + other.name()); }
  };
  auto* a = GameObject::Create("A");
  a->AddComponent<CircleCollider2D>()->radius = 0.5f;
  auto* exits = a->AddComponent<ExitsOnly>();
  TriggerLog* b = Circle("B", {0.6f, 0});
  GameObject* bObject = b->gameObject();
  TriggerLog* other = bObject->AddComponent<TriggerLog>();
  // Six frames are about five steps, enough for the new position to be noticed and reported.
  const auto meet = [&](Vector2 at) {
    bObject->transform()->SetPosition(at);
    Frames(6);
  };
  Frames(6);
  meet({5, 0});
  EXPECT_EQ(exits->heard, Log{"exit:B"});
  EXPECT_EQ(other->heard, (Log{"enter:A", "exit:A"}));

  TriggerLog* late = a->AddComponent<TriggerLog>();
  // Destroys one component and not its object, so B keeps its collider and its other log. Moving B
  // goes through bObject, as b must not be used from here on.
  Destroy(b);
  meet({0.6f, 0});
  meet({5, 0});
  // The late component hears nothing of the meeting that was over before it was added.
  EXPECT_EQ(late->heard, (Log{"enter:B", "exit:B"}));
  EXPECT_EQ(other->heard, (Log{"enter:A", "exit:A", "enter:A", "exit:A"}));
  EXPECT_EQ(exits->heard, (Log{"exit:B", "exit:B"}));
}

TEST_F(PhysicsTest, CallbackMayDestroyTheOtherAndSpawnANewOne) {
  TriggerLog* a = Circle("A", {0, 0});
  Circle("B", {0.6f, 0});
  a->onEnter = [](Collider2D& other) {
    // C also triggers this callback when it enters. Without the check it would be destroyed in
    // turn and replaced by yet another C, without end.
    if (other.name() != "B") return;
    Destroy(other.gameObject());
    Circle("C", {0.6f, 0});
  };
  Frames(10);
  // A is still active, so it hears B's exit although B was destroyed during the enter callback.
  EXPECT_EQ(a->heard, (Log{"enter:B", "exit:B", "enter:C"}));
  EXPECT_EQ(GameObject::Find("B"), nullptr);
  // The point lies in A, which reaches 0.5, and in C, which starts at 0.1. B stood in the same
  // place and must be gone.
  EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.45f, 0})), (NameList{"A", "C"}));
}

TEST_F(PhysicsTest, ObjectHiddenByAnEarlierCallbackHearsNothingMore) {
  // A bullet touching two enemies at once is used up by the first hit.
  TriggerLog* bullet = Circle("X", {0, 0}, 0.1f);
  bullet->onEnter = [bullet](Collider2D&) { bullet->gameObject()->SetActive(false); };
  // The centres are 0.55 from the bullet, within 0.1 + 0.5, so both enemies touch it in the same
  // step. They are 1.1 apart and do not touch each other.
  TriggerLog* e1 = Circle("E1", {0, -0.55f});
  TriggerLog* e2 = Circle("E2", {0, 0.55f});
  Frames(10);
  // The bullet hears neither the second enter nor its own exit, because it is hidden by then.
  EXPECT_EQ(bullet->heard.size(), 1u);
  // The logs are joined so that the test does not fix which enemy is hit first; the other one must
  // have heard nothing.
  Log both = e1->heard;
  both.insert(both.end(), e2->heard.begin(), e2->heard.end());
  EXPECT_EQ(both, (Log{"enter:X", "exit:X"}));
}

TEST_F(PhysicsTest, ContactsComeInTheOrderCollidersCameIntoTheWorld) {
  // Never in an order of addresses or table slots: handlers draw random numbers, and a level must
  // play the same each time.
  TriggerLog* target = Circle("T", {0, 0});
  std::vector<GameObject*> shots;
  // The names are out of alphabetical order on purpose, so that sorting by name would not pass.
  for (const char* name : {"S3", "S1", "S2"}) shots.push_back(Circle(name, {0.2f, 0}, 0.1f)->gameObject());
  Frames(3);
  EXPECT_EQ(target->heard, (Log{"enter:S3", "enter:S1", "enter:S2"}));
  for (GameObject* shot : shots) shot->SetActive(false);
  // These exits follow the order of the hiding calls and need no step.
  EXPECT_EQ(target->heard, (Log{"enter:S3", "enter:S1", "enter:S2", "exit:S3", "exit:S1", "exit:S2"}));
  target->heard.clear();
  // Coming back counts as entering the world anew: the shots take places in the order they are
  // shown again, here S2, S3, S1.
  for (int i : {2, 0, 1}) shots[i]->SetActive(true);
  Frames(3);
  EXPECT_EQ(target->heard, (Log{"enter:S2", "enter:S3", "enter:S1"}));
}

// Contacts ended between steps are told at once and never again at the next step, however many
// of one collider's contacts ended before it left itself. A hidden side hears nothing.
TEST_F(PhysicsTest, AColliderLeavingEndsEachOfItsRemainingContactsOnceInOrder) {
  // The shots sit 0.3 from the target's centre and at least 0.42 from each other, so with radius
  // 0.05 each touches only the target.
  TriggerLog* target = Circle("T", {0, 0});
  std::vector<TriggerLog*> shots;
  for (auto [name, x, y] : {std::tuple{"S1", -0.3f, 0.0f}, {"S2", 0.0f, 0.3f}, {"S3", 0.3f, 0.0f}})
    shots.push_back(Circle(name, {x, y}, 0.05f));
  Frames(3);
  // Ends the middle contact first, so that the target's remaining list has a gap when the target
  // leaves.
  shots[1]->gameObject()->SetActive(false);
  EXPECT_EQ(target->heard, (Log{"enter:S1", "enter:S2", "enter:S3", "exit:S2"}));
  target->gameObject()->SetActive(false);
  for (TriggerLog* shot : {shots[0], shots[2]}) EXPECT_EQ(shot->heard, (Log{"enter:T", "exit:T"})) << shot->name();
  Frames(6);
  // The target was hidden when its last two contacts ended, so its log stays at three enters and
  // one exit.
  EXPECT_EQ(target->heard.size(), 4u);
  EXPECT_EQ(shots[1]->heard, Log{"enter:T"});
  for (TriggerLog* shot : {shots[0], shots[2]}) EXPECT_EQ(shot->heard.size(), 2u) << shot->name();

  target->heard.clear();
  target->gameObject()->SetActive(true);
  shots[1]->gameObject()->SetActive(true);
  Frames(3);
  // S1 and S3 never left the world, while S2 came back after them and is therefore last.
  EXPECT_EQ(target->heard, (Log{"enter:S1", "enter:S3", "enter:S2"}));
  Destroy(shots[0]->gameObject());
  Frames(3);
  EXPECT_EQ(target->heard, (Log{"enter:S1", "enter:S3", "enter:S2", "exit:S1"}));
}

TEST_F(PhysicsTest, RigidbodyMovesItsTransform) {
  struct Case {
    const char* name;
    float gravityScale;
    Vector2 velocity;
  };
  for (const Case& c : {Case{"falls", 1, {0, 0}}, Case{"straight line", 0, {2, 1}}}) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    TriggerLog* body = Circle("Coin", {0, 0}, 0.1f);
    auto* rb = body->gameObject()->AddComponent<Rigidbody2D>();
    rb->gravityScale = c.gravityScale;
    rb->SetVelocity(c.velocity);
    auto* zone = GameObject::Create("Zone");
    // The zone covers y from -1.75 to -2.25, in the path of the falling body and away from the one
    // moving up and right.
    zone->transform()->SetPosition({0, -2});
    zone->AddComponent<BoxCollider2D>()->size = {10, 0.5f};
    Frames(60);
    // Box2D integrates velocity first, then position, in steps of 0.02 s.
    const float n = static_cast<float>(body->fixedSteps), dt = Engine::kFixedStep;
    const float g = Physics2D::gravity.y * c.gravityScale;
    const Vector3 p = body->transform()->position();
    EXPECT_NEAR(p.x, c.velocity.x * n * dt, 1e-3);
    // After step k the speed is g * k * dt, and the sum of those steps gives g * dt * dt * n * (n
    // + 1) / 2. With n = 50 and dt = 0.02 that is 0.51 * g, not the 0.5 * g of smooth motion, a
    // gap far above the tolerance. The steps actually run are counted by the log, not assumed.
    EXPECT_NEAR(p.y, c.velocity.y * n * dt + g * dt * dt * n * (n + 1) / 2, 1e-3);
    EXPECT_NEAR(rb->velocity().y, c.velocity.y + g * n * dt, 1e-3);
    // Hearing the exit too shows that the body passed through the zone and was not stopped by it.
    EXPECT_EQ(body->heard, c.gravityScale > 0 ? (Log{"enter:Zone", "exit:Zone"}) : Log{});
  }
}

TEST_F(PhysicsTest, SizeChangesTakeEffect) {
  struct Case {
    const char* name;
    std::function<void(GameObject&, float)> resize;  // factor 1 is the original size
  };
  const std::vector<Case> cases = {
      {"circle radius", [](GameObject& b, float f) { b.GetComponent<CircleCollider2D>()->radius = 0.5f * f; }},
      {"object scale", [](GameObject& b, float f) { b.transform()->SetLocalScale({f, 1, 1}); }},
      {"box size",
       [](GameObject& b, float f) {
         // Only the first call swaps the circle for a box; later calls find the box and just
         // resize it.
         if (!b.GetComponent<BoxCollider2D>()) {
           Destroy(b.GetComponent<CircleCollider2D>());
           b.AddComponent<BoxCollider2D>();
         }
         b.GetComponent<BoxCollider2D>()->size = {f, 1};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    TriggerLog* a = Circle("A", {0, 0});
    TriggerLog* b = Circle("B", {2, 0});
    // Applied before the first frame, so that the box case never steps with the circle still in
    // place.
    c.resize(*b->gameObject(), 1);
    Frames(6);
    EXPECT_TRUE(a->heard.empty());
    // B stays at x = 2, so only its size can bring it into contact: a box 4 wide reaches from 0 to
    // 4, while one 1 wide starts at 1.5.
    c.resize(*b->gameObject(), 4);
    Frames(6);
    c.resize(*b->gameObject(), 1);
    Frames(6);
    EXPECT_EQ(a->heard, (Log{"enter:B", "exit:B"}));
  }
}

TEST_F(PhysicsTest, IgnoredLayersNeverTouch) {
  Physics2D::IgnoreLayerCollision(8, 9);
  TriggerLog* a = Circle("A", {0, 0});
  TriggerLog* b = Circle("B", {0.6f, 0});
  TriggerLog* c = Circle("C", {-0.6f, 0});
  a->gameObject()->SetLayer(8);
  b->gameObject()->SetLayer(9);
  c->gameObject()->SetLayer(8);
  Frames(6);
  // A and C share layer 8, which is not ignored with itself, so that contact still begins.
  EXPECT_EQ(a->heard, Log{"enter:C"});
  EXPECT_EQ(b->heard, Log{});
  c->gameObject()->SetLayer(9);  // now ignored by A
  Frames(6);
  // A layer change alone ends the contact, though neither object moved.
  EXPECT_EQ(a->heard, (Log{"enter:C", "exit:C"}));
  Physics2D::IgnoreLayerCollision(8, 9, false);
  Frames(6);
  // Skips the two entries already checked. The rest is sorted because both contacts begin together
  // and their order is not the point here.
  Log later(a->heard.begin() + 2, a->heard.end());
  std::sort(later.begin(), later.end());
  EXPECT_EQ(later, (Log{"enter:B", "enter:C"}));
}

TEST_F(PhysicsTest, ASceneRulesObjectStartsFromEverythingTouchingThenIgnoresItsPairs) {
  Physics2D::IgnoreLayerCollision(3, 4);  // left over from an earlier scene
  auto* rules = GameObject::Create("Rules");
  // The object is inactive while the component is added, so the ignore list is filled before
  // activation.
  rules->SetActive(false);
  rules->AddComponent<PhysicsLayerRules>()->ignore = {{8, 9}};
  rules->SetActive(true);
  TriggerLog* a = Circle("A", {0, 0});
  TriggerLog* b = Circle("B", {0.6f, 0});
  TriggerLog* c = Circle("C", {-0.6f, 0});
  a->gameObject()->SetLayer(8);
  b->gameObject()->SetLayer(9);
  c->gameObject()->SetLayer(4);
  Circle("D", {-0.6f, 0.3f})->gameObject()->SetLayer(3);
  Frames(6);
  EXPECT_EQ(b->heard, Log{});
  Log heard = c->heard;
  std::sort(heard.begin(), heard.end());
  // C and D are on layers 4 and 3, so D's enter shows that the leftover rule was dropped.
  EXPECT_EQ(heard, (Log{"enter:A", "enter:D"}));
}

TEST_F(PhysicsTest, OverlapQueries) {
  Circle("A", {0, 0});
  GameObject* box = GameObject::Create("B");
  box->transform()->SetPosition({0.8f, 0});
  box->AddComponent<BoxCollider2D>();
  GameObject* turned = GameObject::Create("D");
  turned->transform()->SetPosition({0, 3});
  turned->transform()->SetRotation(90);
  // Turned upright, this box covers y from 2 to 4 and x from -0.1 to 0.1. The point {0.8, 3} below
  // would be inside only if the turn were ignored.
  turned->AddComponent<BoxCollider2D>()->size = {2, 0.2f};
  // It lies exactly over A, so it would appear in the first query if hidden colliders were still
  // found.
  Circle("Hidden", {0, 0})->gameObject()->SetActive(false);
  Frames(2);

  EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.4f, 0})), (NameList{"A", "B"}));
  EXPECT_EQ(Names(Physics2D::OverlapPointAll({1.2f, 0})), NameList{"B"});
  EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 3.8f})), NameList{"D"});
  EXPECT_TRUE(Physics2D::OverlapPointAll({0.8f, 3}).empty());
  EXPECT_EQ(Physics2D::OverlapPoint({1.2f, 0}), box->GetComponent<BoxCollider2D>());
  EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), nullptr);
  // The circle reaches x = -0.4 and A starts at -0.5, so they overlap although neither centre is
  // inside the other.
  EXPECT_EQ(Names(Physics2D::OverlapCircleAll({-1, 0}, 0.6f)), NameList{"A"});
  EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0.4f, 1}, 0.8f)), (NameList{"A", "B"}));
}

// Queries find each collider where the last step left it, on whatever layer, including a body the
// step moved after its pairs were found.
TEST_F(PhysicsTest, QueriesSeeMovedBodiesOnEveryLayer) {
  Circle("Still", {0, 0}, 0.2f)->gameObject()->SetLayer(3);
  GameObject* mover = Circle("Mover", {2, 0}, 0.2f)->gameObject();
  mover->SetLayer(9);
  auto* rb = mover->AddComponent<Rigidbody2D>();
  rb->gravityScale = 0;
  rb->SetVelocity({0, 1});
  Frames(60);  // 50 steps of 0.02 s: one unit up
  const float y = mover->transform()->position().y;
  EXPECT_NEAR(y, 1, 1e-3f);
  EXPECT_EQ(Names(Physics2D::OverlapPointAll({2, y})), NameList{"Mover"});
  EXPECT_TRUE(Physics2D::OverlapPointAll({2, 0}).empty());
  // Both centres are about 1.12 from the query's centre, one on layer 3 and one on layer 9.
  NameList near = Names(Physics2D::OverlapCircleAll({1, y / 2}, 1.2f));
  std::sort(near.begin(), near.end());
  EXPECT_EQ(near, (NameList{"Mover", "Still"}));
}

TEST_F(PhysicsTest, ResetLeavesAnEmptyWorldWhereAllLayersTouch) {
  Physics2D::IgnoreLayerCollision(8, 9);
  Circle("A", {0, 0});
  Circle("B", {0.5f, 0})->gameObject()->AddComponent<Rigidbody2D>();
  Frames(6);
  Engine::Reset();
  // Asked before any new frame: the point was inside both old circles, so the reset itself must
  // have removed them.
  EXPECT_TRUE(Physics2D::OverlapPointAll({0.2f, 0}).empty());

  TriggerLog* a = Circle("A", {0, 0});
  Circle("B", {0.5f, 0})->gameObject()->SetLayer(9);
  a->gameObject()->SetLayer(8);
  Frames(6);
  // Layers 8 and 9 were ignored before the reset and touch again after it.
  EXPECT_EQ(a->heard, Log{"enter:B"});
}

TEST_F(PhysicsTest, CopiesKeepColliderAndRigidbodyFields) {
  GameObject* original = GameObject::Create("Coin");
  original->AddComponent<CircleCollider2D>()->radius = 2;
  original->GetComponent<CircleCollider2D>()->offset = {1, 0};
  original->AddComponent<BoxCollider2D>()->size = {3, 4};
  original->AddComponent<Rigidbody2D>()->gravityScale = 0.5f;
  original->GetComponent<Rigidbody2D>()->isKinematic = true;
  GameObject* copy = Instantiate(original, Vector3{10, 0, 0});
  EXPECT_EQ(copy->GetComponent<CircleCollider2D>()->radius, 2);
  EXPECT_EQ(copy->GetComponent<CircleCollider2D>()->offset, (Vector2{1, 0}));
  EXPECT_EQ(copy->GetComponent<BoxCollider2D>()->size, (Vector2{3, 4}));
  EXPECT_EQ(copy->GetComponent<Rigidbody2D>()->gravityScale, 0.5f);
  EXPECT_TRUE(copy->GetComponent<Rigidbody2D>()->isKinematic);
  Frames(6);
  EXPECT_EQ(copy->transform()->position(), (Vector3{10, 0, 0}));  // kinematic: no gravity
  // The copied circle is centred at 10 + 1 with radius 2 and reaches 13, while the copied box ends
  // at 11.5. A single hit here needs both the copied radius and the copied offset.
  EXPECT_EQ(Names(Physics2D::OverlapPointAll({12.5f, 0})), NameList{"Coin"});
}

}  // namespace
}  // namespace qv
