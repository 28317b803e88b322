/*
 * Converts between screen pixels and world units and picks the main camera. Enabled cameras sit in
 * a shared list that OnEnable and OnDisable maintain; main chooses from it, and the static views
 * are built from that choice, or from a default CameraView when there is none.
 */
#include "platform/render/Camera.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"

namespace qv {
namespace {

std::vector<Camera*>& ActiveCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}

}  // namespace

// orthographicSize is half the visible height: 5 on a screen 1000 pixels high gives 0.01 units per
// pixel, used for the width too.
float CameraView::unitsPerPixel() const { return 2 * orthographicSize / static_cast<float>(Screen::height()); }

Vector3 CameraView::ScreenToWorldPoint(Vector3 screen) const {
  const float upp = unitsPerPixel();
  return {position.x + (screen.x - 0.5f * static_cast<float>(Screen::width())) * upp,
          position.y + (screen.y - 0.5f * static_cast<float>(Screen::height())) * upp, position.z + screen.z};
}

Vector3 CameraView::WorldToScreenPoint(Vector3 world) const {
  const float upp = unitsPerPixel();
  return {(world.x - position.x) / upp + 0.5f * static_cast<float>(Screen::width()),
          (world.y - position.y) / upp + 0.5f * static_cast<float>(Screen::height()), world.z - position.z};
}

Camera* Camera::main() {
  const auto& cameras = ActiveCameras();
  for (Camera* c : cameras)
    if (c->CompareTag("MainCamera")) return c;
  // Without a tagged camera, the one enabled longest stands in.
  return cameras.empty() ? nullptr : cameras.front();
}

CameraView Camera::MainView() {
  const Camera* c = main();
  return c ? c->view() : CameraView{};
}

CameraView Camera::MainDrawnView() {
  const Camera* c = main();
  if (!c) return CameraView{};
  CameraView v = c->view();
  v.position.x += c->drawOffset.x;
  v.position.y += c->drawOffset.y;
  return v;
}

CameraView Camera::view() const { return {transform()->position(), orthographicSize}; }

void Camera::OnEnable() { ActiveCameras().push_back(this); }

// The list holds plain pointers, so a disabled camera must leave it; erasing keeps the others in
// order.
void Camera::OnDisable() { std::erase(ActiveCameras(), this); }

static const RegisterComponent<Camera> registered("Camera");

}  // namespace qv
