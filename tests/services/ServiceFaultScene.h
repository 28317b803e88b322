#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "battle/GameManagerBehavior.h"
#include "battle/LevelManager.h"
#include "enemies/ShipHit.h"
#include "menus/MenuScene.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Services.h"
#include "platform/services/ads/RewardedVideoService.h"
#include "platform/services/http/HttpScript.h"
#include "platform/services/http/HttpService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "progress/DataManager.h"
#include "progress/LevelFailedUIController.h"
#include "rewards/DailyEvent.h"
#include "rewards/PrizeWheel.h"
#include "rewards/Purchaser.h"
#include "rewards/RewardUIController.h"

// A rewarded video service that misbehaves when told: besides answering the video on screen, it
// can call a video's result handler a second time after it answered, or lose a video and never
// answer it at all (after which it offers videos again).
class FaultyVideoService : public qv::RewardedVideoService {
 public:
  bool IsReady(std::string_view) override { return ready_ && !onScreen_; }
  void Show(std::string_view, std::function<void(qv::ShowResult)> onResult) override {
    if (onScreen_) return onResult(qv::ShowResult::Failed);
    ++shown_;
    onScreen_ = lastShown_ = std::move(onResult);
  }
  void Initialize(std::string_view, bool) override {}

  void SetReady(bool ready) { ready_ = ready; }
  bool Answer(qv::ShowResult result) {
    if (!onScreen_) return false;
    std::exchange(onScreen_, nullptr)(result);
    return true;
  }
  // The last shown video's handler once more, whether or not it was answered.
  bool AnswerAgain(qv::ShowResult result) {
    if (!lastShown_) return false;
    auto handler = lastShown_;
    handler(result);
    return true;
  }
  void Lose() { onScreen_ = nullptr; }
  bool videoOnScreen() const { return static_cast<bool>(onScreen_); }
  int shown() const { return shown_; }

 private:
  bool ready_ = true;
  std::function<void(qv::ShowResult)> onScreen_;
  std::function<void(qv::ShowResult)> lastShown_;
  int shown_ = 0;
};

// The real menu, level and endless scenes with the faulty video service, time requests answered by
// the test and every pending-reward flag cleared before and after.
class ServiceFaultScene : public MenuScene {
 protected:
  void SetUp() override {
    MenuScene::SetUp();
    qv::Prefs::DeleteAll();
    auto videos = std::make_unique<FaultyVideoService>();
    videos_ = videos.get();
    qv::RewardedVideoService::Install(std::move(videos));
    qv::HttpService::Install(std::make_unique<qv::HttpScript>());
    ClearFlags();
  }
  void TearDown() override {
    MenuScene::TearDown();
    qv::InstallScriptedServices();
    ClearFlags();
  }
  static void ClearFlags() {
    PrizeWheel::checkFreeSpinInt = 0;
    DailyEvent::isFreeAd = 0;
    LevelFailedUIController::isTakeHeath = 0;
    LevelManager::CheckBuyHeath = 0;
    Purchaser::m_StoreController = nullptr;
    Purchaser::m_StoreExtensionProvider = nullptr;
  }
  static bool AnyFlagSet() {
    return PrizeWheel::checkFreeSpinInt || DailyEvent::isFreeAd || LevelFailedUIController::isTakeHeath;
  }

  // Answers every waiting time request with noon, until the free-coins button is live.
  static bool FreeCoinsLive() {
    for (int i = 0; i < 10; ++i) {
      while (qv::HttpScript::Installed()->Answer(200, "2024-05-01/12:00:00")) {
      }
      Frames(2);
      if (At<qv::Label>(std::string(kFreeCoins) + "/Label")->text() == "ACTIVE") return true;
    }
    return false;
  }

  // A finger tap at the centre of an object on a canvas, as a player's press.
  static void Tap(const std::string& path) {
    qv::GameObject* go = Object(path);
    ASSERT_NE(go, nullptr) << path;
    const qv::Rect r = qv::RectTransform::RectOf(*go);
    const qv::Vector2 centre = qv::RectTransform::LocalToCanvasOf(*go, (r.min() + r.max()) * 0.5f);
    const qv::Vector2 screen = go->GetComponentInParent<qv::Canvas>()->CanvasToScreen(centre);
    qv::ScriptedInput::PointerDown(qv::ScreenPoint{screen.x, screen.y});
    Frames(1);
    qv::ScriptedInput::PointerUp();
    Frames(1);
  }

  // A level run lost with `score`: the failure panel once it shows.
  static LevelFailedUIController* LoseLevelRun(int score) {
    auto* gm = At<GameManagerBehavior>("GameManager");
    gm->SetScore(score);
    qv::GameObject* ship = Object("ship");
    if (!ship) return nullptr;
    ShipHit::Kill(*ship->transform()->Find("Player")->gameObject()->GetComponent<qv::Collider2D>(), gm, nullptr, true);
    for (int i = 0; i < 120 && !Shown(kFailedPanel); ++i) Frames(1);
    return Shown(kFailedPanel) ? At<LevelFailedUIController>(kFailedPanel) : nullptr;
  }

  static constexpr const char* kWheelButton = "Canvas/ViewMain/Buttons/Row/BtnWheel";
  static constexpr const char* kWheelPanel = "Canvas/Features/SpinWheel/panel_wheel";
  static constexpr const char* kWheelVideoButton = "Canvas/Features/SpinWheel/panel_wheel/Buttons/SpinAfterWatchAds/SpinAdBtn";
  static constexpr const char* kWheelClose = "Canvas/Features/SpinWheel/panel_wheel/Close";
  static constexpr const char* kFreeCoins = "Canvas/Features/FreeCoins/panel_gift_free/FreeBtn";
  static constexpr const char* kRewardPopup = "Canvas/Features/reward_popup/RewardUI";
  static constexpr const char* kShopButton = "Canvas/ViewMain/Buttons/Row/BtnShop";
  static constexpr const char* kShop = "Canvas/Features/Shop/panel_shop";
  static constexpr const char* kFailedPanel = "Canvas/panel_LevelFailed";
  static constexpr const char* kRevive = "Canvas/panel_LevelFailed/Board/btn_TakeHeath";
  static constexpr const char* kFailedBack = "Canvas/panel_LevelFailed/Board/btn_Back";

  FaultyVideoService* videos_ = nullptr;
};
