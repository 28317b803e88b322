/*
 * Tests the sequencer that shows a level's turns one after another, and the content checker that
 * holds level files to the rules the sequencer needs. The first fixture builds three hidden turns
 * and drives them by setting spawnedAll by hand, then reads banners, wave number and victory from
 * the battle manager. The second writes a small valid level as JSON into a temporary assets
 * folder, changes one thing and compares the errors from CheckAllContent. Timing in the first half
 * matters: a turn appears three seconds after its announcement.
 */
#include "battle/LevelManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Label.h"
#include "shared/TrackingSceneController.h"
#include "support/EngineTest.h"
#include "support/TempStore.h"

using namespace qv;

namespace {

// The sequencer of three turns in a battle built in code: the manager with its banners and
// victory panel, the ship, and the hidden turn objects.
class LevelManagerTest : public EngineTest {
 protected:
  // The manager is activated before the sequencer, which reports its number of turns and its waves
  // to it. Both are filled in while inactive. One test calls this again for each of its cases, so
  // everything it creates has to be assigned anew here.
  void SetUp() override {
    EngineTest::SetUp();
    GameObject::Create("Tracking")->AddComponent<TrackingSceneController>()->gameState = GameState::AdventureScene;
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* managerObject = GameObject::Create("GameManager");
    managerObject->SetActive(false);
    gm = managerObject->AddComponent<GameManagerBehavior>();
    gm->scenesValue = 1;
    gm->waveLabel = Banner("WaveLabel", canvas);
    gm->waveMax = Banner("WaveMax", canvas);
    gm->finalwave = Banner("FinalWave", canvas);
    gm->panel_Victory = GameObject::Create("panel_Victory", canvas->transform());
    gm->panel_Victory->SetActive(false);
    managerObject->SetActive(true);
    // The ship is not wired into any field here; tests affect the clear through its active state
    // alone.
    ship = GameObject::Create("Player");

    GameObject* sequencer = GameObject::Create("LevelManager");
    sequencer->SetActive(false);
    levels = sequencer->AddComponent<LevelManager>();
    for (int k = 0; k < 3; ++k) {
      GameObject* turn = GameObject::Create("Turn" + std::to_string(k));
      turn->SetActive(false);
      levels->Level.emplace_back(turn);
    }
    sequencer->SetActive(true);
  }

  static Label* Banner(const char* name, GameObject* canvas) {
    GameObject* go = GameObject::Create(name, canvas->transform());
    go->SetActive(false);
    return go->AddComponent<Label>();
  }

  bool Shown(int turn) const { return levels->Level[turn]->activeSelf(); }
  // The wave banner as the player reads it: its text while it shows, or the final-wave banner.
  std::string BannerRead() const {
    // The final banner is looked at first, so it wins if both banners should show.
    if (gm->finalwave->gameObject()->activeSelf()) return "FINAL";
    return gm->waveLabel->gameObject()->activeSelf() ? gm->waveLabel->text() : "";
  }

