#include "menus/EscapeEventBack.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"

static const qv::RegisterComponent<EscapeEventBack> registered("EscapeEventBack");

void EscapeEventBack::OnEnable() {
  if (Map_View) Map_View->SetActive(false);
}

void EscapeEventBack::Update() {
  if (qv::Input::GetKeyDown(qv::KeyCode::Escape)) OnClick();
}

void EscapeEventBack::OnClick() {
  qv::Time::SetTimeScale(1);
  if (leaveTheApplication) {
    if (Panel) Panel->SetActive(false);
    if (Map_View) Map_View->SetActive(true);
  }
  if (sceneName.empty()) return;
  // The load runs on its own; the watcher goes only while this object is shown (the key may
  // just have hidden it as the panel).
  async = qv::SceneManager::LoadSceneAsync(sceneName);
  if (isActiveAndEnabled()) StartCoroutine(WatchLoad());
}

qv::Routine EscapeEventBack::WatchLoad() {
  bool first = true;
  while (!async->isDone) {
    if (!first) qv::Time::SetTimeScale(1);
    first = false;
    co_await qv::NextFrame{};
  }
}
