#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "app/AutoplayRun.h"
#include "battle/FlightPaths.h"
#include "battle/SpawnChicken.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/headless/AudioRecorder.h"
#include "platform/services/Services.h"
#include "platform/services/ads/ScriptedVideoService.h"
#include "support/EngineTest.h"
#include "support/HeapInUse.h"
#include "support/TempStore.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr uint64_t kSeed = 11;

// Long sessions in one process: what a player who keeps the game open does to it. Under the
// sanitizer build the leak check runs when the process ends, after TearDown has ended every object,
// so anything still held by then is a real leak.
// They play on the silent sound device, as the program's own runs do: the tests' recorder keeps
// every call to read back.
class LongPlay : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    qv::InstallContentLoader();
    qv::InstallScriptedServices();
    qv::AudioBackend::Set(nullptr);
  }
  void TearDown() override {
    EngineTest::TearDown();
    qv::AudioBackend::Set(&qv::AudioRecorder::Instance());
  }

  void Record(const std::string& key, const std::string& figures) {
    RecordProperty(key, figures);
    std::cout << key << ": " << figures << "\n";
  }

  TempStore store_{"long-play"};
};

// The waypoint objects the endless scene's spawners build when their turn first shows (and keep for
// the rest of the run, the cleared turns staying in the scene, hidden): a holder per spawner and
// one point for each distinct point of its paths.
size_t WaypointsOfEveryTurn() {
  size_t count = 0;
  for (qv::GameObject* root : qv::Scene::Current().RootObjects()) {
    std::vector<FlightPaths*> builders;
    root->GetComponentsInChildren(builders, true);
    for (const FlightPaths* paths : builders) {
      const auto* spawner = paths->GetComponent<SpawnChicken>();
      if (!spawner) continue;
      std::set<std::pair<float, float>> points;
      for (int number = 1; number <= 7; ++number)
        if (paths->Builds(number) && spawner->PathNumber(number)->empty())
          for (qv::Vector2 p : paths->Points(number)) points.insert({p.x, p.y});
      count += 1 + points.size();
    }
  }
  return count;
}

std::string Kilobytes(size_t bytes) { return std::to_string((bytes + 512) / 1024); }

size_t Largest(const std::vector<size_t>& v, size_t from, size_t to) {
  return *std::max_element(v.begin() + from, v.begin() + to);
}

TEST_F(LongPlay, ThirtyMinutesOfEndlessKeepTheObjectsBoundedAndTheHeapFlat) {
  constexpr double kSeconds = 30 * 60;
  std::vector<size_t> objects, heap;  // one sample per minute, taken half way through it
  size_t atStart = 0, waypoints = 0, most = 0;
  const double start = qv::Time::realtimeAsDouble();
  double nextSample = start + 30;
  std::string error;
  const EndlessSession session = AutoplayRun(kSeed, kFrame).PlayEndlessFor(kSeconds, error, [&] {
    const size_t live = qv::Scene::Current().objectCount();
    if (atStart == 0) {  // before the first turn shows
      atStart = live;
      waypoints = WaypointsOfEveryTurn();
    }
    most = std::max(most, live);
    if (qv::Time::realtimeAsDouble() < nextSample) return;
    nextSample += 60;
    objects.push_back(live);
    heap.push_back(HeapInUse());
  });
  ASSERT_EQ(error, "");
  EXPECT_GE(session.seconds, kSeconds - 1);
  ASSERT_EQ(heap.size(), 30u);

  char line[200];
  std::snprintf(line, sizeof line, "%.0f s of game time, %d runs, %d revives, best wave %d, run clocks %d s",
                session.seconds, session.runs, session.revives, session.bestWave, session.runClock);
  Record("session", line);
  std::string objectFigures, heapFigures;
  for (size_t i = 0; i < heap.size(); ++i) {
    objectFigures += (i ? " " : "") + std::to_string(objects[i]);
    heapFigures += (i ? " " : "") + Kilobytes(heap[i]);
  }
  Record("live objects per minute", objectFigures + " (at start " + std::to_string(atStart) + ", waypoints of every turn " +
                                        std::to_string(waypoints) + ", most " + std::to_string(most) + ")");
  Record("heap in use per minute, KB", heapFigures);

  // The endless scene holds all its turns from the start, hidden, and gains the waypoints of each
  // turn as it shows. On top of that comes what flies: the largest turn's 18 chickens; the ship's
  // shots at their densest (gun style 2 at full power, five bullets every 0.045 s, about 1 s on
  // screen: 110); eggs and boss bullets (a boss volley of a dozen slow bullets each second, about
  // 3 s on screen: 40, and the formation's eggs: 10); the kills' coins, items and effects (a turn
  // shot down within a second: 18 times 3). About 230, rounded up to 250.
  const size_t bound = atStart + waypoints + 250;
  EXPECT_LT(most, bound);

  // A run's heap grows with the waypoints of the turns it has shown (a few hundred bytes each) and
  // falls back when the replay reloads the scene. The first third ends before the first run's last
  // turns, so a later run at its peak stands above the first third's largest sample by the
  // waypoints still to come then (some 1 500, half a megabyte) and what the allocator keeps from
  // the first run's peak: 20 % (1.3 MB here) covers that, while a leak per frame, per shot or per
  // spawned enemy adds more over twenty minutes and keeps growing from run to run.
  const size_t firstThird = Largest(heap, 0, 10);
  const size_t lastThird = Largest(heap, 20, 30);
  EXPECT_LE(lastThird, firstThird + firstThird / 5) << "first third's largest " << Kilobytes(firstThird)
                                                    << " KB, last third's " << Kilobytes(lastThird) << " KB";
}

TEST_F(LongPlay, TwoHundredSceneChangesInARowLeaveNothingBehind) {
  std::vector<std::string> scenes = {"Main", "Map_Level"};
  for (int level = 1; level <= 23; ++level) scenes.push_back("Level" + std::to_string(level));
  scenes.push_back("Endless");
  scenes.push_back("Loading");

  auto* videos = qv::ScriptedVideoService::Installed();
  std::vector<size_t> objects, heap;  // at the end of each full round of the scenes
  for (size_t change = 0; change < 200; ++change) {
    const std::string& name = scenes[change % scenes.size()];
    ASSERT_TRUE(qv::SceneManager::LoadNow(name)) << name;
    for (int frame = 0; frame < 30; ++frame) {
      if (videos && videos->videoOnScreen()) videos->Answer(qv::ShowResult::Finished);
      qv::Engine::Step(kFrame);
    }
    if ((change + 1) % scenes.size() != 0) continue;
    objects.push_back(qv::Scene::Current().objectCount());
    heap.push_back(HeapInUse());
  }
  ASSERT_EQ(heap.size(), 200 / scenes.size());

  std::string objectFigures, heapFigures;
  for (size_t i = 0; i < heap.size(); ++i) {
    objectFigures += (i ? " " : "") + std::to_string(objects[i]);
    heapFigures += (i ? " " : "") + Kilobytes(heap[i]);
  }
  Record("live objects per round", objectFigures);
  Record("heap in use per round, KB", heapFigures);

  for (size_t round = 1; round < objects.size(); ++round)
    EXPECT_EQ(objects[round], objects[0]) << "round " << round + 1;
  // The first round loads every template the scenes use, and they stay; after it the rounds are
  // the same work again.
  EXPECT_LE(Largest(heap, 1, heap.size()), heap[0] + heap[0] / 50);
}

}  // namespace
