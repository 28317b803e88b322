/*
 * Turns the pointer's movements into button clicks and scroll drags. Raycast tries the canvases
 * from the top down, and HitIn searches each one's objects until a graphic takes the point.
 * UiPointerSystem keeps what the press landed on in press_, may turn it into a drag while the
 * pointer is held, and settles it on release. HandlerAbove climbs from the graphic hit to the
 * button or scroll view that responds.
 */
#include "platform/ui/EventSystem.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ScratchVectors.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace qv {
namespace {

Graphic* HitIn(const GameObject& go, Vector2 canvasPoint) {
  // A point outside a clipping object's rectangle skips the whole subtree, including children that
  // reach beyond it.
  if (ScrollView::ClippingAt(go) &&
      !RectTransform::RectOf(go).Contains(RectTransform::CanvasToLocalOf(go, canvasPoint))) {
    return nullptr;
  }
  // Gathered first so that the children can be tried from last to first.
  std::vector<const GameObject*> children;
  for (const Transform* c = go.transform()->firstChild(); c; c = c->nextSibling()) children.push_back(c->gameObject());
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    const GameObject& child = **it;
    // A canvas below another one is a root of its own, visited in its own sorting order.
    if (!child.activeInHierarchy() || child.GetComponent<Canvas>()) continue;
    if (Graphic* g = HitIn(child, canvasPoint)) return g;
  }
  // The object's own graphics come after its children, and a disabled one or one that is no
  // raycast target lets the point through to what lies below.
  std::vector<Graphic*> graphics;
  go.GetComponents(graphics);
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
    Graphic* g = *it;
    if (g->enabled() && g->raycastTarget() && g->ContainsCanvasPoint(canvasPoint)) return g;
  }
  return nullptr;
}

// The first active, enabled component of type T on the object or above it.
template <class T>
T* HandlerAbove(Graphic* hit) {
  if (!hit) return nullptr;
  for (const Transform* t = hit->transform(); t; t = t->parent()) {
    T* c = t->gameObject()->GetComponent<T>();
    // A disabled handler is passed over and the climb goes on.
    if (c && c->isActiveAndEnabled()) return c;
    // Checked after the handler, so a component on the canvas object itself is still found but
    // nothing above it is.
    if (t->gameObject()->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

class UiPointerSystem final : public EngineSystem {
 public:
  UiPointerSystem() { Engine::AddSystem(this); }

  SystemOrder order() const override { return SystemOrder::UiPointer; }
  void PointerEvents() override {
    const Vector2 pointer = Input::mousePosition();
    // The order matters when one frame reports both down and up: the press must be stored before
    // the release can click it.
    if (Input::UiPointerDown()) Press(pointer);
    if (Input::UiPointerHeld()) Hold(pointer);
    if (Input::UiPointerUp()) Release(pointer);
  }

  // Drops a press in progress without a click and without ending a drag on the scroll view.
  void Reset() override { press_ = {}; }

  const Button* pressedButton() const { return press_.button.get(); }

 private:
  struct PressState {
    Ref<Button> button;  // clicks if the pointer comes up over it
    Ref<ScrollView> scroll;
    Vector2 position;
    // Taken at the press, to turn pixels moved into canvas units; 1 when nothing was hit.
    float canvasScale = 1;
    bool dragging = false;
  };

  void Press(Vector2 pointer) {
    Graphic* hit = EventSystem::Raycast(pointer);
    Button* button = HandlerAbove<Button>(hit);
    const Canvas* canvas = hit ? hit->canvas() : nullptr;
    // A button that is not interactable still takes the press, so nothing below it gets one.
    press_ = {button && button->interactable ? button : nullptr, HandlerAbove<ScrollView>(hit), pointer,
              canvas ? canvas->scaleFactor() : 1, false};
  }

  void Hold(Vector2 pointer) {
    ScrollView* scroll = press_.scroll.get();
    if (!scroll) return;
    // At a scale of 0.5 the threshold of 20 units is 10 pixels: a move of 10 is not yet a drag, a
    // move of 11 is 22 units and starts one. Once started, the drag lasts until release, even if
    // the pointer comes back.
    if (!press_.dragging &&
        Vector2::Distance(pointer, press_.position) / press_.canvasScale > EventSystem::kDragThreshold) {
      press_.dragging = true;
      // Cancels the click and also ends the button's pressed look, since IsPressed reads this.
      press_.button = nullptr;
      scroll->BeginDrag(press_.position);
    }
    if (press_.dragging) scroll->Drag(pointer);
  }

  void Release(Vector2 pointer) {
    if (press_.dragging) {
      if (ScrollView* scroll = press_.scroll.get()) {
        scroll->Drag(pointer);
        scroll->EndDrag();
      }
    } else if (Button* button = press_.button.get()) {
      // Compares buttons, not graphics, so coming up over a different graphic of the same button
      // still clicks.
      if (HandlerAbove<Button>(EventSystem::Raycast(pointer)) == button) button->Press();
    }
    press_ = {};
  }

  PressState press_;
};

UiPointerSystem& System() {
  static UiPointerSystem system;
  return system;
}

// Builds the system during static initialisation, so it joins the engine even if nobody calls
// IsPressed.
[[maybe_unused]] const bool registered = (System(), true);

}  // namespace

Graphic* EventSystem::Raycast(Vector2 screen) {
  // Allocated once and never destroyed, so it stays usable while other statics are torn down at
  // exit.
  static auto& scratch = *new ScratchVectors<Canvas*>();
  auto borrowed = scratch.Borrow();
  std::vector<Canvas*>& canvases = *borrowed;
  Canvas::InDrawOrder(canvases);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    const Canvas& canvas = **it;
    if (Graphic* g = HitIn(*canvas.gameObject(), canvas.ScreenToCanvas(screen))) return g;
  }
  return nullptr;
}

bool EventSystem::IsPointerOverUI() { return Raycast(Input::mousePosition()) != nullptr; }

bool EventSystem::IsPressed(const Button& button) { return System().pressedButton() == &button; }

}  // namespace qv
