#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tintable.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

constexpr float kFrame = 1 / 60.f;

void Steps(int frames) {
  for (int i = 0; i < frames; ++i) Engine::Step(kFrame);
}

std::shared_ptr<AnimatorController> Controller(const char* text) {
  std::vector<std::string> errors;
  auto c = AnimatorController::Parse("Test", nlohmann::json::parse(text), "test.json", errors);
  EXPECT_TRUE(c) << (errors.empty() ? "" : errors.front());
  return c;
}

// Stands in for a sprite renderer: something with a colour.
struct TintProbe : Component, Tintable {
  Color c = Color::white();
  Color color() const override { return c; }
  void SetColor(Color v) override { c = v; }
};

// Counts the animation events it hears; clears the hit flag the way the game's hit reset does.
struct EventProbe : Component {
  std::vector<std::string> heard;
  void OnAnimationEvent(std::string_view name) override {
    heard.emplace_back(name);
    if (name == "stop_animation") GetComponent<Animator>()->SetBool("Hit", false);
  }
  int Count(std::string_view name) const { return static_cast<int>(std::count(heard.begin(), heard.end(), name)); }
};

class AnimatorTest : public EngineTest {
 protected:
  Animator* Make(const char* name, std::shared_ptr<AnimatorController> c) {
    auto* go = GameObject::Create(name);
    auto* a = go->AddComponent<Animator>();
    a->controller = std::move(c);
    return a;
  }
};

TEST_F(AnimatorTest, MoveTriggerSwaysTheFlockHolderThroughTheCentre) {
  Animator* a = Make("ChickenHouse", AnimatorController::Find("ChickenHouse"));
  ASSERT_TRUE(a->controller);
  Transform* t = a->transform();
  Steps(30);
  EXPECT_EQ(a->currentStateName(), "Idle");
  EXPECT_EQ(t->localPosition().x, 0);

  a->SetTrigger("move");
  Steps(1);  // the trigger is taken this frame and the sway has run one frame
  EXPECT_EQ(a->currentStateName(), "Sway");
  EXPECT_FALSE(a->GetBool("move"));
  // The sway: 0 → 0.85 at 1.5 s → −0.85 at 4.5 s → 0 at 6 s, looping.
  Steps(89);  // 1.5 s into the sway
  EXPECT_NEAR(t->localPosition().x, 0.85f, 1e-3f);
  Steps(88);
  EXPECT_GT(t->localPosition().x, 0.01f);
  Steps(2);  // 3 s: the centre, inside the band the diving enemies wait for
  EXPECT_NEAR(t->localPosition().x, 0, 0.01f);
  Steps(2);
  EXPECT_LT(t->localPosition().x, -0.01f);

  // At half speed (finger lifted) the holder still passes within the band on each crossing.
  Time::SetTimeScale(0.5f);
  int crossings = 0;
  bool wasInBand = false;
  for (int i = 0; i < 60 * 12; ++i) {
    Steps(1);
    const bool inBand = std::fabs(t->localPosition().x) < 0.01f;
    crossings += inBand && !wasInBand ? 1 : 0;
    wasInBand = inBand;
  }
  EXPECT_EQ(crossings, 2);  // 6 s of sway time: the centre at 6 s and at 9 s
}

TEST_F(AnimatorTest, BoolsSwitchTheGiftButtonFromAnyState) {
  Animator* a = Make("DailyReward", AnimatorController::Find("DailyRewardButton"));
  Steps(1);
  EXPECT_EQ(a->currentStateName(), "Waiting");

  a->SetBool("activate", true);
  Steps(31);
  EXPECT_EQ(a->currentStateName(), "Ready");
  EXPECT_GT(a->transform()->localScale().x, 1.05f);  // pulsing
  const float passes = a->normalizedTime();
  Steps(60);
  // An any-state transition does not restart the state it leads to.
  EXPECT_NEAR(a->normalizedTime(), passes + 1, 1e-3f);

  a->SetBool("activate", false);
  a->SetBool("deactivate", true);
  Steps(1);
  EXPECT_EQ(a->currentStateName(), "Waiting");
  EXPECT_FLOAT_EQ(a->transform()->localScale().x, 1);
  EXPECT_TRUE(a->GetBool("deactivate"));  // booleans are not consumed
}

