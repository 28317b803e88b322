#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/EventSystem.h"

namespace qv {
namespace {

void Call(const ButtonCall& call, const Component& sender) {
  GameObject* target = call.target.get();
  if (!target) {
    Log::Write(sender.gameObject()->Path() + ": the click target of \"" + call.handler + "\" is gone");
    return;
  }
  std::vector<Component*> components;
  target->GetComponents(components);
  for (Component* c : components) {
    if (const Handler* h = c->type().FindHandler(call.handler)) {
      h->call(*c);
      return;
    }
  }
  Log::Write(sender.gameObject()->Path() + ": no click handler \"" + call.handler + "\" on " + target->Path());
}

}  // namespace

void ClickEvent::Invoke(const Component& sender) const {
  // A handler may add listeners or destroy the button; run what was there when the click came.
  const auto callsNow = calls;
  const auto listenersNow = listeners_;
  for (const ButtonCall& call : callsNow) Call(call, sender);
  for (const auto& listener : listenersNow) listener();
}

bool Button::Press() {
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.Invoke(*this);
  return true;
}

Color Button::tint() const {
  if (!interactable) return disabledColor;
  return EventSystem::IsPressed(*this) ? pressedColor : normalColor;
}

static const RegisterComponent<Button> registered("Button");

}  // namespace qv
