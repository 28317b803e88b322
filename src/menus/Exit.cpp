/*
 * Wires the dialog's two buttons in code at its start; closing it brings the main view back.
 */
#include "menus/Exit.h"

#include "platform/core/Application.h"
#include "shared/FXSound.h"

static const qv::RegisterComponent<Exit> registered("Exit");

void Exit::Start() {
  if (btn_Yes) btn_Yes->onClick.AddListener([] { qv::Application::Quit(); });
  // The listener holds this component's address, so the component must outlive the button's
  // clicks.
  if (btn_No) btn_No->onClick.AddListener([this] { OnClick_No(); });
}

void Exit::OnClick_No() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  if (panel_Exit) panel_Exit->SetActive(false);
  if (ViewMain) ViewMain->SetActive(true);
}
