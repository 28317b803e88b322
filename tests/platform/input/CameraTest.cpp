/*
 * Checks the conversion between screen pixels and world units for an orthographic camera, and
 * which camera counts as the main one. orthographicSize is half the visible height, and the width
 * follows from the screen's proportions. Scripted world points depend on both parts: they are
 * turned into pixels through the main camera, or through a default view when there is none.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "support/EngineTest.h"

namespace qv {
namespace {

class CameraTest : public EngineTest {
 protected:
  void TearDown() override {
    EngineTest::TearDown();
    // The mapping cases change the screen size, and the scripted points below expect the default
    // one, so it is put back.
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
  }
  static Camera* MakeCamera(const char* name, Vector3 position, bool tagged = true) {
    GameObject* go = GameObject::Create(name);
    if (tagged) go->SetTag("MainCamera");
    go->transform()->SetPosition(position);
    return go->AddComponent<Camera>();
  }
};

void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(CameraTest, ScreenCornersAndCentreMapToThePlayField) {
  struct Case {
    int width, height;
    Vector3 cameraPosition;
    float size;
    Vector3 screen, world;
  };
  // 9:16 portrait: 10 units of height and 5.625 of width at half-height 5.
  const Case cases[] = {
      {1080, 1920, {0, 0, -10}, 5, {540, 960, 0}, {0, 0, -10}},
      {1080, 1920, {0, 0, -10}, 5, {0, 0, 0}, {-2.8125f, -5, -10}},
      {1080, 1920, {0, 0, -10}, 5, {1080, 1920, 0}, {2.8125f, 5, -10}},
      {1080, 1920, {0, 0, -10}, 5, {0, 1920, 10}, {-2.8125f, 5, 0}},
      {540, 960, {0, 0, -10}, 5, {540, 0, 0}, {2.8125f, -5, -10}},
      {1080, 1920, {1, -2, -10}, 5, {540, 960, 0}, {1, -2, -10}},
      {1080, 1920, {0, 0, -10}, 2.5f, {1080, 1920, 0}, {1.40625f, 2.5f, -10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " screen (" << c.screen.x << ", " << c.screen.y << ")");
    Engine::Reset();
    Screen::SetSize(c.width, c.height);
    Camera* camera = MakeCamera("Main Camera", c.cameraPosition);
    camera->orthographicSize = c.size;
    // Screen z is the distance in front of the camera: z 10 from a camera at -10 gives world z 0,
    // and z 0 gives the camera's own -10. Each row is also converted back.
    ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world);
    ExpectNear(camera->WorldToScreenPoint(c.world), c.screen);
  }
}

TEST_F(CameraTest, MainIsTheFirstActiveTaggedCameraElseTheFirstActive) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* untagged = MakeCamera("Overlay", {}, false);
  EXPECT_EQ(Camera::main(), untagged);
  Camera* tagged = MakeCamera("Main Camera", {});
  EXPECT_EQ(Camera::main(), tagged);
  tagged->gameObject()->SetActive(false);
  // Hiding the object and disabling the component both take a camera out of the choice.
  EXPECT_EQ(Camera::main(), untagged);
  untagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ScriptedWorldPointsGoThroughTheMainCamera) {
  MakeCamera("Main Camera", {1, 1, -10});
  // The point is the camera's own position, so it lands in the middle of 1080 by 1920.
  EXPECT_EQ(ScriptedInput::ToScreen(WorldPoint{1, 1}), Vector2(540, 960));
  Engine::Reset();
  // No camera: the default view at the origin.
  EXPECT_EQ(ScriptedInput::ToScreen(WorldPoint{0, -5}), Vector2(540, 0));
}

}  // namespace
}  // namespace qv
