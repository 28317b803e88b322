/*
 * Opens the level map up to the stored progress and keeps one level selected. Enabling the map
 * restarts its music, makes the won levels and the next one pressable, and puts the marker on the
 * newest of them. A press moves the selection, stores its zero-based index and swaps the back key
 * for the pre-play panel. lastIndex links the two paths: it tells a press which level is being
 * left.
 */
#include "progress/SelectLevel.h"

#include <algorithm>
#include <string>

#include "platform/core/SceneManager.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Label.h"
#include "shared/FXSound.h"
#include "shared/Music.h"
#include "shared/StoredKeys.h"

static const qv::RegisterComponent<SelectLevel> registered("SelectLevel");

namespace {

constexpr int kLastLevelIndex = 22;

}  // namespace

void SelectLevel::Start() {
  // The listener captures i by value, so each button reports its own index.
  for (int i = 0; i < static_cast<int>(btn_Level.size()); ++i)
    if (qv::Button* button = LevelButton(i)) button->onClick.AddListener([this, i] { OnclickButtonLevel(i); });
}

void SelectLevel::OnEnable() {
  if (Music* player = Music::THIS.get(); player && player->musicAudioSource) {
    qv::AudioSource* source = player->musicAudioSource.get();
    source->Stop();
    source->SetLoop(true);
    if (player->music.size() > 1) source->SetClip(player->music[1]);
    source->Play();
  }

  // All 23 won still makes the 23rd the current one; a store holding more than 23 opens no more.
  lastIndex = std::min(qv::Prefs::GetInt(StoredKeys::kLevelCompleted), kLastLevelIndex);
  // With 5 levels won lastIndex is 5: buttons 0 to 5 open, connectors 0 to 4 show, and the label
  // reads 6. A negative value skips the loop.
  for (int i = 0; i <= lastIndex; ++i) {
    if (qv::Button* button = LevelButton(i)) button->interactable = true;
    if (i > 0 && i - 1 < static_cast<int>(ConnectLV.size()) && ConnectLV[i - 1]) ConnectLV[i - 1]->SetActive(true);
    if (i < lastIndex) ShowMarker(i, true);
  }
  MarkCurrent(lastIndex);
}

void SelectLevel::OnclickButtonLevel(int index) {
  // Showing comes before hiding, so that pressing the selected level again still ends with its
  // child marker hidden.
  ShowMarker(lastIndex, true);
  ShowMarker(index, false);
  lastIndex = index;
  MarkCurrent(index);
  FXSound::PlayOnce(&FXSound::ButtonClick);
  qv::Prefs::SetInt(StoredKeys::kLevel, index);
  if (panelStart) panelStart->SetActive(true);
  if (EscapeGO) EscapeGO->SetActive(false);
}

void SelectLevel::OnClickExit() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  qv::SceneManager::LoadScene("Main");
}

qv::Button* SelectLevel::LevelButton(int index) const {
  if (index < 0 || index >= static_cast<int>(btn_Level.size())) return nullptr;
  return btn_Level[index].get();
}

void SelectLevel::ShowMarker(int index, bool shown) const {
  qv::Button* button = LevelButton(index);
  if (button && button->transform()->childCount() > 0) button->transform()->GetChild(0)->gameObject()->SetActive(shown);
}

// The number label and the current-level marker follow the selection. A negative stored value
// (no level open at all) has no button to sit on: the marker stays where it is.
void SelectLevel::MarkCurrent(int index) const {
  if (ImageCheck) {
    if (auto* label = ImageCheck->GetComponentInChildren<qv::Label>(true)) label->SetText(std::to_string(index + 1));
  }
  qv::Button* button = LevelButton(index);
  if (SaveZone && button) {
    const qv::Vector3 at = button->transform()->position();
    SaveZone->transform()->SetPosition({at.x, at.y, 0});
  }
}
