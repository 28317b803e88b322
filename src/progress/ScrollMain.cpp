#include "progress/ScrollMain.h"

#include "platform/prefs/Prefs.h"
#include "shared/StoredKeys.h"

static const qv::RegisterComponent<ScrollMain> registered("ScrollMain");

void ScrollMain::Start() {
  scroll = GetComponent<qv::ScrollView>();
  if (scroll) scroll->inertia = false;
}

void ScrollMain::Update() {
  if (!LerpV) return;
  const int completed = qv::Prefs::GetInt(StoredKeys::kLevelCompleted);
  // The map is 23 steps from bottom to top; with fewer than 3 levels won it stays where the
  // scene puts it.
  if (completed >= 3 && scroll) scroll->SetVerticalNormalizedPosition(static_cast<float>(completed - 1) / 23.0f);
  LerpV = false;
  if (scroll) scroll->inertia = true;
}