  TempStore store_{"levels"};
  GameManagerBehavior* gm = nullptr;
  GameObject* ship = nullptr;
  LevelManager* levels = nullptr;
};

TEST_F(LevelManagerTest, ThreeTurnsShowOneAfterAnotherWithTheirBannersAndTheLastClearWins) {
  // After one frame the sequencer has passed on its three turns and announced the first, though
  // its object is still hidden.
  Seconds(1.0f / 60);
  EXPECT_EQ(gm->MaxWave(), 3);
  EXPECT_EQ(BannerRead(), "WAVE 1");
  EXPECT_EQ(gm->waveMax->text(), "/3");

  // Together with the first frame this makes about 2.97 seconds, just short of the three-second
  // wait; the next 0.1 carries it past.
  Seconds(2.95f);
  EXPECT_FALSE(Shown(0));
  Seconds(0.1f);
  EXPECT_TRUE(Shown(0));

  const char* banners[] = {"WAVE 2", "FINAL"};
  for (int turn = 0; turn < 2; ++turn) {
    SCOPED_TRACE(turn);
    // Setting the flag plays the part of the last spawner. No enemies exist and the ship is alive,
    // so the turn counts as cleared on the next frame.
    levels->spawnedAll = true;
    Seconds(1.0f / 60);
    // A count of 1 says that the clear has been taken. It holds through the wait, so one clear
    // raises the wave only once, and goes back to 0 when the next turn shows.
    EXPECT_EQ(levels->count, 1);
    EXPECT_EQ(BannerRead(), banners[turn]);
    Seconds(2.95f);
    // The cleared turn stays visible during the wait; old and new change places at its end.
    EXPECT_TRUE(Shown(turn));
    EXPECT_FALSE(Shown(turn + 1));
    Seconds(0.1f);
    EXPECT_FALSE(Shown(turn));
    EXPECT_TRUE(Shown(turn + 1));
    EXPECT_FALSE(levels->spawnedAll);
    EXPECT_EQ(levels->count, 0);
  }

  levels->spawnedAll = true;
  Seconds(1.0f / 60);
  // Wave 3 equals the maximum wave, which the manager takes as victory.
  EXPECT_EQ(gm->Wave(), 3);
  EXPECT_TRUE(gm->gameOver);
  Seconds(1.1f);
  EXPECT_TRUE(gm->panel_Victory->activeSelf());
  // After the win the sequencer rests: level_current stays at the last index, count stays at 1 and
  // the third turn is not hidden.
  Seconds(5);
  EXPECT_EQ(levels->level_current, 2);
  EXPECT_EQ(levels->count, 1);
  EXPECT_TRUE(Shown(2));
}

TEST_F(LevelManagerTest, ALiveEnemyOrBossOrADeadShipHoldsTheClear) {
  enum class Holder { Enemy, Boss, ShipGone, NotAllSpawned };
  for (Holder holder : {Holder::Enemy, Holder::Boss, Holder::ShipGone, Holder::NotAllSpawned}) {
    SCOPED_TRACE(static_cast<int>(holder));
    // A fresh battle for each holder, so that a wave raised in one case does not reach the next.
    SetUp();
    // This passes the opening three-second wait, so the first turn is showing and could be
    // cleared.
    Seconds(3.1f);
    GameObject* body = GameObject::Create("Body");
    body->SetTag(holder == Holder::Boss ? "boss" : "enemy");
    // In the two cases that are not about a body it is inactive, so it cannot be what holds the
    // clear. This also shows that an inactive object tagged "enemy" does not count.
    body->SetActive(holder == Holder::Enemy || holder == Holder::Boss);
    ship->SetActive(holder != Holder::ShipGone);
    levels->spawnedAll = holder != Holder::NotAllSpawned;
    Seconds(5);
    EXPECT_EQ(gm->Wave(), 0);
    EXPECT_EQ(levels->count, 0);

    // The enemy dies, the boss dies, the ship is revived, the last spawner signals.
    Destroy(body);
    // All obstacles are lifted whichever one was set, so the same two frames have to bring the
    // clear in every case.
    ship->SetActive(true);
    levels->spawnedAll = true;
    Seconds(2.0f / 60);
    EXPECT_EQ(gm->Wave(), 1);
  }
}

// What the content checker says of a level: a turn of two spawners, A on paths built from a curve
// and B, the last, on a path of points of its own; each case breaks one rule.
class LevelContentTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The process id keeps test runs side by side out of each other's files. The last folder is
    // named "assets" because the expected messages begin with that name.
    dir_ = std::filesystem::temp_directory_path() / ("qv-levels-" + std::to_string(::getpid())) / "assets";
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "templates");
    std::ofstream(dir_ / "scenes/build.json") << R"({"scenes": []})";
    // This template has no sprite, so at its parking place it counts as a bare point; red_hen has
    // one and takes up width. The cases about the screen edge depend on the difference.
    std::ofstream(dir_ / "templates/hen.json") << R"({"tag": "enemy", "components": [{"type": "MoveEnemy"}]})";
    std::ofstream(dir_ / "templates/red_hen.json") << R"({"tag": "enemy", "components": [
        {"type": "SpriteRenderer", "sprite": "chicken_red"}, {"type": "MoveEnemy"}]})";
  }
  void TearDown() override {
    EngineTest::TearDown();
    // The parent is removed, since the folder named after the process was created along with
    // "assets".
    std::filesystem::remove_all(dir_.parent_path());
  }

  // A level that keeps every rule, for tests to copy and alter. A starts at the default 0.5 s, so
  // its second enemy comes at 0.8 s; B's only enemy comes at 1.0 s, after all of A's, as the
  // turn's last spawner must.
  static json Level() {
    json spawnerA = {{"type", "SpawnChicken"},
                     {"waves", {{"enemyPrefab", {"$hen", "$hen"}}, {"numberWave", {1, 2}}}},
                     {"timeSpawn", 0.3},
                     {"ChickenHouse", "Turn/ChickenHouse"}};
    json spawnerB = {{"type", "SpawnChicken"},
                     {"waypoints", {"Turn/B/P0", "Turn/B/P1"}},
                     {"waves", {{"enemyPrefab", {"$hen"}}, {"numberWave", {1}}}},
                     {"timeBeginWaves", 1.0},
                     {"timeSpawn", 0.3},
                     {"lastSpawnChicken", true},
                     {"ChickenHouse", "Turn/ChickenHouse"}};
    // The member list holds 35 null entries; the checker looks at their number.
    json turn = {
        {"name", "Turn"},
        {"active", false},
        {"components",
         {{{"type", "ChickenControl"}, {"ChickenHouse", "Turn/ChickenHouse"}, {"chicken", json(std::vector<json>(35))}}}},
        {"children",
         {{{"name", "ChickenHouse"}},
          {{"name", "A"},
           {"components", {{{"type", "FlightPaths"}, {"curve", "arc"}, {"slots", {{0, 3}, {1, 3}}}}, spawnerA}}},
          {{"name", "B"},
           {"components", {spawnerB}},
           {"children", {{{"name", "P0"}}, {{"name", "P1"}, {"position", {0, 2}}}}}}}}};
    json manager = {{"name", "LevelManager"}, {"components", {{{"type", "LevelManager"}, {"Level", {"Turn"}}}}}};
    return {{"objects", {manager, turn}}};
  }

  // Each call overwrites the same scene file, so the checker sees only the level passed in.
  std::vector<std::string> Check(const json& level) {
    std::ofstream(dir_ / "scenes/Level.json") << level.dump();
    return CheckAllContent(dir_.string());
  }

  std::filesystem::path dir_;
};

