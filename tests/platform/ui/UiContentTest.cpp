/*
 * Loads menu scenes from JSON text and checks that the objects built from them work as if made in
 * code. Each test writes its scene into a temporary asset folder, points the content loader at
 * that folder and loads the scene by name. Taps then go through scripted input to a button, whose
 * handler is looked up by name on a component defined here. A second scene names a handler that
 * does not exist, and the load has to fail with a message.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiFixture.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

struct VictoryPanel : Component {
  int replays = 0;
  void OnClick_Replay() { ++replays; }
  static void Fields(FieldList<VictoryPanel, Component>& f) { f.Handler<&VictoryPanel::OnClick_Replay>("OnClick_Replay"); }
};
// The name has to match the "type" written in MenuScene, or the scene cannot find the component.
const RegisterComponent<VictoryPanel> registered("UiContentTest.VictoryPanel");

// A menu scene as content writes it: a panel with a replay button and its caption, and a map that
// scrolls.
std::string MenuScene(const char* handler) {
  return std::string(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "UiContentTest.VictoryPanel"}], "children": [
      {"name": "Replay", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [400, 120]},
        {"type": "Image", "color": "#ffcc00"},
        {"type": "Button", "onClick": [{"target": "Canvas/Panel", "handler": ")") + handler + R"("}]}],
       "children": [{"name": "Text", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         {"type": "Label", "text": "REPLAY", "fontSize": 48, "alignment": 4}]}]}]},
    {"name": "Map", "position": [0, 400], "components": [
      {"type": "RectTransform", "sizeDelta": [600, 600]},
      {"type": "Image"},
      {"type": "ScrollView", "content": "Canvas/Map/Content", "inertia": false}], "children": [
      {"name": "Content", "components": [{"type": "RectTransform", "sizeDelta": [600, 2600]}]}]}]}]})";
}

class UiContentTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The process id keeps test programs running at the same time out of each other's folders.
    assets_ = fs::temp_directory_path() / ("qv-ui-content-" + std::to_string(getpid())) / "assets";
    fs::create_directories(assets_ / "scenes");
    fs::create_directories(assets_ / "templates");
    std::ofstream(assets_ / "scenes/build.json") << R"({"scenes": []})";
  }
  void TearDown() override {
    UiTest::TearDown();
    fs::remove_all(assets_.parent_path());
  }
  bool Load(const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loader reads it.
    std::ofstream(assets_ / "scenes/Menu.json") << text;
    InstallContentLoader(assets_.string());
    return SceneManager::LoadNow("Menu");
  }

  fs::path assets_;
};

TEST_F(UiContentTest, ContentBuildsWorkingButtonsLabelsAndScrollViews) {
  ASSERT_TRUE(Load(MenuScene("OnClick_Replay")));
  auto* panel = GameObject::Find("Canvas/Panel")->GetComponent<VictoryPanel>();
  EXPECT_EQ(GameObject::Find("Canvas/Panel/Replay/Text")->GetComponent<Label>()->text(), "REPLAY");

  // The button is 400 × 120 around (0, −300), so it covers y from −360 to −240: this tap is inside
  // and the one at −380 misses by 20.
  Tap({150, -300});
  EXPECT_EQ(panel->replays, 1);
  Tap({150, -380});
  EXPECT_EQ(panel->replays, 1) << "below the button";

  auto* map = GameObject::Find("Canvas/Map")->GetComponent<ScrollView>();
  // The content is 2600 high in a window of 600, which leaves 2000 to scroll: 1000 either way from
  // the centre.
  map->SetVerticalNormalizedPosition(1);
  EXPECT_FLOAT_EQ(map->content->anchoredPosition().y, -1000);
}

TEST_F(UiContentTest, AClickHandlerNoComponentOffersIsALoadError) {
  LogCapture log;
  EXPECT_FALSE(Load(MenuScene("OnClick_Replya")));
  EXPECT_TRUE(log.Contains("no component of Panel has a click handler \"OnClick_Replya\"")) << log.Lines().size();
}

}  // namespace
}  // namespace qv::test
