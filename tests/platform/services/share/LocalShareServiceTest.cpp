/*
 * Checks sharing on a machine without a share sheet: a screenshot goes through the renderer into
 * the data folder, and Share copies the text to the clipboard and opens a panel with the heading,
 * the text and the state of the screenshot. The fixture points the data folder at a temporary
 * place and installs real font metrics, because the panel breaks its lines by measured width. The
 * helpers split a label into lines, join them again and measure each one against the label's
 * rectangle.
 */
#include "platform/services/share/LocalShareService.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/services/share/ShareClipboard.h"
#include "platform/services/share/SharePanel.h"
#include "platform/sdl/TtfTextMetrics.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextMetrics.h"
#include "support/EngineTest.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Writes a stand-in picture where the capture is asked for.
class FileRenderer final : public Renderer {
 public:
  void BeginFrame(const CameraView&, Color) override {}
  void DrawSprite(const SpriteDraw&) override {}
  void DrawParticles(const ParticleSystem&) override {}
  void Prepare(const Sprite&, float) override {}
  void EndFrame() override {}
  // An ofstream creates no folders, so this returns true only when the folder in the path already
  // exists. That is how the capture test proves that the service makes the data folder first.
  bool CaptureToFile(const std::string& path) override {
    std::ofstream(path) << "png";
    return fs::exists(path);
  }
};

std::vector<std::string> Lines(const std::string& text) {
  // Begins with one empty line, so an empty text counts as one line and a closing newline adds an
  // empty last one: "a\nb\n" gives "a", "b" and "".
  std::vector<std::string> lines{""};
  for (char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back().push_back(c);
    }
  }
  return lines;
}

// Undoes wrapping that put a newline in place of a space: "Pick\none" becomes "Pick one". A break
// inside a word would leave an extra space here and fail the comparison.
std::string Unwrapped(const std::string& text) {
  std::string joined;
  for (const std::string& line : Lines(text)) joined += (joined.empty() ? "" : " ") + line;
  return joined;
}

// Every line of the label's text fits its rectangle in the game's font.
void ExpectFits(const Label& label) {
  const float width = RectTransform::RectOf(*label.gameObject()).width;
  for (const std::string& line : Lines(label.text()))
    EXPECT_LE(TextMetrics::Get().Width(line, label.fontSize()), width) << line;
}

class LocalShareServiceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Removes leftovers, so each test starts without a data folder. The slash added below is
    // needed because file names are simply appended to DataFolder().
    fs::remove_all(folder_);
    SetDataFolder(folder_.string() + "/");
    ShareClipboard::Install(nullptr);
    TextMetrics::Install(std::make_unique<TtfTextMetrics>());
  }
  void TearDown() override {
    EngineTest::TearDown();
    TextMetrics::Install(nullptr);
    // The renderer lives on the stack of the test body, which has ended by now, so the pointer to
    // it must not stay in the render system.
    RenderSystem::Get().SetRenderer(nullptr);
    SetDataFolder("");
    fs::remove_all(folder_);
  }

  fs::path folder_ = fs::temp_directory_path() / ("share-" + std::to_string(::getpid()));
  LocalShareService service_;
};

TEST_F(LocalShareServiceTest, CaptureWritesTheRenderersFrameIntoTheDataFolder) {
  {
    LogCapture log;
    EXPECT_FALSE(service_.CaptureScreenshot("screenshot.png"));  // headless: no screen
    EXPECT_TRUE(log.Contains("Share: no screen to capture"));
  }
  FileRenderer renderer;
  RenderSystem::Get().SetRenderer(&renderer);
  EXPECT_TRUE(service_.CaptureScreenshot("screenshot.png"));  // the folder did not exist yet
  EXPECT_TRUE(fs::exists(folder_ / "screenshot.png"));
}

TEST_F(LocalShareServiceTest, ShareCopiesTheTextAndShowsThePanelUnderTheChooserTitle) {
  InstallContentLoader();
  const std::string file = DataFolder() + "screenshot.png";
  struct Case {
    bool fileWritten;
    std::string line;
  };
  // The order of the rounds matters: the first needs the file to be missing, and the second writes
  // it and leaves it there. Share gets the same arguments both times, so only the file on disk
  // changes the panel's line.
  for (const Case& c : {Case{false, "No screenshot"}, Case{true, "Screenshot saved to <data>/screenshot.png"}}) {
    SCOPED_TRACE(c.line);
    if (c.fileWritten) {
      fs::create_directories(folder_);
      std::ofstream(file) << "png";
    }
    service_.Share({"ACTION_SEND", "file://" + file, "image/png", "My Best Score| 12", "subject"}, "Pick one");
    EXPECT_EQ(ShareClipboard::Get().Text(), "My Best Score| 12");
    SharePanel* panel = SharePanel::Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->heading->text(), "Pick one");
    EXPECT_EQ(panel->message->text(), "My Best Score| 12");
    // The label may have been wrapped to its width, so the lines are joined before comparing. The
    // panel shows the literal <data> in place of the real folder path.
    EXPECT_EQ(Unwrapped(panel->screenshot->text()), c.line);
    ExpectFits(*panel->screenshot);
    panel->OnClick_Close();
    // The closed panel is gone after one step, so the next round cannot pick up the old one
    // through Open().
    Engine::Step(1 / 60.f);
    EXPECT_EQ(FindObjectOfType<SharePanel>(), nullptr);
  }
}

TEST_F(LocalShareServiceTest, TheSharedTextIsBrokenBetweenWordsToFitThePanelInTheGamesFont) {
  InstallContentLoader();
  const std::string text =
      "Join this exciting battle with me right now,my friends|Quorvex-Plumadon- |My Best Score| 4200 | download "
      "https://quorvex.example/download";
  service_.Share({"ACTION_SEND", "", "image/png", text, "subject"}, "Pick one");
  SharePanel* panel = SharePanel::Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(ShareClipboard::Get().Text(), text);  // the clipboard keeps it whole
  // At least three lines, which shows that the text really was too long for the panel and that the
  // two checks below test actual wrapping.
  EXPECT_GT(Lines(panel->message->text()).size(), 2u);
  EXPECT_EQ(Unwrapped(panel->message->text()), text);
  ExpectFits(*panel->message);
}

}  // namespace
}  // namespace qv
