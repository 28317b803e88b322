/*
 * Checks how a sprite gets its size from the text of an SVG file, and how sprites are looked up
 * and shared by name. A test writes small pictures into its own folder, points the Sprite class at
 * it, and finds them by their path without the extension. The folder is a setting of the whole
 * class, so the fixture changes it back before deleting the files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Sprite.h"

using namespace qv;

namespace {

class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's own name is part of the folder name, so different tests do not see each other's
    // pictures.
    folder_ = std::filesystem::temp_directory_path() /
              ("qv-sprites-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(folder_);
    Sprite::SetFolder(folder_.string());
  }
  void TearDown() override {
    Sprite::SetFolder("");
    std::filesystem::remove_all(folder_);
  }
  void Write(const std::string& name, const std::string& svg) const {
    // A name such as "ui/button" contains a folder, which has to exist before the file can be
    // written.
    std::filesystem::create_directories((folder_ / name).parent_path());
    std::ofstream(folder_ / (name + ".svg")) << svg;
  }

  std::filesystem::path folder_;
};

TEST_F(SpriteTest, SizeComesFromWidthAndHeightElseTheViewBoxAtAHundredPixelsPerUnit) {
  struct Case {
    const char* svg;
    std::optional<Vector2> size;
  };
  // At 100 pixels per unit, 250 by 100 gives 2.5 by 1. Percentages are no fixed size, so the view
  // box of 40 by 80 gives 0.4 by 0.8. A width without a height is ignored as well: 120 gives way
  // to the box's 50 by 60.
  const Case cases[] = {
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="250" height="100"><rect/></svg>)", Vector2{2.5f, 1}},
      {R"(<svg width='64px' height = '32.5px' viewBox="0 0 10 10"/>)", Vector2{0.64f, 0.325f}},
      {R"(<?xml version="1.0"?><!-- made by hand --><svg viewBox="0 0 300 150"></svg>)", Vector2{3, 1.5f}},
      {R"(<svg width="100%" height="100%" viewBox="-5,-5, 40,80"></svg>)", Vector2{0.4f, 0.8f}},
      {R"(<svg width="120" viewBox="0 0 50 60"></svg>)", Vector2{0.5f, 0.6f}},
      {R"(<svg width="2cm" height="1cm"></svg>)", std::nullopt},
      {R"(<svg viewBox="0 0 0 10"></svg>)", std::nullopt},
      {R"(<svgx width="10" height="10"/>)", std::nullopt},
      {"not a picture", std::nullopt},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.svg);
    // Found sprites are shared by name, so each case needs a new one to have its own file read.
    const std::string name = "case" + std::to_string(i++);
    Write(name, c.svg);
    LogCapture log;
    auto sprite = Sprite::Find(name);
    ASSERT_EQ(sprite != nullptr, c.size.has_value());
    if (sprite) {
      EXPECT_NEAR(sprite->size().x, c.size->x, 1e-5);
      EXPECT_NEAR(sprite->size().y, c.size->y, 1e-5);
      EXPECT_EQ(sprite->name(), name);
      EXPECT_EQ(sprite->path(), (folder_ / (name + ".svg")).string());
    } else {
      EXPECT_TRUE(log.Contains(name)) << "a sprite file without a size is reported";
    }
  }
}

TEST_F(SpriteTest, SpritesAreSharedAndUnknownNamesAreNull) {
  Write("ui/button", R"(<svg width="300" height="120"/>)");
  auto button = Sprite::Find("ui/button");
  ASSERT_TRUE(button);
  EXPECT_EQ(Sprite::Find("ui/button"), button);
  // These cover an empty name, a file that does not exist, a folder, and a path that leads out of
  // the sprite folder.
  for (const char* unknown : {"", "missing", "ui", "../white"}) EXPECT_FALSE(Sprite::Find(unknown)) << unknown;

  Sprite::SetFolder("");
  auto white = Sprite::Find("white");
  ASSERT_TRUE(white) << "the placeholder sprite ships with the game";
  EXPECT_EQ(white->size(), (Vector2{1, 1}));
  EXPECT_EQ(button->size(), (Vector2{3, 1.2f})) << "a sprite found before the folder changed stays valid";
}

}  // namespace
