#include "menus/Loading.h"

#include <algorithm>

#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "shared/StoredKeys.h"

static const qv::RegisterComponent<Loading> registered("Loading");

void Loading::Start() { StartCoroutine(LoadAfterWait()); }

void Loading::Update() {
  waited_ += qv::Time::deltaTime();
  if (progressBar) progressBar->SetFillAmount(std::min(waited_ / kWait, 1.0f));
}

qv::Routine Loading::LoadAfterWait() {
  co_await qv::WaitForSeconds(kWait);
  int index = qv::Prefs::GetInt(StoredKeys::kScenesIDLoad);
  // A stored index outside the build order would leave the player on this screen for good.
  if (index < 0 || index >= qv::SceneManager::sceneCountInBuildSettings()) index = 0;
  qv::SceneManager::LoadScene(index);
}