TEST_F(AnimatorTest, AnyStateTriggerAndExitTimeReplayTheRewardPop) {
  Animator* a = Make("Reward", AnimatorController::Find("RewardDisplay"));
  Steps(1);
  a->SetTrigger("Reward");
  Steps(1);
  EXPECT_EQ(a->currentStateName(), "Pop");
  Steps(23);  // 0.4 s: the clip's end is written before the exit-time transition
  EXPECT_EQ(a->currentStateName(), "Pop");
  EXPECT_FLOAT_EQ(a->transform()->localScale().x, 1);
  Steps(1);
  EXPECT_EQ(a->currentStateName(), "Shown");

  a->SetTrigger("Reward");  // any state: from Shown too
  Steps(6);
  EXPECT_EQ(a->currentStateName(), "Pop");
  EXPECT_LT(a->transform()->localScale().x, 1);
  a->SetTrigger("Reward");  // not used while popping: it waits for the next state
  Steps(24);  // 18 frames to the end, 1 in Shown, then Pop again for 5 frames
  EXPECT_EQ(a->currentStateName(), "Pop");
  EXPECT_NEAR(a->normalizedTime(), (5 / 60.f) / 0.4f, 1e-3f);
  EXPECT_FALSE(a->GetBool("Reward"));
}

TEST_F(AnimatorTest, HitFlashWhitensTheSpriteAndItsEventClearsTheFlag) {
  Animator* a = Make("Chicken", AnimatorController::Find("EnemyHit"));
  auto* sprite = a->gameObject()->AddComponent<SpriteRenderer>();
  auto* events = a->gameObject()->AddComponent<EventProbe>();
  sprite->SetColor({1, 0.5f, 0.5f, 0.5f});
  Steps(1);
  EXPECT_EQ(sprite->flash, 0);

  a->SetTrigger("Hit");
  Steps(3);  // 0.05 s into the flash
  EXPECT_EQ(a->currentStateName(), "Flash");
  EXPECT_GT(sprite->flash, 0.75f);
  EXPECT_EQ(sprite->color(), (Color{1, 0.5f, 0.5f, 0.5f})) << "the colour is left alone";

  a->SetTrigger("Hit");  // a second hit during the flash
  Steps(6);              // 0.15 s: the end of the flash and its event
  EXPECT_EQ(events->Count("stop_animation"), 1);
  EXPECT_FALSE(a->GetBool("Hit"));
  EXPECT_FLOAT_EQ(sprite->flash, 0);
  Steps(10);
  EXPECT_EQ(a->currentStateName(), "Normal");
  EXPECT_EQ(events->Count("stop_animation"), 1);
}

// A pooled enemy shot down mid-flash is hidden and later shown again for the next wave.
TEST_F(AnimatorTest, AnObjectHiddenMidFlashComesBackWithoutIt) {
  Animator* a = Make("Chicken", AnimatorController::Find("EnemyHit"));
  auto* sprite = a->gameObject()->AddComponent<SpriteRenderer>();
  Steps(1);
  a->SetTrigger("Hit");
  Steps(2);
  ASSERT_GT(sprite->flash, 0.75f);
  a->gameObject()->SetActive(false);
  EXPECT_EQ(sprite->flash, 0);
  a->gameObject()->SetActive(true);
  Steps(1);
  EXPECT_EQ(a->currentStateName(), "Normal");
  EXPECT_EQ(sprite->flash, 0);
}

TEST_F(AnimatorTest, ColourCurvesGoThroughTintableAndLeaveOtherChannels) {
  Animator* a = Make("Marker", AnimatorController::Find("FlyPower"));
  auto* tint = a->gameObject()->AddComponent<TintProbe>();
  tint->c = {0.2f, 0.4f, 0.6f, 1};
  a->SetBool("play", true);
  Steps(9);  // 0.15 s into the blink: its faintest
  EXPECT_EQ(a->currentStateName(), "Blink");
  EXPECT_NEAR(tint->c.a, 0.2f, 1e-3f);
  EXPECT_EQ(tint->c.r, 0.2f);
  EXPECT_EQ(tint->c.g, 0.4f);
  EXPECT_EQ(tint->c.b, 0.6f);
}

