#pragma once

#include <functional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"

namespace qv {

// The local store's confirm dialog, on the shop panel: while the panel is on show, a purchase
// shows `dialog` with the question on `message`; its Buy and Cancel buttons answer. Hiding the
// panel with the question open answers Cancel.
class PurchaseConfirmDialog : public Component {
 public:
  Ref<GameObject> dialog;
  Ref<Label> message;

  // The dialog of the shop on show, or null.
  static PurchaseConfirmDialog* Live();

  // False when a question is already open (it stays, and `onAnswer` is dropped).
  bool Ask(const std::string& question, std::function<void(bool buy)> onAnswer);

  void OnClick_Buy() { Answer(true); }
  void OnClick_Cancel() { Answer(false); }

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(FieldList<PurchaseConfirmDialog, Component>& f);

 private:
  void Answer(bool buy);

  std::function<void(bool buy)> onAnswer_;
};

}  // namespace qv
