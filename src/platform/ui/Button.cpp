/*
 * Runs what a click asks for and checks at load time that the handlers named in content exist.
 * Both the check and the click search with HandlerOwner, so they settle on a handler by the same
 * rule. Button::Press lets a click through only in the right state, and ClickEvent::Invoke then
 * runs the content's calls before the listeners.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/EventSystem.h"

namespace qv {
namespace {

// The first component of the target that offers the handler.
Component* HandlerOwner(const GameObject& target, std::string_view handler, const Handler*& found) {
  std::vector<Component*> components;
  target.GetComponents(components);
  for (Component* c : components) {
    // The assignment is intended: found carries the handler out to the caller and is null when the
    // component has none.
    if ((found = c->type().FindHandler(handler))) return c;
  }
  return nullptr;
}

void Call(const ButtonCall& call, const Component& sender) {
  GameObject* target = call.target.get();
  if (!target) {
    Log::Write(sender.gameObject()->Path() + ": the click target of \"" + call.handler + "\" is gone");
    return;
  }
  const Handler* handler = nullptr;
  if (Component* owner = HandlerOwner(*target, call.handler, handler)) {
    handler->call(*owner);
  } else {
    Log::Write(sender.gameObject()->Path() + ": no click handler \"" + call.handler + "\" on " + target->Path());
  }
}

}  // namespace

bool FieldCodec<ClickEvent>::Read(const json& v, ClickEvent& out, LoadContext& ctx) {
  if (!FieldCodec<std::vector<ButtonCall>>::Read(v, out.calls, ctx)) return false;
  // The loop goes on after a bad call, so one load reports each missing handler.
  bool ok = true;
  for (const ButtonCall& call : out.calls) {
    const Handler* handler = nullptr;
    // A call without a target passes here; it is logged when the button is clicked.
    if (call.target && !HandlerOwner(*call.target, call.handler, handler)) {
      ctx.Error("no component of " + call.target->name() + " has a click handler \"" + call.handler + "\"");
      ok = false;
    }
  }
  return ok;
}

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
  // Tested first, so a button disabled while held down shows the disabled colour.
  if (!interactable) return disabledColor;
  return EventSystem::IsPressed(*this) ? pressedColor : normalColor;
}

static const RegisterComponent<Button> registered("Button");

}  // namespace qv
