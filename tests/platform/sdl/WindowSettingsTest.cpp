// The window remembered between games: its file, and a window opened from it that goes fullscreen
// and back.

#include "platform/sdl/WindowSettings.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/prefs/ReplaceFile.h"
#include "platform/sdl/SdlWindow.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own under the system's temporary directory, named by process id
// so that parallel runs don't share files. The fixture only removes it and never makes it, so a
// test that writes without Save has to create it first.
class WindowSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::remove_all(folder_); }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Contents() const {
    std::ifstream in(file_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Members are initialised in the order they are declared, and file_ is built from folder_, so
  // folder_ has to stay first.
  fs::path folder_ = fs::temp_directory_path() / ("window-settings-" + std::to_string(::getpid()));
  std::string file_ = (folder_ / "window.json").string();
};

TEST_F(WindowSettingsTest, TheWindowComesBackAsItWasLeft) {
  EXPECT_EQ(WindowSettings::Load(file_), WindowSettings{});  // the first game: the default window
  const WindowSettings left{700, 1100, true};
  std::string error;
  ASSERT_TRUE(left.Save(file_, error)) << error;  // its folder is made
  EXPECT_EQ(WindowSettings::Load(file_), left);
  // Nothing may be left under the temporary name once a save has succeeded.
  EXPECT_FALSE(fs::exists(TemporaryName(file_)));
}

TEST_F(WindowSettingsTest, AFileNoWindowCanBeOpensTheDefaultWindowAndSaysSo) {
  // Each text breaks a different rule: a quoted or fractional width is no whole number, zero is no
  // size, 99999999999 is past the 2147483647 a 32-bit int can hold, and 1 does not stand for true.
  const char* bad[] = {
      "",
      "{\"width\": 700, \"height\": 1100",                       // cut short
      "[700, 1100, true]",
      "{\"width\": 700, \"height\": 1100}",                      // no fullscreen state
      "{\"width\": \"700\", \"height\": 1100, \"fullscreen\": false}",
      "{\"width\": 700.5, \"height\": 1100, \"fullscreen\": false}",
      "{\"width\": 0, \"height\": 1100, \"fullscreen\": false}",
      "{\"width\": 700, \"height\": 99999999999, \"fullscreen\": false}",
      "{\"width\": 700, \"height\": 1100, \"fullscreen\": 1}",
  };
  // An ofstream makes no folders; without this the texts would never reach the disk.
  fs::create_directories(folder_);
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // The unnamed stream closes at the end of the statement, so the text is on disk before Load
    // reads it, and each opening truncates the text before.
    std::ofstream(file_) << text;
    LogCapture log;
    EXPECT_EQ(WindowSettings::Load(file_), WindowSettings{});
    EXPECT_TRUE(log.Contains("Window: " + file_ + " holds no window size and fullscreen state; opening the default window"));
  }
}

TEST_F(WindowSettingsTest, AFailedSaveKeepsTheOldFile) {
  std::string error;
  // The extra parentheses keep the preprocessor from taking the commas inside the braces as
  // separators of macro arguments.
  ASSERT_TRUE((WindowSettings{600, 1000, false}.Save(file_, error))) << error;
  const std::string before = Contents();
  // A folder in the new file's place, which no save may write through or remove.
  fs::create_directory(TemporaryName(file_));
  EXPECT_FALSE((WindowSettings{800, 1200, true}.Save(file_, error)));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Contents(), before);
}

// SDL's offscreen video driver: a window without a screen, which still goes fullscreen.
class SdlWindowTest : public ::testing::Test {
 protected:
  // SDL reads this hint when its video subsystem starts, so it has to be set before a test makes
  // its first window.
  void SetUp() override { SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen"); }
  void TearDown() override { SDL_ResetHint(SDL_HINT_VIDEODRIVER); }
};

TEST_F(SdlWindowTest, OpensAsRememberedAndGoesFullscreenAndBack) {
  for (const WindowSettings& remembered : {WindowSettings{450, 700, false}, WindowSettings{450, 700, true}}) {
    SCOPED_TRACE(remembered.fullscreen ? "left fullscreen" : "left in a window");
    SdlWindow window(remembered);
    ASSERT_TRUE(window.ok());
    // The size is kept as 450 x 700 even when the window opens fullscreen, ready for the return to
    // a window.
    EXPECT_EQ(window.settings(), remembered);
    window.ToggleFullscreen();
    EXPECT_EQ(window.fullscreen(), !remembered.fullscreen);
    window.ToggleFullscreen();
    EXPECT_EQ(window.settings(), remembered);
    int width = 0, height = 0;
    SDL_GetWindowSize(window.window(), &width, &height);
    // Two toggles end in the state the window began in, so only the case that began windowed has
    // its remembered size on screen here.
    if (!remembered.fullscreen) {
      EXPECT_EQ(width, 450);
      EXPECT_EQ(height, 700);
    }
  }
}

TEST_F(SdlWindowTest, ASizeRememberedFromALargerScreenIsShrunkToThisOneKeepingItsShape) {
  SDL_Rect usable{};
  {
    // The display can be asked for its bounds only while SDL video is running, which this window
    // sees to. The braces close it before the window under test opens.
    SdlWindow probe;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  }
  // Both sides shrink by the larger of the two excesses. With 1000 x 800 usable, 2000 x 3200 is
  // asked for; the height needs a quarter, so the result is 500 x 800.
  SdlWindow window(WindowSettings{usable.w * 2, usable.h * 4, false});
  EXPECT_EQ(window.settings(), (WindowSettings{usable.w / 2, usable.h, false}));
}

TEST_F(SdlWindowTest, ASizeChangedInTheWindowIsRemembered) {
  SdlWindow window;
  SDL_SetWindowSize(window.window(), 720, 1280);
  // The event is built by hand and passed straight to Handle, as no event loop runs here to
  // deliver it.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.windowID = SDL_GetWindowID(window.window());
  e.window.data1 = 720;
  e.window.data2 = 1280;
  window.Handle(e);
  EXPECT_EQ(window.settings(), (WindowSettings{720, 1280, false}));
  // Not the size of the screen it fills while fullscreen.
  window.ToggleFullscreen();
  e.window.data1 = 1920;
  e.window.data2 = 1080;
  window.Handle(e);
  // Only the fullscreen flag has changed; the 1920 x 1080 reported meanwhile is ignored.
  EXPECT_EQ(window.settings(), (WindowSettings{720, 1280, true}));
}

}  // namespace
}  // namespace qv
