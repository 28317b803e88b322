/*
 * Turns the back key into a dialog, a return to the menu, or both, as the two settings are
 * independent. The key itself makes no click; OnClickBackHome does, and it ignores both settings.
 */
#include "menus/EscapeEvent.h"

#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "shared/FXSound.h"

static const qv::RegisterComponent<EscapeEvent> registered("EscapeEvent");

void EscapeEvent::Update() {
  if (qv::Input::GetKeyDown(qv::KeyCode::Escape)) OnClick();
}

void EscapeEvent::OnClick() {
  if (leaveTheApplication && dialog_load) dialog_load->SetActive(true);
  // Whatever the scene names, the way back is the menu.
  if (!sceneName.empty()) qv::SceneManager::LoadScene("Main");
}

void EscapeEvent::OnClickBackHome() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  qv::SceneManager::LoadScene("Main");
}
