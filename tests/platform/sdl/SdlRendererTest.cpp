// Draws small scenes with SDL's offscreen video driver and its software renderer into a surface and
// reads the pixels back: what the camera and the canvas say must land where they say.

#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/anim/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

// The output is wider than 9:16, so the play area (270 × 480) sits between two bars of 15 pixels.
constexpr int kOutputWidth = 300;
constexpr int kOutputHeight = 480;
// Half of what the play area leaves over: (300 - 270) / 2.
constexpr int kBar = 15;
constexpr int kAreaWidth = 270;
constexpr int kAreaHeight = 480;
// 480 / 10 gives 48 pixels for a world unit.
constexpr float kPixelsPerUnit = kAreaHeight / 10.0f;  // the camera shows 10 units of height
// 480 / 1920 gives 0.25, so 4 canvas units make one pixel.
constexpr float kCanvasScale = kAreaHeight / 1920.0f;   // the canvas's reference height is 1920

struct Rgb {
  int r, g, b;
};

// About (51, 102, 153) in bytes: far enough from the scene colours and from the black bars for a
// check to tell them apart.
const Color kBackground{0.2f, 0.4f, 0.6f, 1};

// Fixture that builds a scene with one camera, draws it by software into a surface in memory and
// compares pixels. Tests place objects with Square or Box, call DrawFrame, then look up points
// with AtWorld or AtCanvas.
class SdlRendererTest : public EngineTest {
 protected:
  void SetUp() override {
    // The hint picks the driver when the video subsystem starts, so it has to come first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    output_ = SDL_CreateRGBSurfaceWithFormat(0, kOutputWidth, kOutputHeight, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(output_);
    // The renderer draws into output_ itself, so a test can read the whole output, bars included,
    // straight from that surface.
    sdl_ = SDL_CreateSoftwareRenderer(output_);
    ASSERT_TRUE(sdl_) << SDL_GetError();
    renderer_ = std::make_unique<SdlRenderer>(sdl_);

    folder_ = std::filesystem::temp_directory_path() / ("qv-sdl-sprites-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    // A white square of one world unit, tinted by the renderers that draw it.
    std::ofstream(folder_ / "square.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                                             R"(<rect width="100" height="100" fill="#ffffff"/></svg>)";
    // Red on the left half, blue on the right: shows which way it is mirrored.
    std::ofstream(folder_ / "halves.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                                             R"(<rect width="50" height="100" fill="#ff0000"/>)"
                                             R"(<rect x="50" width="50" height="100" fill="#0000ff"/></svg>)";
    // Sprite::Find takes names without folder or extension, so the folder must be set before a
    // test asks for "square" or "halves".
    Sprite::SetFolder(folder_.string());

    // The reset clears what came before, so it precedes the camera and the rest of the scene built
    // here.
    Engine::Reset();
    RenderSystem::Get().SetRenderer(renderer_.get());
    auto* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<Camera>()->backgroundColor = kBackground;
  }

  // Takes things down in the reverse of their dependence: the scene, the render system's pointer
  // to the renderer, the SdlRenderer, the SDL renderer it uses, the surface that one draws into,
  // and the video subsystem last.
  void TearDown() override {
    EngineTest::TearDown();
    RenderSystem::Get().SetRenderer(nullptr);
    Sprite::SetFolder("");
    // Layout gave the screen the play area's 270 × 480; the default size is put back for the tests
    // that follow.
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    renderer_.reset();
    // SetUp may have stopped at a failed assertion before creating these, so they can still be
    // null.
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (output_) SDL_FreeSurface(output_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::filesystem::remove_all(folder_);
  }

  // The picture is white, so the tint given here is the exact colour to expect on screen. A higher
  // order is drawn on top.
  SpriteRenderer* Square(Vector3 position, Color color, int order = 0) {
    auto* go = GameObject::Create("Square");
    go->transform()->SetPosition(position);
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::Find("square");
    sprite->SetColor(color);
    sprite->sortingOrder = order;
    return sprite;
  }

  // A canvas of the reference resolution; its children are placed by their RectTransform.
  GameObject* MakeCanvas() {
    auto* go = GameObject::Create("Canvas");
    go->AddComponent<Canvas>();
    return go;
  }

  // A rectangle of the canvas: centre and size in canvas units.
  static GameObject* Box(GameObject* parent, const char* name, Vector2 centre, Vector2 size) {
    // The centre is measured from the parent's centre with y up, as AtCanvas counts it. A box may
    // be the parent of another box, as the scroll view test does.
    auto* go = GameObject::Create(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(centre);
    return go;
  }

  void DrawFrame() {
    // Layout comes before the step, so that the scene is drawn for the current play area; the step
    // draws it, and the pixels are read back afterwards.
    renderer_->Layout();
    Engine::Step(1 / 60.f);
    frame_ = renderer_->ReadFrame();
    ASSERT_TRUE(frame_);
  }

  // A pixel of the finished frame, x from the left and y from the top of the play area.
  Rgb At(int x, int y) const { return Pixel(frame_.get(), x, y); }
  // A world point's pixel.
  Rgb AtWorld(Vector2 world) const {
    // World y points up and pixel y down, hence the minus: {1, 2} becomes x = 135 + 48 = 183 and y
    // = 240 - 96 = 144. The point is relative to the camera's centre, which equals the world
    // position while the camera stands at the origin.
    return At(static_cast<int>(kAreaWidth / 2 + world.x * kPixelsPerUnit),
              static_cast<int>(kAreaHeight / 2 - world.y * kPixelsPerUnit));
  }
  // A canvas point's pixel.
  Rgb AtCanvas(Vector2 canvas) const {
    // For example {-200, 600} becomes x = 135 - 50 = 85 and y = 240 - 150 = 90.
    return At(static_cast<int>(kAreaWidth / 2 + canvas.x * kCanvasScale),
              static_cast<int>(kAreaHeight / 2 - canvas.y * kCanvasScale));
  }

  // Expects a surface with 4 bytes a pixel and a point inside it. The pitch counts bytes, so the
  // row is found before the cast to whole pixels; SDL_GetRGBA then sorts out the channel order.
  static Rgb Pixel(SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint8 r, g, b, a;
    SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], s->format, &r, &g, &b, &a);
    return {r, g, b};
  }

  // Allows 3 steps of 255 for rounding in tinting and blending. Alpha is not compared.
  static void ExpectNear(Rgb actual, Color expected, const std::string& where) {
    EXPECT_NEAR(actual.r, expected.r * 255, 3) << where;
    EXPECT_NEAR(actual.g, expected.g * 255, 3) << where;
    EXPECT_NEAR(actual.b, expected.b * 255, 3) << where;
  }

  // Both are plain owning pointers, released in TearDown; SdlRenderer is given sdl_ but the
  // fixture destroys it.
  SDL_Surface* output_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  std::filesystem::path folder_;
  SurfacePtr frame_;
};

TEST_F(SdlRendererTest, PlayAreaIsLetterboxedAndGivesTheScreenItsSize) {
  Square({0, 0, 0}, {1, 0, 0, 1});
  DrawFrame();
  EXPECT_EQ(Screen::width(), kAreaWidth);
  EXPECT_EQ(Screen::height(), kAreaHeight);
  EXPECT_EQ(frame_->w, kAreaWidth);
  EXPECT_EQ(frame_->h, kAreaHeight);
  // x = 7, the middle of the left bar; the right bar's check falls at x = 293.
  ExpectNear(Pixel(output_, kBar / 2, 100), Color::black(), "left bar");
  ExpectNear(Pixel(output_, kOutputWidth - kBar / 2, 100), Color::black(), "right bar");
  ExpectNear(Pixel(output_, kBar + 2, 100), kBackground, "play area's edge");
  // The output is addressed with the bar's 15 pixels added, unlike the frame read back, which
  // holds the play area alone.
  ExpectNear(Pixel(output_, kBar + kAreaWidth / 2, kAreaHeight / 2), {1, 0, 0, 1}, "the square in the output");
}

TEST_F(SdlRendererTest, SpritesLandWhereTheCameraSays) {
  Square({1, 2, 0}, {1, 0.5f, 0, 1});  // one unit across: 48 pixels
  // A bar of 3 × 0.4 units turned 45° counter-clockwise: it rises to the right.
  auto* bar = Square({-1.5f, -2, 0}, {0, 1, 0, 1});
  // The bar reaches 1.5 units from its centre along its length and 0.2 across. The points 0.8 off
  // on both axes lie about 1.13 away: inside along the rising diagonal, well outside across it.
  bar->transform()->SetLocalScale({3, 0.4f, 1});
  bar->transform()->SetLocalRotation(45);
  // Created first but sorted above the square it overlaps.
  Square({-1.5f, 2.3f, 0}, {0, 0, 1, 1}, 5);
  // The blue square covers y from 1.8 to 2.8 and this white one 1.5 to 2.5. At 2.2 they overlap
  // and blue must win; at 1.6 there is just white.
  Square({-1.5f, 2, 0}, {1, 1, 1, 1}, 0);
  auto* hidden = Square({1.5f, -2, 0}, {1, 0, 1, 1});
  hidden->SetEnabled(false);
  DrawFrame();

  ExpectNear(AtWorld({0, 0}), kBackground, "background");
  ExpectNear(AtWorld({1, 2}), {1, 0.5f, 0, 1}, "tinted square's centre");
  ExpectNear(AtWorld({1.4f, 2.4f}), {1, 0.5f, 0, 1}, "tinted square's corner");
  ExpectNear(AtWorld({1.6f, 2}), kBackground, "right of the square");
  ExpectNear(AtWorld({1, 1.4f}), kBackground, "below the square");
  ExpectNear(AtWorld({-1.5f + 0.8f, -2 + 0.8f}), {0, 1, 0, 1}, "turned bar, up right");
  ExpectNear(AtWorld({-1.5f - 0.8f, -2 - 0.8f}), {0, 1, 0, 1}, "turned bar, down left");
  ExpectNear(AtWorld({-1.5f + 0.8f, -2 - 0.8f}), kBackground, "beside the turned bar");
  ExpectNear(AtWorld({-1.5f, 2.2f}), {0, 0, 1, 1}, "higher sorting order on top");
  ExpectNear(AtWorld({-1.5f, 1.6f}), {1, 1, 1, 1}, "lower one shows where uncovered");
  ExpectNear(AtWorld({1.5f, -2}), kBackground, "disabled renderer");
}

// A large copy is blitted by parts: opaque ones copied, clear ones skipped, the rest blended; a
// faded sprite must still blend its opaque parts.
TEST_F(SdlRendererTest, ALargeSpriteShowsItsOpaqueClearAndSeeThroughPartsFadedOrNot) {
  // 4 units (192 pixels): red on the left, nothing top right, half-clear blue bottom right.
  std::ofstream(folder_ / "parts.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400">)"
                                          R"(<rect width="200" height="400" fill="#ff0000"/>)"
                                          R"(<rect x="200" y="200" width="200" height="200" fill="#0000ff" )"
                                          R"(fill-opacity="0.5"/></svg>)";
  // 400 picture pixels make 4 units, so the sprite spans -2 to 2 on both axes and the points at ±1
  // are the middles of its quarters. The picture's y runs down, which puts its lower half at
  // negative world y.
  auto* go = GameObject::Create("Parts");
  auto* parts = go->AddComponent<SpriteRenderer>();
  parts->sprite = Sprite::Find("parts");
  // The usual blend of a colour over an opaque one. Blue at 0.5 opacity and 0.5 fade has a = 0.25,
  // so over the background it gives red 0.15, green 0.3 and blue 0.25 + 0.6 × 0.75 = 0.7.
  auto mix = [](Color over, Color under, float a) {
    return Color{over.r * a + under.r * (1 - a), over.g * a + under.g * (1 - a), over.b * a + under.b * (1 - a), 1};
  };
  // The same sprite is drawn at both strengths, so the second frame also shows that the first did
  // not fix its opacity.
  for (const float alpha : {1.0f, 0.5f}) {
    parts->SetColor({1, 1, 1, alpha});
    DrawFrame();
    const std::string faded = alpha < 1 ? " (faded)" : "";
    ExpectNear(AtWorld({-1, 1}), mix({1, 0, 0, 1}, kBackground, alpha), "the opaque half" + faded);
    ExpectNear(AtWorld({1, 1}), kBackground, "the clear quarter" + faded);
    ExpectNear(AtWorld({1, -1}), mix({0, 0, 1, 1}, kBackground, 0.5f * alpha), "the see-through quarter" + faded);
  }
}

TEST_F(SdlRendererTest, MirroredSpritesShowTheirOtherSide) {
  struct Case {
    float x;
    bool flipX;
    float scaleX;
    float rotation;
    bool redOnTheLeft;
  };
  // A flip or a negative scale swaps the sides, and the two together cancel out. A half turn swaps
  // them as well; that it also turns the picture upside down does not show, since both halves are
  // plain from top to bottom.
  const Case cases[] = {
      {-2, false, 1, 0, true},   {-1, true, 1, 0, false},  {0, false, -1, 0, false},
      {1, true, -1, 0, true},    {2, false, 1, 180, false},
  };
  for (const Case& c : cases) {
    SpriteRenderer* s = Square({c.x, 0, 0}, Color::white());
    s->sprite = Sprite::Find("halves");
    s->flipX = c.flipX;
    s->transform()->SetLocalScale({c.scaleX, 1, 1});
    s->transform()->SetLocalRotation(c.rotation);
  }
  DrawFrame();
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  for (const Case& c : cases) {
    const std::string where = "sprite at x = " + std::to_string(c.x);
    // A quarter unit from the centre is the middle of a half, away from the seam and from the
    // neighbouring sprite.
    ExpectNear(AtWorld({c.x - 0.25f, 0}), c.redOnTheLeft ? red : blue, where + ", left");
    ExpectNear(AtWorld({c.x + 0.25f, 0}), c.redOnTheLeft ? blue : red, where + ", right");
  }
}

TEST_F(SdlRendererTest, CameraPositionMovesTheWorld) {
  // With the camera on the square, the square must appear in the middle of the view, so the checks
  // below use offsets from the camera.
  Camera::main()->transform()->SetPosition({2, 1, -10});
  Square({2, 1, 0}, {1, 0, 0, 1});
  DrawFrame();
  ExpectNear(AtWorld({0, 0}), {1, 0, 0, 1}, "the square under the camera");
  // The square reaches 0.5 units from its centre, so 0.7 is outside it.
  ExpectNear(AtWorld({0.7f, 0}), kBackground, "beside it");
}

TEST_F(SdlRendererTest, LabelLandsInItsRectangleByItsAlignment) {
  GameObject* canvas = MakeCanvas();
  struct Case {
    TextAlignment alignment;
    Vector2 centre;
    int side;      // -1 the text hugs the left edge, 0 centred, 1 the right edge
    int vertical;  // 1 the top edge, 0 centred, -1 the bottom edge
  };
  const Case cases[] = {
      {TextAlignment::UpperLeft, {-250, 600}, -1, 1},
      {TextAlignment::MiddleCenter, {250, 0}, 0, 0},
      {TextAlignment::LowerRight, {-250, -600}, 1, -1},
  };
  // On screen a label's rectangle is 100 × 60 pixels, and the font size of 80 becomes 20.
  const Vector2 size{400, 240};
  const Color green{0, 1, 0, 1};
  for (const Case& c : cases) {
    auto* label = Box(canvas, "Label", c.centre, size)->AddComponent<Label>();
    label->SetText("MMM");
    label->SetFontSize(80);
    label->SetAlignment(c.alignment);
    label->SetColor(green);
  }
  DrawFrame();

  for (const Case& c : cases) {
    // The box of green pixels within the label's rectangle, and none outside it.
    const int left = static_cast<int>(kAreaWidth / 2 + (c.centre.x - size.x / 2) * kCanvasScale);
    // The rectangle's top edge lies above its centre in canvas units but at the smaller pixel y:
    // for the first label, 240 - (600 + 120) × 0.25 = 60.
    const int top = static_cast<int>(kAreaHeight / 2 - (c.centre.y + size.y / 2) * kCanvasScale);
    const int width = static_cast<int>(size.x * kCanvasScale), height = static_cast<int>(size.y * kCanvasScale);
    // The bounds start inside out, so if no pixel matches, x0 stays greater than x1 and the
    // assertion below reports missing text.
    int x0 = kAreaWidth, x1 = -1, y0 = kAreaHeight, y1 = -1;
    // The search goes 10 pixels past the rectangle, so that text spilling over its edge is found,
    // but stays within the frame that At can read.
    for (int y = std::max(top - 10, 0); y < std::min(top + height + 10, kAreaHeight); ++y) {
      for (int x = std::max(left - 10, 0); x < std::min(left + width + 10, kAreaWidth); ++x) {
        const Rgb p = At(x, y);
        // Keeps the solid part of the letters. The background's green is 102, so a softened edge
        // pixel counts from about two thirds coverage up.
        if (p.g < 200 || p.r > 80) continue;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    }
    const std::string where = "label at " + std::to_string(c.centre.x) + ", " + std::to_string(c.centre.y);
    ASSERT_LE(x0, x1) << where << ": no text drawn";
    EXPECT_GE(x0, left) << where;
    EXPECT_LE(x1, left + width) << where;
    EXPECT_GE(y0, top) << where;
    EXPECT_LE(y1, top + height) << where;
    // Three capitals of 20 pixels, and their edge on the rectangle's by the alignment.
    EXPECT_GT(x1 - x0, 40) << where;
    // The middle of the text's bounds is compared with the middle of the rectangle, which matters
    // for the centred label.
    const float textCentreX = 0.5f * static_cast<float>(x0 + x1), boxCentreX = static_cast<float>(left) + width / 2.0f;
    const float textCentreY = 0.5f * static_cast<float>(y0 + y1), boxCentreY = static_cast<float>(top) + height / 2.0f;
    if (c.side < 0) {
      EXPECT_LE(x0 - left, 4) << where;
    } else if (c.side > 0) {
      EXPECT_LE(left + width - x1, 4) << where;
    } else {
      EXPECT_NEAR(textCentreX, boxCentreX, 3) << where;
    }
    // The font's line is taller than its capitals: allow its top and bottom margins.
    if (c.vertical > 0) {
      EXPECT_LE(y0 - top, 8) << where;
    } else if (c.vertical < 0) {
      EXPECT_LE(top + height - y1, 8) << where;
    } else {
      EXPECT_NEAR(textCentreY, boxCentreY, 4) << where;
    }
  }
}

TEST_F(SdlRendererTest, ImagesFillAsTheirFillMethodSays) {
  GameObject* canvas = MakeCanvas();
  const Color blue{0, 0, 1, 1};
  // Makes a 400-unit square, 100 pixels on screen, that shows the given share of itself, counted
  // from the origin the method gives to that number.
  auto image = [&](Vector2 centre, FillMethod method, int origin, float amount) {
    auto* img = Box(canvas, "Image", centre, {400, 400})->AddComponent<Image>();
    img->SetColor(blue);
    img->SetType(ImageType::Filled);
    img->SetFillMethod(method);
    img->SetFillOrigin(origin);
    img->SetFillAmount(amount);
    return img;
  };
  image({-250, 600}, FillMethod::Horizontal, 0, 0.5f);   // left half
  image({250, 600}, FillMethod::Vertical, 1, 0.25f);     // top quarter
  image({-250, 0}, FillMethod::Radial360, 2, 0.25f);      // from the top, clockwise: the top-right quarter
  // 0.6 of a turn is 216 degrees: 90 for the bottom right, 90 for the top right and 36 into the
  // top left.
  auto* ccw = image({250, 0}, FillMethod::Radial360, 0, 0.6f);  // from the bottom, anticlockwise
  ccw->SetFillClockwise(false);
  auto* plain = Box(canvas, "Plain", {0, -600}, {200, 200})->AddComponent<Image>();
  plain->SetColor({1, 1, 0, 1});
  DrawFrame();

  ExpectNear(AtCanvas({-250 - 100, 600}), blue, "horizontal: the left half");
  ExpectNear(AtCanvas({-250 + 100, 600}), kBackground, "horizontal: not the right half");
  // The image spans y from 400 to 800, so its top quarter starts at 700: 750 is filled and 620 is
  // not.
  ExpectNear(AtCanvas({250, 600 + 150}), blue, "vertical from the top: the top quarter");
  ExpectNear(AtCanvas({250, 600 + 20}), kBackground, "vertical from the top: not below it");
  ExpectNear(AtCanvas({-250 + 100, 100}), blue, "radial: top right");
  ExpectNear(AtCanvas({-250 - 100, 100}), kBackground, "radial: not top left");
  ExpectNear(AtCanvas({-250 + 100, -100}), kBackground, "radial: not bottom right");
  // Anticlockwise from the bottom, 60 % covers the bottom right, the top right and the top left's
  // right part, leaving the bottom left and most of the top left.
  ExpectNear(AtCanvas({250 + 100, -100}), blue, "anticlockwise: bottom right");
  ExpectNear(AtCanvas({250 + 100, 100}), blue, "anticlockwise: top right");
  // This point lies about 10 degrees past the top, within the 36 filled there; the next top left
  // point lies about 80 degrees past it.
  ExpectNear(AtCanvas({250 - 30, 170}), blue, "anticlockwise: the first part of the top left");
  ExpectNear(AtCanvas({250 - 170, 30}), kBackground, "anticlockwise: the rest of the top left");
  ExpectNear(AtCanvas({250 - 100, -100}), kBackground, "anticlockwise: bottom left");
  ExpectNear(AtCanvas({0, -600}), {1, 1, 0, 1}, "simple image: its colour all over");
  // The image ends 100 units from its centre; this point is 10 units, or 2.5 pixels, inside both
  // edges.
  ExpectNear(AtCanvas({90, -690}), {1, 1, 0, 1}, "simple image: to its corner");
}

// A hidden panel made ready ahead is drawn the frame it shows without reading or rasterising
// anything: here its picture's file is gone by then.
TEST_F(SdlRendererTest, AHiddenPanelMadeReadyAheadDrawsAtOnceWhenShown) {
  std::ofstream(folder_ / "board.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                                          R"(<rect width="100" height="100" fill="#00ff00"/></svg>)";
  GameObject* panel = Box(MakeCanvas(), "Panel", {0, 0}, {600, 600});
  panel->AddComponent<Image>()->SetSprite(Sprite::Find("board"));
  panel->SetActive(false);
  // The panel is prepared before the first DrawFrame, so the layout that DrawFrame would do is
  // done by hand first.
  renderer_->Layout();
  RenderSystem::Get().PrepareCanvasImages(*panel);
  DrawFrame();
  ExpectNear(AtCanvas({0, 0}), kBackground, "hidden");

  // Removed after a frame in which the panel stayed hidden, so the picture drawn next can come
  // just from what was prepared.
  std::filesystem::remove(folder_ / "board.svg");
  panel->SetActive(true);
  DrawFrame();
  ExpectNear(AtCanvas({0, 0}), {0, 1, 0, 1}, "shown at once");
  // The panel reaches 300 units from its centre: 280 is inside and 320 outside.
  ExpectNear(AtCanvas({280, -280}), {0, 1, 0, 1}, "to its corner");
  ExpectNear(AtCanvas({320, 0}), kBackground, "and no farther");
}

TEST_F(SdlRendererTest, ButtonsTintTheirGraphicByState) {
  GameObject* canvas = MakeCanvas();
  auto button = [&](Vector2 centre, bool interactable) {
    GameObject* go = Box(canvas, "Button", centre, {300, 200});
    // A white image lets the button's state colour come through unchanged.
    go->AddComponent<Image>()->SetColor({1, 1, 1, 1});
    auto* b = go->AddComponent<Button>();
    b->interactable = interactable;
    b->normalColor = {0, 1, 0, 1};
    b->disabledColor = {1, 0, 0, 1};
    return b;
  };
  button({-200, 0}, true);
  button({200, 0}, false);
  DrawFrame();
  ExpectNear(AtCanvas({-200, 0}), {0, 1, 0, 1}, "normal");
  ExpectNear(AtCanvas({200, 0}), {1, 0, 0, 1}, "disabled");
}

TEST_F(SdlRendererTest, ScrollViewClipsItsContent) {
  GameObject* canvas = MakeCanvas();
  GameObject* view = Box(canvas, "Scroll", {0, 0}, {400, 400});
  // The content reaches 400 units sideways and 600 up and down, the viewport just 200 each way.
  // The points at {300, 0} and {0, -400} are thus inside the content, and clipping alone can hide
  // it there.
  GameObject* content = Box(view, "Content", {0, 0}, {800, 1200});
  auto* scroll = view->AddComponent<ScrollView>();
  scroll->content = content->GetComponent<RectTransform>();
  content->AddComponent<Image>()->SetColor({1, 0, 1, 1});
  // A graphic beside the scroll view is not clipped.
  Box(canvas, "Beside", {0, 700}, {200, 200})->AddComponent<Image>()->SetColor({1, 1, 0, 1});
  DrawFrame();
  ExpectNear(AtCanvas({0, 0}), {1, 0, 1, 1}, "inside the viewport");
  ExpectNear(AtCanvas({180, 180}), {1, 0, 1, 1}, "viewport's corner");
  ExpectNear(AtCanvas({300, 0}), kBackground, "content right of the viewport");
  ExpectNear(AtCanvas({0, -400}), kBackground, "content below the viewport");
  ExpectNear(AtCanvas({0, 700}), {1, 1, 0, 1}, "beside the scroll view");
}

TEST_F(SdlRendererTest, ParticlesAreDrawnAtTheirPositions) {
  auto* go = GameObject::Create("Sparks");
  go->transform()->SetPosition({1, -2, 0});
  auto* particles = go->AddComponent<ParticleSystem>();
  particles->looping = false;
  // With no speed and a circle of radius 0 the particles stay at the emitter, and a lifetime of 5
  // seconds outlasts the single frame drawn.
  particles->startSpeed = 0;
  particles->startSize = 1;
  particles->startLifetime = 5;
  particles->startColor = {1, 1, 0, 1};
  particles->shape.type = ParticleShapeType::Circle;
  particles->shape.radius = 0;
  particles->emission.rateOverTime = 0;
  // The burst at time 0 is the sole source, the steady rate being 0, so exactly three particles
  // exist after one step.
  particles->emission.bursts = {ParticleBurst{0, 3}};
  particles->Play();
  DrawFrame();
  ASSERT_EQ(particles->particleCount(), 3);
  ExpectNear(AtWorld({1, -2}), {1, 1, 0, 1}, "the particles' dot");
  ExpectNear(AtWorld({1.3f, -2}), {1, 1, 0, 1}, "within its half-unit radius");
  ExpectNear(AtWorld({1.6f, -2}), kBackground, "outside it");
}

TEST_F(SdlRendererTest, CaptureWritesTheFinishedFrameAsPng) {
  const std::string path = (folder_ / "shot.png").string();
  // Before the first DrawFrame there is nothing to write, and the call must report that as a
  // failure.
  EXPECT_FALSE(renderer_->CaptureToFile(path)) << "no frame yet";
  Square({1, 2, 0}, {1, 0, 0, 1});
  DrawFrame();
  ASSERT_TRUE(renderer_->CaptureToFile(path));
  SDL_Surface* shot = IMG_Load(path.c_str());
  ASSERT_TRUE(shot) << IMG_GetError();
  // The file may load in another pixel format, while Pixel reads 4 bytes a pixel, so it is
  // converted first.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(shot);
  ASSERT_TRUE(rgba);
  EXPECT_EQ(rgba->w, kAreaWidth);
  EXPECT_EQ(rgba->h, kAreaHeight);
  // The square's centre {1, 2} falls at x = 183 and y = 144. No bar is added, since the file holds
  // the play area without its bars.
  const int x = static_cast<int>(kAreaWidth / 2 + kPixelsPerUnit), y = static_cast<int>(kAreaHeight / 2 - 2 * kPixelsPerUnit);
  ExpectNear(Pixel(rgba, x, y), {1, 0, 0, 1}, "the square in the file");
  ExpectNear(Pixel(rgba, 5, 5), kBackground, "the background in the file");
  SDL_FreeSurface(rgba);
  // The capture does not create a missing folder; it returns false.
  EXPECT_FALSE(renderer_->CaptureToFile((folder_ / "no-such-folder" / "shot.png").string()));
}

}  // namespace
