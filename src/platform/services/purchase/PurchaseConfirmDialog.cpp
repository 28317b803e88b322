/*
 * Tracks which dialog is on show and carries one question at a time from Ask to Answer. A
 * non-empty onAnswer_ means a question is open; the buttons and OnDisable both end it through
 * Answer.
 */
#include "platform/services/purchase/PurchaseConfirmDialog.h"

namespace qv {

namespace {

Ref<PurchaseConfirmDialog>& live() {
  static Ref<PurchaseConfirmDialog> dialog;
  return dialog;
}

}  // namespace

static const RegisterComponent<PurchaseConfirmDialog> registered("PurchaseConfirmDialog");

void PurchaseConfirmDialog::Fields(FieldList<PurchaseConfirmDialog, Component>& f) {
  f.Add("dialog", &PurchaseConfirmDialog::dialog)
      .Add("message", &PurchaseConfirmDialog::message)
      .Handler<&PurchaseConfirmDialog::OnClick_Buy>("OnClick_Buy")
      .Handler<&PurchaseConfirmDialog::OnClick_Cancel>("OnClick_Cancel");
}

PurchaseConfirmDialog* PurchaseConfirmDialog::Live() { return live().get(); }

void PurchaseConfirmDialog::OnEnable() { live() = this; }

void PurchaseConfirmDialog::OnDisable() {
  // Another dialog may have been enabled since, and that one must stay live.
  if (live().get() == this) live() = nullptr;
  Answer(false);
}

bool PurchaseConfirmDialog::Ask(const std::string& question, std::function<void(bool buy)> onAnswer) {
  if (onAnswer_) return false;
  onAnswer_ = std::move(onAnswer);
  if (message) message->SetText(question);
  if (dialog) dialog->SetActive(true);
  return true;
}

void PurchaseConfirmDialog::Answer(bool buy) {
  if (!onAnswer_) return;
  // Moved out and cleared before the call, so the callback runs once and may itself call Ask. The
  // explicit null is needed because a moved-from std::function has an unspecified state.
  auto onAnswer = std::move(onAnswer_);
  onAnswer_ = nullptr;
  if (dialog) dialog->SetActive(false);
  onAnswer(buy);
}

}  // namespace qv
