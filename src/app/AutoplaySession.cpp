#include "app/AutoplaySession.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/ads/InterstitialOverlay.h"
#include "platform/services/ads/RewardedVideoOverlay.h"
#include "platform/services/ads/ScriptedVideoService.h"
#include "platform/ui/Button.h"
#include "progress/BeforePlay.h"
#include "progress/SelectLevel.h"
#include "shared/StoredKeys.h"

namespace {

// A new screen animates in; a player looks before pressing.
constexpr float kSettleSeconds = 0.5f;
// The failure panel counts its figures up before its revive button shows.
constexpr float kReviveWaitSeconds = 10;
// An end panel pops in and counts its figures up; a player reads it before pressing.
constexpr float kPanelSeconds = 1;
// The victory panel books the coins at once; the player watches the count a moment.
constexpr float kVictorySeconds = 3;
constexpr int kLastLevelIndex = 22;

bool Shown(const qv::Ref<qv::GameObject>& panel) { return panel && panel->activeInHierarchy(); }

GameManagerBehavior* BattleManager() {
  return qv::FindComponent<GameManagerBehavior>("GameManager");
}

qv::GameObject* Below(const qv::GameObject* panel, const char* path) {
  qv::Transform* t = panel ? panel->transform()->Find(path) : nullptr;
  return t ? t->gameObject() : nullptr;
}

}  // namespace

void AutoplaySession::BeforeFrame(float frameTime) {
  if (finger_.Next()) return;
  const std::string& scene = qv::Scene::Current().name();
  GameManagerBehavior* battle = BattleManager();
  if (scene != scene_ || battle != battle_.get()) {
    scene_ = scene;
    battle_ = battle;
    revived_ = false;
    panelSeconds_ = 0;
    settle_ = kSettleSeconds;
    pilot_.Reset();
  }
  if (settle_ > 0) {
    settle_ -= frameTime;
    return;
  }
  if (WatchAds()) return;
  // The pre-play panel opens on the map and, for the next level or a replay, over a battle.
  if (const auto* panel = qv::FindObjectOfType<BeforePlay>()) {
    TapWhenUsable(Below(panel->gameObject(), "Window/Play"));
    return;
  }
  if (battle) {
    Battle(*battle, frameTime);
  } else if (qv::FindObjectOfType<SelectLevel>()) {
    Map();
  } else {
    TapWhenUsable(qv::GameObject::Find("Canvas/ViewMain/Buttons/BtnStart"));
  }
}

void AutoplaySession::Release() {
  pilot_.Reset();
  finger_.Clear();
}

void AutoplaySession::Battle(GameManagerBehavior& battle, float frameTime) {
  const bool won = Shown(battle.panel_Victory);
  const bool lost = Shown(battle.panel_LevelFailedUIController);
  if (!won && !lost) {
    panelSeconds_ = 0;
    pilot_.Fly(frameTime);
    return;
  }
  if (panelSeconds_ == 0) pilot_.Reset();  // the finger leaves the ship before it presses a button
  panelSeconds_ += frameTime;
  if (panelSeconds_ < kPanelSeconds) return;  // the panel pops in
  if (won) {
    if (panelSeconds_ >= kVictorySeconds) TapWhenUsable(Below(battle.panel_Victory.get(), "Board/btn_Next"));
    return;
  }
  const qv::GameObject* panel = battle.panel_LevelFailedUIController.get();
  if (!revived_ && TapWhenUsable(Below(panel, "Board/btn_TakeHeath"))) {
    revived_ = true;
    return;
  }
  if (revived_ || panelSeconds_ >= kReviveWaitSeconds) TapWhenUsable(Below(panel, "Board/btn_Replay"));
}

// The newest open level, brought into view first when the map shows another part.
void AutoplaySession::Map() {
  const SelectLevel* map = qv::FindObjectOfType<SelectLevel>();
  const int index = std::clamp(qv::Prefs::GetInt(StoredKeys::kLevelCompleted), 0, kLastLevelIndex);
  if (index >= int(map->btn_Level.size()) || !map->btn_Level[index]) return;
  const qv::GameObject& button = *map->btn_Level[index]->gameObject();
  if (!WellInView(ScreenCentre(button))) {
    DragTowardsMiddle(finger_, button);
    return;
  }
  if (TapWhenUsable(&button)) settle_ = kSettleSeconds;
}

bool AutoplaySession::TapWhenUsable(const qv::GameObject* button) {
  if (!Usable(button)) return false;
  finger_.Tap(ScreenCentre(*button));
  finger_.Next();
  return true;
}

bool AutoplaySession::WatchAds() {
  if (auto* videos = qv::ScriptedVideoService::Installed(); videos && videos->videoOnScreen()) {
    videos->Answer(qv::ShowResult::Finished);
    return true;
  }
  if (const auto* video = qv::FindObjectOfType<qv::RewardedVideoOverlay>()) {
    // Watched to the end: the close control shows once the countdown is over.
    const qv::Button* close = video->closeButton();
    if (close) TapWhenUsable(close->gameObject());
    return true;
  }
  if (const auto* ad = qv::FindObjectOfType<qv::InterstitialOverlay>()) {
    const qv::Button* close = ad->closeButton();
    if (close) TapWhenUsable(close->gameObject());
    return true;
  }
  return false;
}
