/*
 * Checks that a rule attached to a component's field list is applied by the content checker and
 * does not stop the loader. The test puts bad counts into a template and two scenes in a temporary
 * assets folder and compares the checker's complete list. It then loads one of the faulty scenes,
 * which must succeed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "support/EngineTest.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// A component whose rule wants a positive count.
struct Counted : Component {
  int count = 1;
  // Adds only the bare fault. The checker puts file, object path and type in front, so -2 on Jar
  // reads "assets/scenes/Room.json: Shelf/Jar: RuleCounted: count is -2".
  static void Check(const Counted& c, std::vector<std::string>& faults) {
    if (c.count <= 0) faults.push_back("count is " + std::to_string(c.count));
  }
  static void Fields(FieldList<Counted, Component>& f) { f.Add("count", &Counted::count).Rule<&Counted::Check>(); }
};
const RegisterComponent<Counted> registered("RuleCounted");

class ContentRuleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    assets_ = fs::temp_directory_path() / ("qv-rules-" + std::to_string(getpid())) / "assets";
    fs::create_directories(assets_ / "scenes");
    fs::create_directories(assets_ / "templates");
    Write("scenes/build.json", R"({"scenes": []})");
  }
  void TearDown() override {
    EngineTest::TearDown();
    // The parent is the folder named after the process, so nothing stays behind.
    fs::remove_all(assets_.parent_path());
  }
  void Write(const std::string& relative, const std::string& text) { std::ofstream(assets_ / relative) << text; }

  fs::path assets_;
};

TEST_F(ContentRuleTest, TheCheckerAppliesComponentRulesToTemplatesAndScenesThatLoad) {
  Write("templates/box.json", R"({"children": [{"name": "Lid", "components": [{"type": "RuleCounted", "count": 0}]}]})");
  Write("scenes/Room.json", R"({"objects": [
    {"name": "Shelf", "children": [{"name": "Jar", "components": [{"type": "RuleCounted", "count": -2}]}]},
    {"name": "Fine", "components": [{"type": "RuleCounted"}]}]})");
  // The unknown "size" keeps this scene from loading, and rules run only on what loads, so its
  // count of 0 is not reported.
  Write("scenes/Broken.json", R"({"objects": [{"name": "Jar", "components": [{"type": "RuleCounted", "count": 0, "size": 1}]}]})");
  EXPECT_EQ(CheckAllContent(assets_.string()),
            (std::vector<std::string>{
                "assets/templates/box.json: box/Lid: RuleCounted: count is 0",
                "assets/scenes/Broken.json: Jar: RuleCounted.size: unknown field",
                "assets/scenes/Room.json: Shelf/Jar: RuleCounted: count is -2",
            }));

  // A rule speaks to the checker only; the game loads what the rule finds fault with.
  InstallContentLoader(assets_.string());
  EXPECT_TRUE(SceneManager::LoadNow("Room"));
}

}  // namespace
}  // namespace qv