TEST_F(LevelContentTest, TheCheckerHoldsTurnsToTheRulesTheirClearAndFlockRelyOn) {
  // The unchanged level has to pass without errors, or the cases below could not tie a message to
  // their change.
  EXPECT_EQ(Check(Level()), std::vector<std::string>{});

  // These helpers reach into Level by position: object 1 is the turn, its child 1 is A with
  // FlightPaths before the spawner, and child 2 is B. Reordering Level means changing them too.
  auto turn = [](json& l) -> json& { return l["objects"][1]; };
  auto a = [&](json& l) -> json& { return turn(l)["children"][1]["components"]; };
  auto b = [&](json& l) -> json& { return turn(l)["children"][2]["components"][0]; };
  struct Case {
    std::function<void(json&)> change;
    const char* says;
  };
  // Each case makes one kind of mistake and names part of the message it has to cause. In the
  // timing case, B moved to 0.5 s spawns before A's second enemy at 0.5 + 0.3 = 0.8 s.
  const Case cases[] = {
      {[&](json& l) { a(l)[1]["lastSpawnChicken"] = true; },
       "assets/scenes/Level.json: LevelManager: LevelManager: turn 0 Turn has 2 spawners marked lastSpawnChicken; "
       "a turn needs exactly one"},
      {[&](json& l) { b(l)["lastSpawnChicken"] = false; }, "turn 0 Turn has 0 spawners marked lastSpawnChicken"},
      {[&](json& l) { b(l)["timeBeginWaves"] = 0.5; },
       "Turn: A spawns its last enemy after the last spawner B (0.80 s against 0.50 s)"},
      {[&](json& l) { b(l)["waves"]["enemyPrefab"] = json::array(); }, "its last spawner B has no enemies"},
      {[&](json& l) { turn(l)["components"][0]["chicken"] = json(std::vector<json>(34)); },
       "Turn: ChickenControl: the member list \"chicken\" has 34 entries; the picker reads 35"},
      {[&](json& l) {
         // Seven slots give A more than enough paths, so that only the number of enemies is wrong:
         // 35 from A and 1 from B make 36 for 35 places.
         a(l)[0]["slots"] = json(std::vector<json>(7, {0, 3}));
         a(l)[1]["waves"] = {{"enemyPrefab", std::vector<std::string>(35, "$hen")}, {"numberWave", std::vector<int>(35, 1)}};
         // With no gap all of A's enemies come at 0.5 s. At 0.3 s apart the last would come at
         // 10.7 s, after B's, and break the timing rule as well.
         a(l)[1]["timeSpawn"] = 0;
       },
       "the flock's member list has 35 entries for the turn's 36 enemies"},
      {[&](json& l) { a(l)[1]["waves"]["numberWave"] = {1}; },
       "Turn/A: SpawnChicken: waves.numberWave has 1 entries for 2 enemies"},
      {[&](json& l) { b(l)["waypoints"] = {"Turn/B/P0"}; }, "Turn/B: SpawnChicken: path 1 has one point; a path needs two"},
      {[&](json& l) { a(l)[1]["waves"]["numberWave"] = {1, 5}; }, "enemy 1 takes path 5, which is empty"},
      {[&](json& l) { a(l)[1]["waves"]["numberWave"] = {1, 0}; },
       "enemy 1 keeps the path of its template hen, which has fewer than two points"},
      {[&](json& l) { a(l)[0]["curve"] = "zigzag"; }, "Turn/A: FlightPaths: no curve named \"zigzag\" in the library"},
      {[&](json& l) { a(l)[0]["entry"] = "top"; }, "entry \"top\" is neither \"left\" nor \"right\""},
      {[&](json& l) {
         // Hunting alone is allowed by itself; it clashes only with a flock that dives, so the
         // case needs both settings.
         turn(l)["components"][0]["checkHunt"] = true;
         a(l)[1]["huntAlone"] = true;
       },
       "Turn/A: SpawnChicken: enemy 0 hunts the ship alone in a turn whose flock dives (ChickenControl.checkHunt)"},
      {[&](json& l) {
         turn(l)["components"][0]["checkHunt"] = true;
         b(l)["loop"] = true;
       },
       "Turn/B: SpawnChicken: enemy 0 loops its path in a turn whose flock dives"},
      // The holder's sway (the game's own, up to 0.85 either way) carries the place past the edge.
      {[&](json& l) {
         // The controller on the holder brings in the sway. The template has no sprite, so the
         // range is -2.10 plus or minus 0.85, which is -2.95 to -1.25.
         turn(l)["children"][0]["components"] = {{{"type", "Animator"}, {"controller", "ChickenHouse"}}};
         a(l)[0]["slots"] = {{0, 3}, {-2.1, 3}};
       },
       "Turn/A: SpawnChicken: enemy 1 parks at (-2.10, 3.00); with its sprite and the sway of ChickenHouse it reaches "
       "x -2.95 to -1.25"},
      // Half of an 80-pixel sprite past a place 2.5 from the middle: past 2.81.
      {[&](json& l) {
         // Enemy 1 becomes the template with a sprite, and no sway is involved: half its width is
         // 0.4, so at 2.5 it covers 2.10 to 2.90.
         a(l)[1]["waves"]["enemyPrefab"] = {"$hen", "$red_hen"};
         a(l)[0]["slots"] = {{0, 3}, {2.5, 3}};
       },
       "enemy 1 parks at (2.50, 3.00); with its sprite and the sway of ChickenHouse it reaches x 2.10 to 2.90"},
      {[&](json& l) { turn(l)["children"][2]["children"][1]["position"] = {0, 5.2}; },
       "Turn/B: SpawnChicken: enemy 0 parks at (0.00, 5.20)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    json level = Level();
    c.change(level);
    std::vector<std::string> errors = Check(level);
    // The message only has to be among the errors, as one change may break further rules.
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                            [&](const std::string& e) { return e.find(c.says) != std::string::npos; }))
        << testing::PrintToString(errors);
  }
}

