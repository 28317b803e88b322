/*
 * Tracks the enabled canvases and converts between screen pixels and canvas units. Both
 * conversions use the same scale and screen centre, so each undoes the other.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/InsertionSort.h"
#include "platform/render/Screen.h"

namespace qv {
namespace {

std::vector<Canvas*>& ActiveCanvases() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

}  // namespace

float Canvas::ScaleFor(Vector2 referenceResolution) {
  // With a reference of 1080 x 1920 on a 1080 x 2400 screen, sx is 1 and sy is 1.25; the smaller,
  // 1, is used and the canvas measures 1080 x 2400. The lower bound of 1 prevents a division by
  // zero.
  const float sx = static_cast<float>(Screen::width()) / std::max(referenceResolution.x, 1.0f);
  const float sy = static_cast<float>(Screen::height()) / std::max(referenceResolution.y, 1.0f);
  return std::min(sx, sy);
}

Vector2 Canvas::SizeFor(Vector2 referenceResolution) {
  return Vector2{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())} /
         ScaleFor(referenceResolution);
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
  const Vector2 centre{0.5f * static_cast<float>(Screen::width()), 0.5f * static_cast<float>(Screen::height())};
  return (screen - centre) / scaleFactor();
}

Vector2 Canvas::CanvasToScreen(Vector2 canvasPoint) const {
  const Vector2 centre{0.5f * static_cast<float>(Screen::width()), 0.5f * static_cast<float>(Screen::height())};
  return canvasPoint * scaleFactor() + centre;
}

void Canvas::InDrawOrder(std::vector<Canvas*>& order) {
  // Sorts a copy, so the shared list keeps the order of enabling, which decides between equal
  // sorting orders.
  order = ActiveCanvases();
  InsertionSort(order, [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
}

void Canvas::OnEnable() { ActiveCanvases().push_back(this); }

void Canvas::OnDisable() { std::erase(ActiveCanvases(), this); }

static const RegisterComponent<Canvas> registered("Canvas");

}  // namespace qv
