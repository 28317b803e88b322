#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv {

class GameObject;

// A click handler named in content: the handler registered under `handler` by the type of one of
// the target object's components (FieldList::Handler).
struct ButtonCall {
  Ref<GameObject> target;
  std::string handler;

  static void Fields(FieldList<ButtonCall>& f) { f.Add("target", &ButtonCall::target).Add("handler", &ButtonCall::handler); }
};

// What a click runs: the content's calls in order, then the listeners code added. A copy (as
// Instantiate makes) takes the calls only; listeners belong to the code that added them.
class ClickEvent {
 public:
  std::vector<ButtonCall> calls;

  ClickEvent() = default;
  ClickEvent(const ClickEvent& other) : calls(other.calls) {}
  ClickEvent& operator=(const ClickEvent& other) {
    calls = other.calls;
    return *this;
  }

  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // `sender` names the button in the log when a call finds no handler.
  void Invoke(const Component& sender) const;

 private:
  std::vector<std::function<void()>> listeners_;
};

// In content, a click event is the list of its calls: [{"target": "Canvas/Panel", "handler": "OnClick_Replay"}].
// A handler that no component of the target offers is a load error.
template <>
struct FieldCodec<ClickEvent> {
  static bool Read(const json& v, ClickEvent& out, LoadContext& ctx);
  static json Write(const ClickEvent& e) { return FieldCodec<std::vector<ButtonCall>>::Write(e.calls); }
  static void Remap(ClickEvent& e, const RefRemap& r) { FieldCodec<std::vector<ButtonCall>>::Remap(e.calls, r); }
};

// Clicks when the pointer goes down and comes up over it while it is interactable; a press on a
// button that is not interactable goes nowhere. The three colours tint its graphic by state.
class Button : public Component {
 public:
  bool interactable = true;
  ClickEvent onClick;
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // The click a tap makes: runs onClick when the button is interactable and active. Returns whether
  // it clicked. The scenario runner presses buttons by path through this.
  bool Press();
  // Disabled, pressed (held down on it), else normal.
  Color tint() const;

  static void Fields(FieldList<Button, Component>& f) {
    f.Add("interactable", &Button::interactable)
        .Add("onClick", &Button::onClick)
        .Add("normalColor", &Button::normalColor)
        .Add("pressedColor", &Button::pressedColor)
        .Add("disabledColor", &Button::disabledColor);
  }
};

}  // namespace qv
