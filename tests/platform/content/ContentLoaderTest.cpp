/*
 * Runs the content loader end to end: each test writes small JSON scenes and templates into a
 * temporary assets folder, loads them, and looks at the objects, the logged errors or the
 * checker's list. Components registered here take the place of game components, and the probe's
 * Awake adds a line to a shared list that shows when hooks ran and what they saw. The folder must
 * be complete before a load, which installs the loader on it and then asks SceneManager for a
 * scene by name. Faulty content goes through both the loader and CheckAllContent, which must
 * report the same faults.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "support/EngineTest.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The list is built on first use, so it exists whatever the order in which static objects are set
// up. All tests share it, which is why SetUp and every round of the bad cases clear it.
std::vector<std::string>& Hooks() {
  static std::vector<std::string> hooks;
  return hooks;
}

// Has no fields: it serves as the target of a typed component reference, and lets a case point
// such a reference at an object that lacks it.
struct Marker : Component {};
// Registers at start-up, before any test runs. The JSON "type" is this string, not the name of the
// C++ struct.
const RegisterComponent<Marker> markerRegistered("ContentMarker");

// Records in Awake what it sees then, so a test can tell that hooks ran after every field was read.
struct Probe : Component {
  // The default can be seen from outside: an entry that gives no speed, such as "Later" in the
  // first test, must read 1 after loading.
  int speed = 1;
  float rate = 0;
  std::string text;
  // Written in JSON as a path from the root of the scene or template, for example "Flock/c1".
  Ref<GameObject> target;
  // Also written as an object's path, but resolved to the component of this type on that object:
  // "Flock/c1/Gun" gives the Probe on Gun.
  Ref<Probe> other;
  // Has the same C++ type as target. The "$" in front of the value is what makes the loader look
  // for a template instead of an object in the file.
  Ref<GameObject> prefab;
  Ref<Marker> marker;
  // Each entry of the list is a reference of its own, so one list may mix nested and root objects.
  std::vector<Ref<GameObject>> points;

  // GameObject::Find sees active objects only, so "finds Later=yes" from an object that stands
  // earlier in the file proves that the whole scene was built and active before the first Awake.
  void Awake() override {
    Hooks().push_back(gameObject()->Path() + " speed=" + std::to_string(speed) +
                      " target=" + (target ? target->Path() : "null") +
                      " finds Later=" + (GameObject::Find("Later") ? "yes" : "no"));
  }
  // These strings are the keys the loader accepts for this type. A key that is not added here,
  // such as "sped", is refused as an unknown field.
  static void Fields(FieldList<Probe, Component>& f) {
    f.Add("speed", &Probe::speed)
        .Add("rate", &Probe::rate)
        .Add("text", &Probe::text)
        .Add("target", &Probe::target)
        .Add("other", &Probe::other)
        .Add("prefab", &Probe::prefab)
        .Add("marker", &Probe::marker)
        .Add("points", &Probe::points);
  }
};
const RegisterComponent<Probe> probeRegistered("ContentProbe");

// Cannot run without its target.
struct Needy : Component {
  Ref<GameObject> target;
  // Required turns a left-out target into the error "ContentNeedy.target: a reference is
  // required".
  static void Fields(FieldList<Needy, Component>& f) { f.Add("target", &Needy::target).Required(); }
};
const RegisterComponent<Needy> needyRegistered("ContentNeedy");

// A fresh assets folder per test, named "assets" so errors read as they do for the game's own.
class ContentLoaderTest : public EngineTest {
 protected:
  void SetUp() override {
    // The counter separates tests within one process and the process id separates test runs going
    // on at the same time, so no two tests write to the same folder.
    static int counter = 0;
    root_ = fs::temp_directory_path() / ("qv-content-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    assets_ = root_ / "assets";
    fs::create_directories(assets_ / "scenes");
    fs::create_directories(assets_ / "templates");
    // An empty build list is enough for tests that load by name. Writing the file again replaces
    // it, as the build order test does.
    Write("scenes/build.json", R"({"scenes": []})");
    EngineTest::SetUp();
    Hooks().clear();
  }
  // Goes in the reverse order of SetUp: the engine first, then the files. Removing root_ takes the
  // numbered folder along with the assets inside it.
  void TearDown() override {
    EngineTest::TearDown();
    fs::remove_all(root_);
  }

  // Binary mode keeps the bytes as given. The stream is a temporary, so the file is closed when
  // the statement ends and a load right after it reads the full text. The folder must exist
  // already, because a stream that cannot open drops the text silently.
  void Write(const std::string& relative, const std::string& text) {
    std::ofstream(assets_ / relative, std::ios::binary) << text;
  }
  void WriteAll(const std::map<std::string, std::string>& files) {
    for (const auto& [relative, text] : files) Write(relative, text);
  }
  // Installs the loader on every call, so a test may load several scenes in a row or rewrite files
  // in between. The bare name "Level" stands for scenes/Level.json.
  bool Load(const std::string& scene) {
    InstallContentLoader(assets_.string());
    return SceneManager::LoadNow(scene);
  }
  // Null means either that no active object has this path or that the object has no Probe; the
  // result alone does not tell which.
  static Probe* ProbeAt(std::string_view path) {
    GameObject* go = Scene::Current().Find(path);
    return go ? go->GetComponent<Probe>() : nullptr;
  }

  fs::path root_;
  fs::path assets_;
};

// The root points at its child and the child points back at the root. Paths inside a template
// start at the template's own name, so both references must be moved to the copy when it gets
// another name, such as c1.
const char* kChicken = R"({
  "name": "chicken", "tag": "enemy", "layer": 8, "position": [0, 4],
  "components": [{"type": "ContentProbe", "speed": 2, "target": "chicken/Gun", "prefab": "$egg"}],
  "children": [{"name": "Gun", "components": [{"type": "ContentProbe", "speed": 5, "other": "chicken"}]}]
})";
// The name is left out, since the root of a template is named after its file.
const char* kEgg = R"({"components": [{"type": "ContentMarker"}]})";

// Manager stands first in the file yet refers to Gun, c1 and Later below it, so references can be
// resolved only once all objects exist. In "set", the key "ContentProbe" means the component on
// the instance's root, and "Gun/ContentProbe" the one on its child.
TEST_F(ContentLoaderTest, SceneWithTemplateInstanceSetsFieldsAndReferencesBeforeHooksRun) {
  WriteAll({{"templates/chicken.json", kChicken},
            {"templates/egg.json", kEgg},
            {"scenes/Level.json", R"({"objects": [
    {"name": "Manager", "components": [{"type": "ContentProbe", "text": "hi", "speed": 7,
      "other": "Flock/c1/Gun", "target": "Later", "points": ["Flock/c1", "Later"], "prefab": "$chicken",
      "marker": "Later"}]},
    {"name": "Flock", "children": [
      {"template": "chicken", "name": "c1", "position": [1, 2],
       "set": {"ContentProbe": {"speed": 3}, "Gun/ContentProbe": {"rate": 0.5}}}]},
    {"name": "Later", "components": [{"type": "ContentMarker"}, {"type": "ContentProbe", "enabled": false}]}
  ]})"}});
  ASSERT_TRUE(Load("Level"));

  Probe* manager = ProbeAt("Manager");
  Probe* chicken = ProbeAt("Flock/c1");
  Probe* gun = ProbeAt("Flock/c1/Gun");
  GameObject* later = Scene::Current().Find("Later");
  GameObject* chickenTemplate = TemplateStore::Get().Find("chicken");
  // The checks below follow all five pointers, so the test has to stop here if one is null.
  ASSERT_TRUE(manager && chicken && gun && later && chickenTemplate);

  EXPECT_EQ(manager->text, "hi");
  EXPECT_EQ(manager->other.get(), gun) << "a component on an object further down the file";
  EXPECT_EQ(manager->target.get(), later);
  EXPECT_EQ(manager->marker.get(), later->GetComponent<Marker>());
  ASSERT_EQ(manager->points.size(), 2u);
  EXPECT_EQ(manager->points[0].get(), chicken->gameObject());
  EXPECT_EQ(manager->prefab.get(), chickenTemplate);

  // The instance: the template's values, the overrides on top, inner references into the copy.
  EXPECT_EQ(chicken->speed, 3);
  // The instance entry gives neither tag nor layer, so both come from the template.
  EXPECT_EQ(chicken->gameObject()->tag(), "enemy");
  EXPECT_EQ(chicken->gameObject()->layer(), 8);
  // The instance's [1, 2] replaces the template's [0, 4] and is not added to it. A list of two
  // numbers leaves z at 0.
  EXPECT_EQ(chicken->transform()->localPosition(), Vector3(1, 2, 0));
  EXPECT_EQ(chicken->target.get(), gun->gameObject());
  EXPECT_EQ(chicken->prefab.get(), TemplateStore::Get().Find("egg"));
  EXPECT_EQ(gun->speed, 5);
  // The template never sets rate on Gun, so the override replaces the default 0, while speed 5
  // from the template stays.
  EXPECT_FLOAT_EQ(gun->rate, 0.5f);
  EXPECT_EQ(gun->other.get(), chicken);
  // Being disabled does not hold back Awake: the list of hooks expected below still ends with a
  // line from Later.
  EXPECT_FALSE(later->GetComponent<Probe>()->enabled());
  EXPECT_EQ(chickenTemplate->GetComponent<Probe>()->speed, 2) << "overrides leave the template alone";

  // Hooks in file order, each seeing its fields and every object of the scene already active.
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"Manager speed=7 target=Later finds Later=yes",
                                               "Flock/c1 speed=3 target=Flock/c1/Gun finds Later=yes",
                                               "Flock/c1/Gun speed=5 target=null finds Later=yes",
                                               "Later speed=1 target=null finds Later=yes"}));

  // The dump writes references the way content does, but by their path in the scene: what the
  // template called "chicken/Gun" reads "Flock/c1/Gun" for this copy, and a template gets its "$"
  // back.
  json dump = DumpObject(chicken->gameObject());
  EXPECT_EQ(dump["tag"], "enemy");
  EXPECT_EQ(dump["components"][0]["type"], "ContentProbe");
  EXPECT_EQ(dump["components"][0]["speed"], 3);
  EXPECT_EQ(dump["components"][0]["target"], "Flock/c1/Gun");
  EXPECT_EQ(dump["components"][0]["prefab"], "$egg");
}

TEST_F(ContentLoaderTest, InstantiateOfALoadedTemplateCopiesFieldsAndRemapsInnerReferences) {
  WriteAll({{"templates/chicken.json", kChicken}, {"templates/egg.json", kEgg}});
  // No scene is needed: once the loader is installed, the store can load a template by name.
  InstallContentLoader(assets_.string());
  GameObject* tpl = TemplateStore::Get().Load("chicken");
  ASSERT_NE(tpl, nullptr);
  EXPECT_TRUE(Hooks().empty()) << "templates never run";
  EXPECT_EQ(tpl->transform()->localPosition(), Vector3(0, 4, 0));

  GameObject* copy = Instantiate(tpl);
  auto* probe = copy->GetComponent<Probe>();
  // Goes through the copy's own transform, so this is the copied Gun and not the template's.
  auto* gun = copy->transform()->Find("Gun")->gameObject()->GetComponent<Probe>();
  EXPECT_EQ(probe->speed, 2);
  EXPECT_EQ(probe->target.get(), gun->gameObject());
  EXPECT_EQ(gun->other.get(), probe);
  EXPECT_EQ(probe->prefab.get(), TemplateStore::Get().Find("egg")) << "a reference to another template stays";
  // One Awake each for chicken and Gun. The egg is only referred to, so no copy of it is made.
  EXPECT_EQ(Hooks().size(), 2u);
}

// Level2 adds Turn1 and patches four places in Battle. Between them the patches set a field,
// switch objects on and off, add a component and a child, and reach a nested component from the
// object above it.
TEST_F(ContentLoaderTest, LevelOnABaseScenePatchesTheBaseObjects) {
  WriteAll({{"scenes/Battle.json", R"({"objects": [
    {"name": "GameManager", "components": [{"type": "ContentProbe", "text": "base"}]},
    {"name": "Canvas", "children": [
      {"name": "WaveLabel", "components": [{"type": "ContentProbe", "text": "WAVE"}]},
      {"name": "Boss"}]},
    {"name": "Hidden", "active": false}
  ]})"},
            {"scenes/Level2.json", R"({"base": "Battle",
    "objects": [{"name": "Turn1", "components": [{"type": "ContentProbe", "target": "Canvas/WaveLabel"}]}],
    "patches": [
      {"path": "GameManager", "set": {"ContentProbe": {"speed": 2}}},
      {"path": "Canvas/Boss", "active": false, "children": [{"name": "Bar"}]},
      {"path": "Hidden", "active": true, "components": [{"type": "ContentProbe", "speed": 9}]},
      {"path": "Canvas", "set": {"WaveLabel/ContentProbe": {"other": "GameManager"}}}
    ]})"}});
  ASSERT_TRUE(Load("Level2"));

  std::vector<std::string> roots;
  for (GameObject* r : Scene::Current().RootObjects()) roots.push_back(r->name());
  // The base's root objects come first, in their own order, followed by those the level adds.
  EXPECT_EQ(roots, (std::vector<std::string>{"GameManager", "Canvas", "Hidden", "Turn1"}));
  EXPECT_EQ(ProbeAt("GameManager")->speed, 2);
  // A patch changes only the fields it names, so the text from the base is still there beside the
  // new speed.
  EXPECT_EQ(ProbeAt("GameManager")->text, "base");
  EXPECT_EQ(ProbeAt("Canvas/WaveLabel")->other.get(), ProbeAt("GameManager"));
  // Turn1 is written in Level2 and its target in Battle: paths are looked up in the two files'
  // objects taken together.
  EXPECT_EQ(ProbeAt("Turn1")->target.get(), Scene::Current().Find("Canvas/WaveLabel"));
  EXPECT_EQ(ProbeAt("Hidden")->speed, 9);
  // The scene's Find passes over inactive objects and Boss has just been switched off, so it is
  // reached through its active parent.
  GameObject* boss = Scene::Current().Find("Canvas")->transform()->Find("Boss")->gameObject();
  EXPECT_FALSE(boss->activeSelf());
  EXPECT_EQ(boss->transform()->Find("Bar")->gameObject()->name(), "Bar");

  // The loader installed by Load above still serves this call, so the base is read again without
  // the level's patches.
  ASSERT_TRUE(SceneManager::LoadNow("Battle"));
  EXPECT_EQ(ProbeAt("GameManager")->speed, 1) << "the base itself is unchanged";
  // Battle does hold Hidden, but inactive, and Find does not return inactive objects. Turn1 is
  // absent because it belongs to Level2.
  EXPECT_EQ(Scene::Current().Find("Hidden"), nullptr);
  EXPECT_EQ(Scene::Current().Find("Turn1"), nullptr);
}

// Each case: files, the scene to load, and fragments of the errors it must give.
struct BadCase {
  const char* label;
  // Keyed by path below the assets folder. The test loads the scene "Bad", so each case must bring
  // a scenes/Bad.json.
  std::map<std::string, std::string> files;
  // Each fragment is searched for inside a message, so the file may be left out of it. All of them
  // must turn up both in the log and in the checker's list.
  std::vector<std::string> errors;
};

// Opens all levels first and then closes them, since each object lies inside the one before.
// Nested(2) gives {"name": "n", "children": [{"name": "n"}]}.
std::string Nested(int levels) {
  std::string s = R"({"name": "n")";
  for (int i = 1; i < levels; ++i) s += R"(, "children": [{"name": "n")";
  for (int i = 1; i < levels; ++i) s += "}]";
  return s + "}";
}

// The path of the object at the given depth in Nested: NestedPath(3) is "n/n/n".
std::string NestedPath(int levels) {
  std::string path = "n";
  for (int i = 1; i < levels; ++i) path += "/n";
  return path;
}

const std::vector<BadCase> kBadCases = {
    {"unknown key", {{"scenes/Bad.json", R"({"objects": [{"name": "A", "colour": 1}]})"}},
     {"assets/scenes/Bad.json: A: unknown key \"colour\""}},
    {"unknown top-level key", {{"scenes/Bad.json", R"({"object": []})"}},
     {"assets/scenes/Bad.json: unknown key \"object\""}},
    {"unknown component type",
     {{"scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})"}},
     {"assets/scenes/Bad.json: A: components[0]: unknown component type \"Nope\""}},
    {"unknown field",
     {{"scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "ContentProbe", "sped": 2}]}]})"}},
     {"assets/scenes/Bad.json: A: ContentProbe.sped: unknown field"}},
    {"missing template",
     {{"scenes/Bad.json", R"({"objects": [{"name": "A", "children": [{"template": "ghost", "name": "B"}]}]})"}},
     {"assets/scenes/Bad.json: A/B: no template named \"ghost\""}},
    {"reference to nothing",
     {{"scenes/Bad.json",
       R"({"objects": [{"name": "A", "components": [{"type": "ContentProbe", "target": "Nowhere"}]}]})"}},
     {"assets/scenes/Bad.json: A: ContentProbe.target: the reference \"Nowhere\" names no object of this file"}},
    {"ambiguous reference",
     {{"scenes/Bad.json", R"({"objects": [{"name": "Twin"}, {"name": "Twin"},
        {"name": "A", "components": [{"type": "ContentProbe", "target": "Twin"}]}]})"}},
     {"A: ContentProbe.target: the reference \"Twin\" is ambiguous: 2 objects there are named \"Twin\""}},
    {"reference to a component the object lacks",
     {{"scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "ContentProbe", "marker": "A"}]}]})"}},
     {"A: ContentProbe.marker: the object A has no component of the field's type"}},
    {"value of the wrong type",
     {{"scenes/Bad.json", R"({"objects": [{"name": "Canvas", "children": [
        {"name": "WaveLabel", "components": [{"type": "ContentProbe", "text": 5}]}]}]})"}},
     {"assets/scenes/Bad.json: Canvas/WaveLabel: ContentProbe.text: expected a text"}},
    {"wrong type in the transform", {{"scenes/Bad.json", R"({"objects": [{"name": "A", "position": "up"}]})"}},
     {"assets/scenes/Bad.json: A: position: expected a list of 2 to 3 numbers"}},
    {"layer out of range", {{"scenes/Bad.json", R"({"objects": [{"name": "A", "layer": 32}]})"}},
     {"assets/scenes/Bad.json: A: layer: a layer is 0 to 31"}},
    {"bad JSON", {{"scenes/Bad.json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}"}},
     {"assets/scenes/Bad.json: bad JSON: parse error at line 2, column 16"}},
    {"top level not an object", {{"scenes/Bad.json", "[1, 2]"}},
     {"assets/scenes/Bad.json: a scene file holds a JSON object"}},
    {"absurd JSON nesting", {{"scenes/Bad.json", std::string(100000, '[')}},
     {"assets/scenes/Bad.json: nested more than 256 levels deep at line 1, column 257"}},
    {"absurd object nesting", {{"scenes/Bad.json", "{\"objects\": [" + Nested(70) + "]}"}},
     {"assets/scenes/Bad.json: " + NestedPath(65) + ": objects nested more than 64 levels deep"}},
    {"override of a component the instance lacks",
     {{"templates/egg.json", kEgg},
      {"scenes/Bad.json", R"({"objects": [{"template": "egg", "name": "e", "set": {"Shell/ContentMarker": {}}}]})"}},
     {"assets/scenes/Bad.json: e: set \"Shell/ContentMarker\": the path \"Shell\" names no object of this file"}},
    {"template with errors",
     {{"templates/broken.json", R"({"components": [{"type": "ContentProbe", "nope": 1}]})"},
      {"scenes/Bad.json", R"({"objects": [{"name": "A", "children": [{"template": "broken"}]}]})"}},
     {"assets/templates/broken.json: broken: ContentProbe.nope: unknown field",
      "assets/scenes/Bad.json: A/[0]: the template \"broken\" has errors"}},
    {"base scene with errors",
     {{"scenes/Base.json", R"({"objects": [{"name": "A", "tag": ""}]})"},
      {"scenes/Bad.json", R"({"base": "Base", "patches": [{"path": "A", "active": false}]})"}},
     {"assets/scenes/Base.json: A: tag: expected a non-empty text"}},
    {"scenes each other's base",
     {{"scenes/Other.json", R"({"base": "Bad"})"}, {"scenes/Bad.json", R"({"base": "Other"})"}},
     {"assets/scenes/Other.json: base: the scenes are each other's base: Bad > Other > Bad"}},
    {"patch of no object", {{"scenes/Bad.json", R"({"patches": [{"path": "Gone", "active": true}]})"}},
     {"assets/scenes/Bad.json: patches[0]: path: the path \"Gone\" names no object of this file"}},
    {"every error of the file",
     {{"scenes/Bad.json", R"({"objects": [
        {"name": "A", "components": [{"type": "ContentProbe", "speed": 1.5, "rate": "fast"}]},
        {"name": "B", "components": [{"type": "Nope"}]},
        {"components": []}]})"}},
     {"A: ContentProbe.speed: expected a whole number", "A: ContentProbe.rate: expected a number",
      "B: components[0]: unknown component type \"Nope\"", "[2]: an object entry needs a \"name\""}},
};

// All cases run inside one test, so the loop has to do by hand what the fixture does between
// tests.
TEST_F(ContentLoaderTest, BadContentIsRefusedWithErrorsNamingFileAndObjectAndLeavesNothing) {
  for (const BadCase& c : kBadCases) {
    SCOPED_TRACE(c.label);
    // Files of the last case must go: a leftover egg.json could satisfy a later case, and a
    // leftover broken file would add errors to the checker's list.
    fs::remove_all(assets_);
    fs::create_directories(assets_ / "scenes");
    fs::create_directories(assets_ / "templates");
    Write("scenes/build.json", R"({"scenes": []})");
    WriteAll(c.files);
    // Every round creates a new persistent Survivor, and the count of 1 below holds only if Reset
    // has removed the one from the round before.
    Engine::Reset();
    Hooks().clear();
    // Gives the failed load something it must keep, so the count below catches both a lost
    // persistent object and a half-built scene left behind.
    GameObject* survivor = GameObject::Create("Survivor");
    DontDestroyOnLoad(survivor);

    LogCapture log;
    EXPECT_FALSE(Load("Bad"));
    EXPECT_TRUE(log.Contains("Scene 'Bad' couldn't be loaded"));
    for (const auto& e : c.errors) EXPECT_TRUE(log.Contains(e)) << "missing error: " << e;
    EXPECT_EQ(Scene::Current().objectCount(), 1u) << "only the persistent object is left";
    EXPECT_TRUE(Hooks().empty());

    // The checker returns its messages instead of logging them. It reads the same files, so every
    // fragment must be part of one of its lines too.
    std::vector<std::string> checked = CheckAllContent(assets_.string());
    for (const auto& e : c.errors) {
      bool found = false;
      for (const auto& line : checked) found = found || line.find(e) != std::string::npos;
      EXPECT_TRUE(found) << "the checker misses: " << e;
    }
  }
}

TEST_F(ContentLoaderTest, MissingSceneFileIsAnError) {
  LogCapture log;
  EXPECT_FALSE(Load("Missing"));
  EXPECT_TRUE(log.Contains("assets/scenes/Missing.json: no such scene file"));
}

TEST_F(ContentLoaderTest, TemplateMadeFromItselfIsAnErrorButAReferenceToItselfIsNot) {
  // The child of a is made from b, and the root of b is made from a, so loading a comes back to a
  // while it is still being built. The error is put where the loop closes, in b.json, and the
  // scene that asked for a gets a second one.
  WriteAll({{"templates/a.json", R"({"children": [{"template": "b"}]})"},
            {"templates/b.json", R"({"template": "a"})"},
            {"templates/splitter.json", R"({"components": [{"type": "ContentProbe", "prefab": "$splitter"}]})"},
            {"scenes/Bad.json", R"({"objects": [{"template": "a", "name": "x"}]})"}});
  LogCapture log;
  EXPECT_FALSE(Load("Bad"));
  EXPECT_TRUE(log.Contains("assets/templates/b.json: b: the template \"a\" is made from itself: a > b > a"));
  EXPECT_TRUE(log.Contains("assets/scenes/Bad.json: x: the template \"a\" has errors"));
  // Neither template of the loop may stay in the store, where later code could copy it unfinished.
  EXPECT_EQ(TemplateStore::Get().Find("a"), nullptr);
  EXPECT_EQ(TemplateStore::Get().Find("b"), nullptr);

  // A reference only points at the template and makes no copy of it, so it can be resolved to the
  // very object that holds it.
  GameObject* splitter = TemplateStore::Get().Load("splitter");
  ASSERT_NE(splitter, nullptr);
  EXPECT_EQ(splitter->GetComponent<Probe>()->prefab.get(), splitter);
}

// A reference the component cannot run without is an error where it is left out, so the scene
// is refused before anything runs; a base may leave it to the scene built on it.
TEST_F(ContentLoaderTest, ALeftOutRequiredReferenceIsRefusedByTheLoaderAndTheChecker) {
  // Needy, Base and Left leave the target out, while Given takes it from its template and OnBase
  // from a patch. An object may name itself, as in given.json: the rule asks only that the
  // reference is there.
  WriteAll({{"templates/needy.json", R"({"components": [{"type": "ContentNeedy"}]})"},
            {"templates/given.json", R"({"components": [{"type": "ContentNeedy", "target": "given"}]})"},
            {"scenes/Base.json", R"({"objects": [{"name": "N", "components": [{"type": "ContentNeedy"}]}]})"},
            {"scenes/Left.json",
             R"({"objects": [{"name": "A", "children": [{"name": "N", "components": [{"type": "ContentNeedy"}]}]}]})"},
            {"scenes/FromTemplate.json", R"({"objects": [{"template": "needy"}]})"},
            {"scenes/OnBase.json",
             R"({"base": "Base", "patches": [{"path": "N", "set": {"ContentNeedy": {"target": "N"}}}]})"},
            {"scenes/Given.json", R"({"objects": [{"template": "given"}]})"}});
  const std::string left = "assets/scenes/Left.json: A/N: ContentNeedy.target: a reference is required";
  const std::string inTemplate = "assets/templates/needy.json: needy: ContentNeedy.target: a reference is required";
  {
    LogCapture log;
    EXPECT_FALSE(Load("Left"));
    EXPECT_TRUE(log.Contains(left));
    // The fault is reported against the template's file, where the reference is left out, and not
    // against the scene that uses it.
    EXPECT_FALSE(Load("FromTemplate"));
    EXPECT_TRUE(log.Contains(inTemplate));
    // Base has the same gap as Left, but the patch fills it before the finished scene is judged.
    EXPECT_TRUE(Load("OnBase"));
    EXPECT_TRUE(Load("Given"));
  }
  const std::vector<std::string> errors = CheckAllContent(assets_.string());
  // Compares whole lines, unlike the fragments of the bad cases, so file, path and wording must
  // all match.
  EXPECT_NE(std::find(errors.begin(), errors.end(), left), errors.end());
  EXPECT_NE(std::find(errors.begin(), errors.end(), inTemplate), errors.end());
}

// Eight templates of ten copies of the one before would make 10^8 objects from 3 KB: the loader
// stops at kMaxObjects with one error naming the chain of templates, and so does the checker.
TEST_F(ContentLoaderTest, TemplateExpansionIsBoundedWithAnErrorNamingTheChain) {
  // t1 is a root with ten plain children, 11 objects in all.
  std::string plain = R"({"children": [)";
  for (int i = 0; i < 10; ++i) plain += std::string(i ? "," : "") + R"({"name": "c"})";
  Write("templates/t1.json", plain + "]}");
  // Each template is one root plus ten copies of the one before: 111 objects for t2, 1111 for t3
  // and 11111 for t4. t5 would have 111111 and is the first to pass 100000.
  for (int t = 2; t <= 8; ++t) {
    std::string copies = R"({"children": [)";
    const std::string copy = R"({"template": "t)" + std::to_string(t - 1) + "\"}";
    for (int i = 0; i < 10; ++i) copies += std::string(i ? "," : "") + copy;
    Write("templates/t" + std::to_string(t) + ".json", copies + "]}");
  }
  // t4 holds 11 111 objects: ten copies in one scene are too many, nine are not.
  auto scene = [](int copies) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < copies; ++i) s += std::string(i ? "," : "") + R"({"template": "t4"})";
    return s + "]}";
  };
  // Ten copies of t4 make 111110 objects and are refused; nine make 99999 and just fit.
  WriteAll({{"scenes/Bomb.json", R"({"objects": [{"template": "t8"}]})"},
            {"scenes/Ten.json", scene(10)},
            {"scenes/Nine.json", scene(9)}});

  // Bomb asks for t8, which needs t7 and so on down, so the chain starts at t8. The error belongs
  // to t5.json, where one more copy of t4 goes over the bound.
  const std::string chain =
      "assets/templates/t5.json: t5/t4: more than 100000 objects in the templates together: t8 > t7 > t6 > t5 > t4 "
      "(a copy of \"t4\" holds 11111)";
  const std::string tooMany =
      "assets/scenes/Ten.json: t4: more than 100000 objects in the scene (a copy of \"t4\" holds 11111)";
  {
    LogCapture log;
    EXPECT_FALSE(Load("Bomb"));
    EXPECT_TRUE(log.Contains(chain)) << "the chain is named";
    EXPECT_TRUE(log.Contains("assets/scenes/Bomb.json: [0]: the template \"t8\" has errors"));
    // Must be counted before Ten is loaded, because that scene logs another message with the same
    // words.
    EXPECT_EQ(log.Count("more than 100000 objects"), 1) << "one error, not one per object";
    // t1 to t4 hold 11 + 111 + 1111 + 11111 = 12344 objects together, which fits below 20000. A t5
    // kept with even one copy of t4 would bring the total to 23456.
    EXPECT_LT(TemplateStore::Get().objectCount(), 20000u) << "the failed templates are dropped";
    EXPECT_FALSE(Load("Ten"));
    EXPECT_TRUE(log.Contains(tooMany));
    EXPECT_TRUE(Load("Nine"));
  }
  // Clears what the loads above left in the engine before the checker goes over the same files.
  Engine::Reset();
  // The checker loads the templates in name order, so t5 is the first to pass the bound.
  const std::vector<std::string> errors = CheckAllContent(assets_.string());
  // Here nothing above t5 has asked for it, so the chain starts at t5 itself.
  const std::string checkerChain =
      "assets/templates/t5.json: t5/t4: more than 100000 objects in the templates together: t5 > t4 "
      "(a copy of \"t4\" holds 11111)";
  EXPECT_NE(std::find(errors.begin(), errors.end(), checkerChain), errors.end());
  EXPECT_NE(std::find(errors.begin(), errors.end(), tooMany), errors.end());
}

TEST_F(ContentLoaderTest, CheckerReportsEveryFileAndTheBuildOrderSetsSceneIndexes) {
  WriteAll({{"scenes/build.json", R"({"scenes": ["Main", "Level1", "Level2"]})"},
            {"scenes/Main.json", R"({"objects": [{"name": "Menu"}]})"},
            {"scenes/Level1.json", R"({"objects": [{"template": "broken"}]})"},
            {"templates/broken.json", R"({"components": [{"type": "ContentProbe", "speed": "fast"}]})"},
            {"templates/unused.json", R"({"name": "other"})"}});
  std::vector<std::string> errors = CheckAllContent(assets_.string());
  // The whole list is compared, so the order counts: the build list, then the templates by name,
  // then the scenes. The template "unused" is reported although no scene uses it, and Main, which
  // has no fault, adds nothing.
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "assets/scenes/build.json: the scene \"Level2\" has no file assets/scenes/Level2.json",
                        "assets/templates/broken.json: broken: ContentProbe.speed: expected a whole number",
                        "assets/templates/unused.json: unused: name: the root of a template is named after its file: "
                        "\"unused\"",
                        "assets/scenes/Level1.json: [0]: the template \"broken\" has errors"}));
  EXPECT_EQ(Scene::Current().objectCount(), 0u) << "scenes are checked in a scratch world";
  EXPECT_TRUE(Hooks().empty());

  InstallContentLoader(assets_.string());
  // The count comes from build.json alone, so Level2 is included although its file does not exist.
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
  // The index is the place in the build list, counted from 0.
  EXPECT_EQ(SceneManager::BuildIndexOf("Level1"), 1);
  SceneManager::LoadScene(0);
  // LoadScene is given a frame to take effect before the scene is looked at, whereas LoadNow has
  // its result ready on return.
  Engine::Step(1.0f / 60);
  EXPECT_NE(Scene::Current().Find("Menu"), nullptr);
}

TEST_F(ContentLoaderTest, TheGameContentIsSound) {
  // Runs on the game's real assets folder. Each error becomes a failure of its own, so one run
  // lists them all.
  std::vector<std::string> errors = CheckAllContent(QV_ASSETS_DIR);
  for (const auto& e : errors) ADD_FAILURE() << e;
}

}  // namespace
}  // namespace qv
