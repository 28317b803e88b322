/*
 * Finds the component of a target that can take a bound call, for handlers that take an object and
 * for plain click handlers, and logs calls that reach nobody. MiniGameEvent uses these both to
 * check content and to invoke.
 */
#include "rewards/MiniGameEvent.h"

#include "platform/core/Log.h"

namespace MiniGameEvents {

qv::Component* ClickHandlerOwner(const qv::GameObject& target, std::string_view name, const qv::Handler*& found) {
  std::vector<qv::Component*> components;
  target.GetComponents(components);
  for (qv::Component* c : components) {
    // Components are asked in order and the first match ends the search, so `found` belongs to the
    // owner returned.
    if ((found = c->type().FindHandler(name))) return c;
  }
  return nullptr;
}

bool CallObjectHandler(const EventCall& call, qv::Component& owner) {
  auto* entry = EventHandlers<qv::GameObject*>::Find(owner, call.handler);
  if (!entry) return false;
  entry->call(owner, call.object.get());
  return true;
}

bool HasObjectHandler(const qv::GameObject& target, std::string_view name) {
  std::vector<qv::Component*> components;
  target.GetComponents(components);
  for (qv::Component* c : components) {
    if (EventHandlers<qv::GameObject*>::Find(*c, name)) return true;
  }
  return false;
}

void ReportMissing(const qv::Component& sender, const EventCall& call) {
  const std::string where = sender.gameObject()->Path();
  // Tested first, since a target that is gone has no path to print.
  if (!call.target) {
    qv::Log::Write(where + ": the target of the event call \"" + call.handler + "\" is gone");
  } else {
    qv::Log::Write(where + ": no event handler \"" + call.handler + "\" on " + call.target->Path());
  }
}

}  // namespace MiniGameEvents