TEST_F(AnimatorTest, UnscaledAnimatorsOpenPopupsWhileTheGameIsPaused) {
  Animator* scaled = Make("Scaled", AnimatorController::Find("Popup"));
  Animator* unscaled = Make("Unscaled", AnimatorController::Find("Popup"));
  unscaled->unscaledTime = true;
  Steps(1);
  Time::SetTimeScale(0);
  scaled->SetBool("Running", true);
  unscaled->SetBool("Running", true);
  Steps(30);
  EXPECT_EQ(scaled->currentStateName(), "Closed");
  EXPECT_FLOAT_EQ(scaled->transform()->localScale().x, 0);
  EXPECT_EQ(unscaled->currentStateName(), "Open");
  EXPECT_FLOAT_EQ(unscaled->transform()->localScale().x, 1);

  unscaled->SetBool("Running", false);
  Steps(15);
  EXPECT_EQ(unscaled->currentStateName(), "Closed");
  EXPECT_FLOAT_EQ(unscaled->transform()->localScale().y, 0);

  Time::SetTimeScale(1);
  Steps(30);
  EXPECT_EQ(scaled->currentStateName(), "Open");
}

TEST_F(AnimatorTest, EventsArriveOncePerLoopFromTheFirstFrame) {
  Animator* a = Make("Looper", Controller(R"({
    "defaultState": "Loop",
    "states": { "Loop": { "clip": "Beat" } },
    "clips": { "Beat": { "length": 0.5, "loop": true,
      "events": [{ "time": 0, "name": "start" }, { "time": 0.25, "name": "middle" }] } }
  })"));
  auto* probe = a->gameObject()->AddComponent<EventProbe>();
  Steps(110);  // 1.83 s: passes begin at 0, 0.5, 1.0 and 1.5
  EXPECT_EQ(probe->Count("start"), 4);
  EXPECT_EQ(probe->Count("middle"), 4);

  a->speed = 0;  // standing still passes no event, but a fresh start delivers its first one once
  Steps(30);
  EXPECT_EQ(probe->heard.size(), 8u);
  a->Play("Loop");
  Steps(30);
  EXPECT_EQ(probe->Count("start"), 5);
  EXPECT_EQ(probe->Count("middle"), 4);
}

constexpr const char* kHideSelf = R"({
  "parameters": { "armed": {"type": "bool", "default": false}, "level": {"type": "int", "default": 1} },
  "defaultState": "Idle",
  "states": { "Idle": {}, "Vanish": { "clip": "Vanish" } },
  "transitions": [
    { "from": "Idle", "to": "Vanish", "conditions": [{ "parameter": "armed", "is": true }, { "parameter": "level", "greater": 2 }] }
  ],
  "clips": { "Vanish": { "length": 1, "curves": [
    { "target": "Arm/Hand", "property": "position.y", "keys": [[0, 0], [0.5, 5]] },
    { "target": "Arm/Hand", "property": "rotation", "keys": [[0, 0], [0.5, 90]] },
    { "target": "Arm", "property": "active", "keys": [[0, true], [0.25, false]] },
    { "target": "", "property": "active", "keys": [[0, 1], [0.5, 0]] },
    { "target": "Missing/Part", "property": "scale.x", "keys": [[0, 2]] }
  ] } }
})";

TEST_F(AnimatorTest, CurvesReachDescendantsAndHidingItsOwnObjectStopsTheAnimator) {
  LogCapture log;
  Animator* a = Make("Body", Controller(kHideSelf));
  GameObject* arm = GameObject::Create("Arm", a->transform());
  GameObject* hand = GameObject::Create("Hand", arm->transform());

  a->SetBool("armed", true);
  Steps(2);
  EXPECT_EQ(a->currentStateName(), "Idle");  // both conditions must hold
  a->SetInteger("level", 3);
  Steps(15);  // 0.25 s into Vanish
  EXPECT_EQ(a->currentStateName(), "Vanish");
  EXPECT_NEAR(hand->transform()->localPosition().y, 2.5f, 1e-3f);
  EXPECT_NEAR(hand->transform()->localRotation(), 45, 0.1f);
  EXPECT_FALSE(arm->activeSelf());
  EXPECT_EQ(log.Count("\"Missing/Part\", which is not below the object"), 1);

  Steps(20);
  EXPECT_FALSE(a->gameObject()->activeSelf());
  const float stoppedAt = a->normalizedTime();
  Steps(20);
  EXPECT_FLOAT_EQ(a->normalizedTime(), stoppedAt);

  // Shown again: back to the default state with the default parameters.
  a->gameObject()->SetActive(true);
  EXPECT_EQ(a->currentStateName(), "Idle");
  EXPECT_FALSE(a->GetBool("armed"));
  EXPECT_EQ(a->GetInteger("level"), 1);
  Steps(5);
  EXPECT_TRUE(a->gameObject()->activeSelf());
}

