/*
 * Opens, fills and closes the share panel. Awake records the first panel as the live one and
 * OnDestroy clears that record, so Open can return the panel already on show instead of making a
 * second. Show may therefore be called again on the same panel and replaces its texts.
 */
#include "platform/services/share/SharePanel.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/WordWrap.h"

namespace qv {

namespace {

Ref<SharePanel>& live() {
  static Ref<SharePanel> panel;
  return panel;
}

}  // namespace

static const RegisterComponent<SharePanel> registered("SharePanel");

void SharePanel::Fields(FieldList<SharePanel, Component>& f) {
  f.Add("heading", &SharePanel::heading)
      .Add("message", &SharePanel::message)
      .Add("screenshot", &SharePanel::screenshot)
      .Handler<&SharePanel::OnClick_Close>("OnClick_Close");
}

SharePanel* SharePanel::Open() {
  if (live()) return live().get();
  GameObject* original = TemplateStore::Get().Load(kTemplate);
  if (!original) {
    Log::Write(std::string("Share: no share panel to show (template ") + kTemplate + " is missing)");
    return nullptr;
  }
  GameObject* copy = Instantiate(original);
  copy->SetActive(true);
  auto* panel = copy->GetComponent<SharePanel>();
  if (!panel) {
    Log::Write(std::string("Share: template ") + kTemplate + " has no SharePanel");
    // The copy is useless without its component, so it is removed, and the null panel is returned
    // below.
    Destroy(copy);
  }
  return panel;
}

void SharePanel::Awake() {
  if (!live()) live() = this;
}

void SharePanel::OnDestroy() {
  // Another instance going away must not clear the record of the live panel.
  if (live().get() == this) live() = nullptr;
}

void SharePanel::Show(const std::string& title, const std::string& text, const std::string& screenshotLine) {
  // Each label is optional; a template without one just does not show that text.
  if (heading) heading->SetText(title);
  if (message) message->SetText(WrapToLabel(*message, text));
  if (screenshot) screenshot->SetText(WrapToLabel(*screenshot, screenshotLine));
}

void SharePanel::OnClick_Close() { Destroy(gameObject()); }

}  // namespace qv
