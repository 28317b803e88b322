#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

// What an orthographic camera sees: a box of 2 × orthographicSize world units of height centred on
// its position, stretched over the play area (Screen) with the width following the screen's shape.
// Screen points are pixels from the bottom-left corner; their z is the depth in front of the camera.
struct CameraView {
  Vector3 position{0, 0, -10};
  float orthographicSize = 5;

  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // World units per screen pixel.
  float unitsPerPixel() const;
};

class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color backgroundColor{0, 0, 0, 1};
  // Moves the drawn picture only (a screen shake): input and the game's own screen-to-world
  // mapping keep using the camera's true place, so a shake never moves what the finger steers.
  Vector2 drawOffset;

  // The first active camera whose object is tagged "MainCamera", else the first active camera, else
  // null; "first" in the order the cameras became active.
  static Camera* main();
  // The main camera's view, or the default view (at the origin, half-height 5) when there is none,
  // so input still maps to the play field in a scene without a camera.
  static CameraView MainView();
  // The main camera's view as drawn: MainView moved by its drawOffset.
  static CameraView MainDrawnView();

  CameraView view() const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const { return view().ScreenToWorldPoint(screen); }
  Vector3 WorldToScreenPoint(Vector3 world) const { return view().WorldToScreenPoint(world); }

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(FieldList<Camera, Component>& f) {
    f.Add("orthographicSize", &Camera::orthographicSize).Add("backgroundColor", &Camera::backgroundColor);
  }
};

}  // namespace qv
