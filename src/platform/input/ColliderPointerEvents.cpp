#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"

namespace qv {
namespace {

// OnMouseDown, OnMouseDrag and OnMouseUp for the object whose collider the primary pointer went
// down on: the topmost one (nearest the camera) at the press. Drag and up go to that same object
// wherever the pointer is, as long as it stays active. The interface does not block them: the
// ship is grabbed through the overlay shown while the finger is lifted.
class ColliderPointerSystem final : public EngineSystem {
 public:
  ColliderPointerSystem() { Engine::AddSystem(this); }

  SystemOrder order() const override { return SystemOrder::ColliderPointer; }
  void PointerEvents() override {
    if (Input::GetMouseButtonDown(0)) {
      target_ = TopmostUnderPointer();
      Send(&Component::OnMouseDown);
    } else if (Input::GetMouseButton(0)) {
      Send(&Component::OnMouseDrag);
    }
    if (Input::GetMouseButtonUp(0)) {
      Send(&Component::OnMouseUp);
      target_ = nullptr;
    }
  }

  void Reset() override { target_ = nullptr; }

 private:
  static GameObject* TopmostUnderPointer() {
    const Vector2 world = Camera::MainView().ScreenToWorldPoint(Input::mousePosition());
    Collider2D* top = nullptr;
    for (Collider2D* c : Physics2D::OverlapPointAll(world))
      if (!top || c->transform()->position().z < top->transform()->position().z) top = c;
    return top ? top->gameObject() : nullptr;
  }

  void Send(void (Component::*hook)()) {
    GameObject* go = target_.get();
    if (!go || !go->activeInHierarchy()) return;
    // Kept from frame to frame: a finger that drags sends a hook every frame.
    components_.clear();
    go->GetComponents(components_);
    // A hook may switch off the others; destroyed ones stay allocated until the end of the frame.
    for (Component* c : components_)
      if (c->isActiveAndEnabled()) (c->*hook)();
  }

  Ref<GameObject> target_;
  std::vector<Component*> components_;
};

[[maybe_unused]] const ColliderPointerSystem& System() {
  static ColliderPointerSystem system;
  return system;
}

[[maybe_unused]] const bool registered = (System(), true);

}  // namespace
}  // namespace qv
