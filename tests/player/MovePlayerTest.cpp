/*
 * Scripts a press and a drag on an object with a MovePlayer component and checks that the object
 * itself follows the pointer, while its parent stays put, until the run is over.
 */
#include "platform/input/ScriptedInput.h"
#include "player/MovePlayer.h"
#include "player/ShipScene.h"

using namespace qv;

namespace {

using MovePlayerTest = ShipScene;

TEST_F(MovePlayerTest, DragMovesTheObjectItselfWhileTheRunIsOn) {
  BuildBattle();
  GameObject* parent = GameObject::Create("Holder");
  GameObject* go = GameObject::Create("Dragged", parent->transform());
  go->transform()->SetPosition({1, -2, 0});
  go->AddComponent<CircleCollider2D>()->radius = 0.4f;
  go->AddComponent<MovePlayer>();
  Frames(3);

  ScriptedInput::PointerDown(WorldPoint{1, -2});
  Frames(1);
  ScriptedInput::PointerMove(WorldPoint{-2.5f, 1.5f});
  Frames(1);
  Vector3 p = go->transform()->position();
  EXPECT_NEAR(p.x, -2.5f, 1e-3f);
  EXPECT_NEAR(p.y, 1.5f, 1e-3f);
  // The object started at z 0, so the drag sets the depth as well as x and y.
  EXPECT_FLOAT_EQ(p.z, -2);
  EXPECT_FLOAT_EQ(parent->transform()->position().x, 0);

  gm->gameOver = true;
  ScriptedInput::PointerMove(WorldPoint{0, 0});
  Frames(2);
  EXPECT_NEAR(go->transform()->position().x, -2.5f, 1e-3f);
}

}  // namespace
