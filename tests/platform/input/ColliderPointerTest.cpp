/*
 * Checks which object hears a press, drag and lift when the pointer is matched against 2D
 * colliders. A scripted world point is turned into a screen position through the main camera, and
 * the next step delivers the matching callback. The object under the press keeps the pointer until
 * the lift, wherever the finger goes. Callbacks append to one shared list, so the tests compare
 * both the receivers and their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/Camera.h"
#include "support/EngineTest.h"

namespace qv {
namespace {

// Follows the finger the way the ship does: to the world point under the pointer.
struct Draggable : Component {
  std::vector<std::string>* events = nullptr;
  void OnMouseDown() override { events->push_back(name() + " down"); }
  void OnMouseDrag() override {
    events->push_back(name() + " drag");
    Vector3 p = Camera::main()->ScreenToWorldPoint(Input::mousePosition());
    // Keeps the object's own z, since a mouse position with z 0 converts to the camera's plane at
    // -10.
    transform()->SetPosition({p.x, p.y, transform()->position().z});
  }
  void OnMouseUp() override { events->push_back(name() + " up"); }
};

class ColliderPointerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Draggable reads Camera::main() in its drag, so the camera has to exist before the pointer
    // moves.
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<Camera>();
  }

  Draggable* Make(const char* name, Vector3 position) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->AddComponent<CircleCollider2D>()->radius = 0.5f;
    auto* d = go->AddComponent<Draggable>();
    d->events = &events;
    return d;
  }
  // Frames enough for a physics step to place new or moved colliders.
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Engine::Step(1 / 60.f);
  }

  std::vector<std::string> events;
};

TEST_F(ColliderPointerTest, DownDragUpGoToThePressedObjectAndDragFollowsTheFinger) {
  Draggable* ship = Make("Player", {0, -3, -2});
  Step(3);
  ScriptedInput::PointerDown(WorldPoint{0.2f, -3});
  Step();
  // The frame of the press gives a down and no drag.
  EXPECT_EQ(events, (std::vector<std::string>{"Player down"}));

  // Far off the collider: the drag still belongs to the ship, which jumps to the finger.
  ScriptedInput::PointerMove(WorldPoint{2, 3});
  Step();
  EXPECT_NEAR(ship->transform()->position().x, 2, 1e-4f);
  EXPECT_NEAR(ship->transform()->position().y, 3, 1e-4f);
  EXPECT_FLOAT_EQ(ship->transform()->position().z, -2);

  ScriptedInput::PointerUp();
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"Player down", "Player drag", "Player up"}));
  Step(2);
  EXPECT_EQ(events.size(), 3u) << "nothing after the lift";
}

TEST_F(ColliderPointerTest, OnlyTheTopmostColliderUnderThePressHearsIt) {
  Make("Far", {0, 0, 5});
  Make("Near", {0.3f, 0, -2});
  Make("Aside", {2, 0, 0});
  Step(3);
  // Both circles have radius 0.5 and cover x 0.1. Far's centre is closer, at 0.1 against 0.2, yet
  // Near wins because its z of -2 is closer to the camera at -10.
  ScriptedInput::PointerDown(WorldPoint{0.1f, 0});
  Step();
  ScriptedInput::PointerUp();
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"Near down", "Near up"}));

  events.clear();
  ScriptedInput::PointerDown(WorldPoint{-1.5f, 0});  // on nothing
  Step();
  ScriptedInput::PointerUp();
  Step();
  EXPECT_TRUE(events.empty());
}

TEST_F(ColliderPointerTest, HiddenOrDisabledTargetHearsNoMore) {
  Draggable* ship = Make("Player", {0, 0, -2});
  Step(3);
  ScriptedInput::PointerDown(WorldPoint{0, 0});
  Step();
  ship->SetEnabled(false);
  Step();
  // Enabled again first, so that the missing up is due to the hidden object and not to the
  // disabled component.
  ship->SetEnabled(true);
  ship->gameObject()->SetActive(false);
  ScriptedInput::PointerUp();
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"Player down"}));
}

}  // namespace
}  // namespace qv
