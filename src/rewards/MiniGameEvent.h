#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldRegistry.h"
#include "platform/core/GameObject.h"

// One binding of a mini-game event in content: the handler `handler` of the first component of
// `target` that offers it. With `object`, the handler takes that object (the wheel's setup hides and
// shows its controls this way).
struct EventCall {
  qv::Ref<qv::GameObject> target;
  std::string handler;
  qv::Ref<qv::GameObject> object;

  static void Fields(qv::FieldList<EventCall>& f) {
    f.Add("target", &EventCall::target).Add("handler", &EventCall::handler).Add("object", &EventCall::object);
  }
};

// Handlers that content can bind to an event carrying Args: registered once per class and name,
// like click handlers (FieldList::Handler) but with the event's arguments.
template <class... Args>
class EventHandlers {
 public:
  struct Entry {
    std::string name;
    bool (*accepts)(const qv::Component&);
    void (*call)(qv::Component&, Args...);
  };
  static std::vector<Entry>& All() {
    static std::vector<Entry> entries;
    return entries;
  }
  static const Entry* Find(const qv::Component& c, std::string_view name) {
    for (const Entry& e : All()) {
      if (e.name == name && e.accepts(c)) return &e;
    }
    return nullptr;
  }
};

// static const RegisterEventHandler<qv::Image, &qv::Image::SetFillAmount, float> fill("SetFillAmount");
template <class T, auto Method, class... Args>
struct RegisterEventHandler {
  explicit RegisterEventHandler(std::string name) {
    EventHandlers<Args...>::All().push_back(
        {std::move(name), [](const qv::Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
         [](qv::Component& c, Args... args) { (dynamic_cast<T&>(c).*Method)(args...); }});
  }
};

namespace MiniGameEvents {
// The first component of `target` whose class has the click handler `name`, or null.
qv::Component* ClickHandlerOwner(const qv::GameObject& target, std::string_view name, const qv::Handler*& found);
// Calls the handler of `owner` that takes the call's object; false when its class has none.
bool CallObjectHandler(const EventCall& call, qv::Component& owner);
bool HasObjectHandler(const qv::GameObject& target, std::string_view name);
// One log line naming the sender when a call finds no target or no handler.
void ReportMissing(const qv::Component& sender, const EventCall& call);
}  // namespace MiniGameEvents

// An event of the mini-games: the calls bound in content, then the listeners code added. A call is
// given the event's arguments when its handler is registered for them (RegisterEventHandler), the
// call's object when it names one, and nothing when it is a click handler. A copy (as Instantiate
// makes) takes the calls only.
template <class... Args>
class MiniGameEvent {
 public:
  std::vector<EventCall> calls;

  MiniGameEvent() = default;
  MiniGameEvent(const MiniGameEvent& other) : calls(other.calls) {}
  MiniGameEvent& operator=(const MiniGameEvent& other) {
    calls = other.calls;
    return *this;
  }

  void AddListener(std::function<void(Args...)> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }

  void Invoke(const qv::Component& sender, Args... args) const {
    // A handler may hide or destroy objects of the game; run what was bound when the event came.
    const auto callsNow = calls;
    const auto listenersNow = listeners_;
    for (const EventCall& call : callsNow) Call(sender, call, args...);
    for (const auto& listener : listenersNow) listener(args...);
  }

  // Whether a handler of `target` can take this call (the content reader's check).
  static bool CanCall(const qv::GameObject& target, const EventCall& call) {
    if (call.object) return MiniGameEvents::HasObjectHandler(target, call.handler);
    std::vector<qv::Component*> components;
    target.GetComponents(components);
    for (qv::Component* c : components) {
      if (TypedHandler(*c, call.handler)) return true;
    }
    const qv::Handler* click = nullptr;
    return MiniGameEvents::ClickHandlerOwner(target, call.handler, click) != nullptr;
  }

 private:
  static const typename EventHandlers<Args...>::Entry* TypedHandler(const qv::Component& c, std::string_view name) {
    if constexpr (sizeof...(Args) == 0) {
      return nullptr;
    } else {
      return EventHandlers<Args...>::Find(c, name);
    }
  }

  static void Call(const qv::Component& sender, const EventCall& call, Args... args) {
    qv::GameObject* target = call.target.get();
    if (!target) return MiniGameEvents::ReportMissing(sender, call);
    std::vector<qv::Component*> components;
    target->GetComponents(components);
    for (qv::Component* c : components) {
      if (call.object) {
        if (MiniGameEvents::CallObjectHandler(call, *c)) return;
      } else if (auto* typed = TypedHandler(*c, call.handler)) {
        return typed->call(*c, args...);
      }
    }
    if (!call.object) {
      const qv::Handler* click = nullptr;
      if (qv::Component* owner = MiniGameEvents::ClickHandlerOwner(*target, call.handler, click)) return click->call(*owner);
    }
    MiniGameEvents::ReportMissing(sender, call);
  }

  std::vector<std::function<void(Args...)>> listeners_;
};

// In content, an event is the list of its calls:
// [{"target": "panel_wheel/Controller", "handler": "SpinResult1"},
//  {"target": "panel_wheel/Wheel", "handler": "DeactivateGameObject", "object": "panel_wheel/Close"}].
// A call no handler of its target can take is a load error.
namespace qv {
template <class... Args>
struct FieldCodec<MiniGameEvent<Args...>> {
  static bool Read(const json& v, MiniGameEvent<Args...>& out, LoadContext& ctx) {
    std::vector<EventCall> calls;
    if (!FieldCodec<std::vector<EventCall>>::Read(v, calls, ctx)) return false;
    bool ok = true;
    for (const EventCall& call : calls) {
      if (call.target && !MiniGameEvent<Args...>::CanCall(*call.target, call)) {
        ctx.Error("no component of " + call.target->name() + " has an event handler \"" + call.handler + "\"" +
                  (call.object ? " that takes an object" : ""));
        ok = false;
      }
    }
    if (ok) out.calls = std::move(calls);
    return ok;
  }
  static json Write(const MiniGameEvent<Args...>& e) { return FieldCodec<std::vector<EventCall>>::Write(e.calls); }
  static void Remap(MiniGameEvent<Args...>& e, const RefRemap& r) { FieldCodec<std::vector<EventCall>>::Remap(e.calls, r); }
};
}  // namespace qv
