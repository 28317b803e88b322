/*
 * Checks the layout arithmetic of the UI: where anchors, pivot, position and size put a rectangle
 * inside its parent, how scale and rotation change the area that can be hit, and how a canvas
 * scales to the screen. Expected values are in canvas units, with the origin in the middle of the
 * canvas and y pointing up.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/Image.h"
#include "platform/ui/UiFixture.h"

namespace qv::test {
namespace {

class RectTransformTest : public UiTest {};

void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(RectTransformTest, AnchorsPivotAndSizeLayOutInsideTheParent) {
  struct Case {
    const char* name;
    // sizeDelta is added to the distance between the anchors. With both anchors on one point it is
    // the size itself; stretched over the 1000 × 1800 parent, {-40, -80} leaves 960 × 1720, so the
    // edges lie at ±480 and ±860.
    Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Vector2 bottomLeft, topRight;  // canvas units
  };
  // The parent: a 1000 × 1800 panel centred on a 1080 × 1920 canvas (edges at ±500, ±900).
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25}, {50, 25}},
      {"offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, -100}, {100, 50}, {150, -125}, {250, -75}},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50}, {-490, 840}, {-390, 890}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -80}, {-480, -860}, {480, 860}},
      {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {0, 100}, {-500, -880}, {500, -780}},
      {"pivot at right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {300, 100}, {200, -50}, {500, 50}},
  };
  Canvas* canvas = MakeCanvas();
  RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {1000, 1800});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The position runs from the anchor to the pivot. In the top-left case the anchor is at (-500,
    // 900), so {10, -10} puts the rectangle's top-left corner at (-490, 890), and its size of 100
    // × 50 reaches down to y = 840.
    RectTransform* rt = MakeRect(c.name, panel, c.position, c.sizeDelta);
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    Vector2 corners[4];
    rt->GetCanvasCorners(corners);
    // Of the four corners, index 0 is the bottom left and index 2 the top right.
    ExpectNear(corners[0], c.bottomLeft, "bottom-left");
    ExpectNear(corners[2], c.topRight, "top-right");
    ExpectNear(rt->CanvasToLocal(c.topRight), rt->rect().max(), "back into its own space");
  }
}

TEST_F(RectTransformTest, TransformScaleAndTurnShapeTheHitArea) {
  Canvas* canvas = MakeCanvas();
  RectTransform* popup = MakeRect("Popup", canvas, {0, 0}, {400, 200});
  auto* image = popup->gameObject()->AddComponent<Image>();
  EXPECT_TRUE(image->ContainsCanvasPoint({190, 90}));

  // At half scale the 400 × 200 popup covers only ±100 by ±50, so (190, 90) falls outside and (95,
  // 45) is still inside.
  popup->transform()->SetLocalScale({0.5f, 0.5f, 1});  // a popup half-way through scaling in
  EXPECT_FALSE(image->ContainsCanvasPoint({190, 90}));
  EXPECT_TRUE(image->ContainsCanvasPoint({95, 45}));

  popup->transform()->SetLocalScale({1, 1, 1});
  // A quarter turn swaps the extents to ±100 across and ±200 up, so the point at 190 is inside
  // only along y.
  popup->transform()->SetLocalRotation(90);
  EXPECT_FALSE(image->ContainsCanvasPoint({190, 0}));
  EXPECT_TRUE(image->ContainsCanvasPoint({0, 190}));

  // A scale of zero cannot be undone to bring a point into the popup's own space, so even its
  // centre has to count as outside.
  popup->transform()->SetLocalScale({0, 0, 1});
  EXPECT_FALSE(image->ContainsCanvasPoint({0, 0})) << "a flattened popup has no inside";
}

TEST_F(RectTransformTest, CanvasFitsTheReferenceToTheScreen) {
  struct Case {
    int width, height;
    float scale;
    Vector2 size;
  };
  // The smaller of the two ratios to 1080 × 1920 sets the scale. On a 1080 × 1080 screen that is
  // 1080 / 1920 = 0.5625, and 1080 / 0.5625 gives a canvas of 1920 units each way.
  const Case cases[] = {
      {1080, 1920, 1, {1080, 1920}},
      {540, 960, 0.5f, {1080, 1920}},
      {1080, 1080, 0.5625f, {1920, 1920}},  // wider than the reference: the canvas grows sideways
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    Screen::SetSize(c.width, c.height);
    Canvas* canvas = MakeCanvas();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale);
    ExpectNear(canvas->size(), c.size, "size");
    // The screen starts at its bottom-left corner but the canvas at its centre, so screen {0, 0}
    // lies at minus half the canvas size, (-540, -960) in the first row.
    ExpectNear(canvas->ScreenToCanvas({0, 0}), c.size * -0.5f, "bottom-left corner");
    ExpectNear(canvas->CanvasToScreen(canvas->ScreenToCanvas({12, 34})), {12, 34}, "round trip");
  }
}

}  // namespace
}  // namespace qv::test