TEST_F(AnimatorTest, UnknownParametersAndStatesAreLoggedOnceAndIgnored) {
  LogCapture log;
  Animator* a = Make("Flock", AnimatorController::Find("ChickenHouse"));
  a->SetTrigger("mvoe");
  a->SetTrigger("mvoe");
  a->SetInteger("move", 2);  // a trigger is not a number
  a->Play("Dance");
  Steps(2);
  EXPECT_EQ(a->currentStateName(), "Idle");
  EXPECT_EQ(log.Count("has no parameter \"mvoe\""), 1);
  EXPECT_EQ(log.Count("\"move\" of controller \"ChickenHouse\" cannot be used with SetInteger"), 1);
  EXPECT_EQ(log.Count("has no state \"Dance\""), 1);

  Animator* bare = Make("Bare", nullptr);
  bare->SetBool("Running", false);
  Steps(1);
  EXPECT_EQ(bare->currentStateName(), "");
  EXPECT_EQ(log.Count("Animator on Bare: no controller"), 1);
}

TEST_F(AnimatorTest, PlayAndRebindJumpBetweenStates) {
  Animator* a = Make("Burst", AnimatorController::Find("RewardBurst"));
  Steps(1);
  a->Play("Spin");
  Steps(60);
  EXPECT_EQ(a->currentStateName(), "Spin");
  EXPECT_NEAR(a->transform()->localRotation(), -36 - 90, 0.1f);

  // The reward popup resets the burst before firing it again.
  a->Rebind();
  a->SetTrigger("Running");
  Steps(1);
  EXPECT_EQ(a->currentStateName(), "Appear");
  a->Rebind();
  a->SetBool("Running", false);
  Steps(1);
  EXPECT_EQ(a->currentStateName(), "Hidden");
  EXPECT_FLOAT_EQ(a->transform()->localScale().x, 0);
}

struct NullContext : LoadContext {
  std::vector<std::string> errors;
  GameObject* FindObject(std::string_view) override { return nullptr; }
  GameObject* FindTemplate(std::string_view) override { return nullptr; }
  void Error(const std::string& message) override { errors.push_back(message); }
};

TEST_F(AnimatorTest, ControllerFieldIsAnAssetNameAndCopiesShareIt) {
  const ComponentType* type = ComponentType::Find("Animator");
  ASSERT_TRUE(type);
  auto* go = GameObject::Create("Popup");
  go->SetActive(false);
  auto* a = static_cast<Animator*>(go->AddComponent(*type));
  NullContext ctx;
  EXPECT_TRUE(type->FindField("controller")->Read(*a, "Popup", ctx));
  EXPECT_TRUE(type->FindField("unscaledTime")->Read(*a, true, ctx));
  EXPECT_FALSE(type->FindField("controller")->Read(*a, "NoSuchPopup", ctx));
  EXPECT_EQ(ctx.errors.size(), 1u);
  EXPECT_EQ(type->FindField("controller")->Write(*a), "Popup");

  GameObject* copy = Instantiate(go);
  copy->SetActive(true);
  auto* b = copy->GetComponent<Animator>();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->controller, a->controller);
  EXPECT_TRUE(b->unscaledTime);
  b->SetBool("Running", true);
  EXPECT_FALSE(a->GetBool("Running"));  // parameters are each animator's own
  Steps(20);
  EXPECT_EQ(b->currentStateName(), "Open");
}

}  // namespace
