/*
 * Checks when coroutines start, resume and end as the engine steps frames, and when scene loads
 * take effect. StartCoroutine runs a body at once up to its first wait; later steps happen inside
 * the fixture's Frames, which advances the engine by sixtieths of a second, so a 1 s wait takes 60
 * frames. The routines leave marks or counts, and the tests compare those values and their order.
 * Hiding or destroying an object ends its routines.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

struct Host : Component {
  std::vector<int> marks;
  // Points outside the component so the count can still be read after the object is destroyed. It
  // must be set before Forever starts, which writes through it at once.
  int* counter = nullptr;
  Routine Seconds(float s, int mark) {
    co_await WaitForSeconds(s);
    marks.push_back(mark);
  }
  Routine Realtime(float s, int mark) {
    co_await WaitForSecondsRealtime(s);
    marks.push_back(mark);
  }
  Routine Frames() {
    marks.push_back(Time::frameCount());
    co_await NextFrame{};
    marks.push_back(Time::frameCount());
    co_await NextFrame{};
    marks.push_back(Time::frameCount());
  }
  Routine Inner() {
    co_await WaitForSeconds(0.1f);
    marks.push_back(1);
  }
  Routine Outer() {
    co_await Inner();
    marks.push_back(2);
  }
  // Has no exit of its own, so it goes on until the scheduler drops it, and each further resume
  // shows in the count.
  Routine Forever() {
    for (;;) {
      ++*counter;
      co_await NextFrame{};
    }
  }
};

class Routines : public EngineTest {
 protected:
  void TearDown() override {
    Time::SetTimeScale(1);
    EngineTest::TearDown();
  }
  Host* MakeHost() { return GameObject::Create("host")->AddComponent<Host>(); }
};

TEST_F(Routines, ScaledAndRealWaitsUnderTimeScales) {
  struct Case {
    float scale;
    int scaledFrames;  // frames until a 1 s scaled wait ends (-1: never within 200)
  };
  // Game time per frame is the scale times 1/60 s: at 0.5 a 1 s wait needs 120 frames, and at 0
  // game time stands still, so the wait outlasts the 200 frames.
  for (Case c : {Case{1, 60}, Case{0.5f, 120}, Case{0, -1}}) {
    SCOPED_TRACE(c.scale);
    Engine::Reset();
    Host* h = MakeHost();
    Time::SetTimeScale(c.scale);
    h->StartCoroutine(h->Seconds(1, 1));
    h->StartCoroutine(h->Realtime(1, 2));
    int scaledAt = -1, realAt = -1;
    for (int f = 1; f <= 200; ++f) {
      Frames(1);
      for (int m : h->marks) {
        if (m == 1 && scaledAt < 0) scaledAt = f;
        if (m == 2 && realAt < 0) realAt = f;
      }
    }
    EXPECT_EQ(scaledAt, c.scaledFrames);
    EXPECT_EQ(realAt, 60) << "real time runs whatever the scale";
    Time::SetTimeScale(1);
  }
}

TEST_F(Routines, NextFrameResumesOncePerFrame) {
  Host* h = MakeHost();
  Frames(1);
  h->StartCoroutine(h->Frames());
  Frames(2);
  // The first mark, 1, comes from the start itself, after one frame has run; the two frames that
  // follow add 2 and 3.
  EXPECT_EQ(h->marks, (std::vector<int>{1, 2, 3}));
}

TEST_F(Routines, AwaitingARoutineResumesTheCallerWhenItEnds) {
  Host* h = MakeHost();
  h->StartCoroutine(h->Outer());
  // Inner's 0.1 s is six frames: five are too few, and seven leave one to spare for rounding. The
  // 1 before the 2 shows that Outer went on after Inner ended.
  Frames(5);
  EXPECT_TRUE(h->marks.empty());
  Frames(2);
  EXPECT_EQ(h->marks, (std::vector<int>{1, 2}));
}

TEST_F(Routines, HidingOrDestroyingTheObjectStopsItsRoutinesForGood) {
  int count = 0;
  Host* h = MakeHost();
  h->counter = &count;
  h->StartCoroutine(h->Forever());
  Frames(3);
  EXPECT_EQ(count, 4);
  h->gameObject()->SetActive(false);
  h->gameObject()->SetActive(true);
  Frames(3);
  EXPECT_EQ(count, 4) << "a hidden object's routine is never resumed, even after it is shown";

  h->StartCoroutine(h->Forever());
  EXPECT_EQ(count, 5);
  Destroy(h->gameObject());
  Frames(3);
  EXPECT_EQ(count, 6) << "resumed once more in the frame that ends with the destroy";
  EXPECT_EQ(RoutineScheduler::WaitingCount(), 0u);
}

TEST_F(Routines, ARoutineThatHidesItsOwnObjectEndsAtItsNextWait) {
  struct SelfHider : Component {
    int after = 0;
    Routine Run() {
      gameObject()->SetActive(false);
      ++after;  // the current step still finishes
      co_await NextFrame{};
      ++after;
    }
  };
  auto* s = GameObject::Create("self")->AddComponent<SelfHider>();
  s->StartCoroutine(s->Run());
  Frames(3);
  EXPECT_EQ(s->after, 1);
}

TEST_F(Routines, StartingOnAnInactiveObjectDoesNothing) {
  Host* h = MakeHost();
  h->gameObject()->SetActive(false);
  // The handle tests false when nothing was started; even a zero wait must leave no mark once the
  // object is shown again.
  EXPECT_FALSE(h->StartCoroutine(h->Seconds(0, 1)));
  h->gameObject()->SetActive(true);
  Frames(2);
  EXPECT_TRUE(h->marks.empty());
}

TEST_F(Routines, StopCoroutineEndsOneRoutine) {
  Host* h = MakeHost();
  RoutineHandle first = h->StartCoroutine(h->Seconds(0.1f, 1));
  h->StartCoroutine(h->Seconds(0.1f, 2));
  h->StopCoroutine(first);
  Frames(10);
  EXPECT_EQ(h->marks, (std::vector<int>{2}));
}

// Stopped timed waits stay listed for a while (until their time is up, or until stopped ones are
// half the list); routines started meanwhile must neither be woken in their place nor lose order.
TEST_F(Routines, StoppedTimedWaitsNeverWakeAndTheOthersKeepTheirOrder) {
  struct Case {
    std::vector<int> stopped;
    std::vector<int> marks;
  };
  // One stopped wait of six is below half the list, three are exactly half. The 0.2 s waits begin
  // after 30 frames and end near 0.7 s, ahead of the older ones at 1 s, hence 10, 11, 12 first.
  for (const Case& c : {Case{{1}, {10, 11, 12, 0, 2, 3, 4, 5}}, Case{{1, 3, 5}, {10, 11, 12, 0, 2, 4}}}) {
    SCOPED_TRACE(c.stopped.size());
    Engine::Reset();
    Host* h = MakeHost();
    std::vector<RoutineHandle> waits;
    for (int i = 0; i < 6; ++i) waits.push_back(h->StartCoroutine(h->Seconds(1, i)));
    for (int i : c.stopped) h->StopCoroutine(waits[i]);
    Frames(30);
    for (int i = 0; i < 3; ++i) h->StartCoroutine(h->Seconds(0.2f, 10 + i));
    Frames(60);
    EXPECT_EQ(h->marks, c.marks);
    EXPECT_EQ(RoutineScheduler::WaitingCount(), 0u);
  }
}

TEST_F(Routines, SceneLoadHappensAtTheEndOfTheFrame) {
  std::vector<std::string> loaded;
  SceneManager::SetLoader([&](const std::string& name, Scene&) {
    loaded.push_back(name);
    GameObject::Create("from_" + name);
    return true;
  });
  SceneManager::SetBuildOrder({"Main", "Level1"});
  GameObject* keep = GameObject::Create("keep");
  DontDestroyOnLoad(keep);
  Ref<GameObject> old = GameObject::Create("old");

  struct Loader : Component {
    bool sawOldAfterRequest = false;
    void Update() override {
      if (Time::frameCount() == 1) {
        // Index 1 in the build order is Level1. The request comes from inside an Update, and the
        // old scene's objects are still found right after it.
        SceneManager::LoadScene(1);
        sawOldAfterRequest = GameObject::Find("old") != nullptr;
      }
    }
  };
  auto* l = keep->AddComponent<Loader>();
  Frames(1);
  EXPECT_TRUE(l->sawOldAfterRequest);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Level1"}));
  EXPECT_FALSE(old);
  EXPECT_NE(GameObject::Find("from_Level1"), nullptr);
  EXPECT_EQ(GameObject::Find("keep"), keep);
  EXPECT_EQ(Scene::Current().name(), "Level1");
  EXPECT_EQ(Scene::Current().buildIndex(), 1);
}

TEST_F(Routines, AsyncLoadReportsProgressAndWaitsForActivation) {
  int loads = 0;
  SceneManager::SetLoader([&](const std::string&, Scene&) { return ++loads, true; });
  auto op = SceneManager::LoadSceneAsync("Main");
  op->allowSceneActivation = false;
  float last = -1;
  for (int i = 0; i < 5; ++i) {
    Frames(1);
    EXPECT_GE(op->progress, last);
    last = op->progress;
  }
  // Progress stops at 0.9 while activation is held back, and the loader has not been called; it
  // runs in the frame after permission is given.
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_EQ(loads, 0);
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(loads, 1);
}

}  // namespace
