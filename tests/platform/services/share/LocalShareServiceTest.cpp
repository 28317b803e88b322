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
  bool CaptureToFile(const std::string& path) override {
    std::ofstream(path) << "png";
    return fs::exists(path);
  }
};

class LocalShareServiceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fs::remove_all(folder_);
    SetDataFolder(folder_.string() + "/");
    ShareClipboard::Install(nullptr);
  }
  void TearDown() override {
    EngineTest::TearDown();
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
  for (const Case& c : {Case{false, "No screenshot"}, Case{true, "Screenshot saved to " + file}}) {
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
    EXPECT_EQ(panel->screenshot->text(), c.line);
    panel->OnClick_Close();
    Engine::Step(1 / 60.f);
    EXPECT_EQ(FindObjectOfType<SharePanel>(), nullptr);
  }
}

}  // namespace
}  // namespace qv