// What the formation and dive rules leave alone: lone hunters and loopers of a flock that does not
// dive, and enemies that never park (loopers, lone hunters) however far out their path ends.
TEST_F(LevelContentTest, TheFormationRulesSpareWhoNeverParksAndHuntersOfAFlockThatDoesNotDive) {
  auto a = [](json& l) -> json& { return l["objects"][1]["children"][1]["components"]; };
  // The last change parks an enemy at 2.8, just inside the 2.81 edge, and passes because its
  // template adds no width.
  const std::function<void(json&)> changes[] = {
      [&](json& l) { a(l)[1]["huntAlone"] = true; },
      [&](json& l) {
        a(l)[1]["huntAlone"] = true;
        a(l)[0]["slots"] = {{0, 3}, {2.7, 3}};
      },
      [&](json& l) {
        a(l)[1]["loop"] = true;
        a(l)[0]["slots"] = {{0, 3}, {-2.7, 3}};
      },
      [&](json& l) { a(l)[0]["slots"] = {{0, 3}, {2.8, 3}}; },  // a template without a sprite: its place is all of it
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    json level = Level();
    changes[i](level);
    // The whole list has to be empty, so a change that set off any other rule would fail too.
    EXPECT_EQ(Check(level), std::vector<std::string>{});
  }
}

}  // namespace
