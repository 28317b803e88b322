/*
 * Runs the panel shown when a run ends in failure: it counts score, time and total up in the
 * labels and offers a revive, a replay or the way back. Update calls CountUp once a frame and each
 * call takes one step, so the label text and TextTime carry the progress between frames. Revive
 * resets both, so that the next failure counts from 0. What replay and back do, and which high
 * score is shown, depends on the mode held by TrackingSceneController.
 */
#include "progress/LevelFailedUIController.h"

#include "battle/LevelManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/ads/RewardedVideoService.h"
#include "player/Player.h"
#include "progress/EndPanel.h"
#include "shared/FXSound.h"
#include "shared/StoredKeys.h"
#include "shared/TrackingSceneController.h"

using namespace EndPanel;
using qv::Prefs;

static const qv::RegisterComponent<LevelFailedUIController> registered("LevelFailedUIController");

namespace {

// text_Bonus is left out because CountUp shows it but never reads it as a number.
void CheckLabels(const LevelFailedUIController& p, std::vector<std::string>& faults) {
  CheckCountLabels({{"text_Score", &p.text_Score}, {"text_Time", &p.text_Time}, {"text_Total", &p.text_Total}},
                   faults);
}

bool RewardedVideoReady() { return qv::RewardedVideoService::Get().IsReady("rewardedVideo"); }

}  // namespace

void LevelFailedUIController::Fields(qv::FieldList<LevelFailedUIController, qv::Component>& f) {
  f.Add("text_Score", &LevelFailedUIController::text_Score)
      .Add("text_Time", &LevelFailedUIController::text_Time)
      .Add("text_Bonus", &LevelFailedUIController::text_Bonus)
      .Add("text_Total", &LevelFailedUIController::text_Total)
      .Add("text_HighScore", &LevelFailedUIController::text_HighScore)
      .Add("btn_Replay", &LevelFailedUIController::btn_Replay)
      .Add("btn_Back", &LevelFailedUIController::btn_Back)
      .Add("btn_TakeHeath", &LevelFailedUIController::btn_TakeHeath)
      .Add("TakeHeathBtn", &LevelFailedUIController::TakeHeathBtn)
      .Add("panel_LevelFailedUIController", &LevelFailedUIController::panel_LevelFailedUIController)
      .Add("panel_BeforePlay", &LevelFailedUIController::panel_BeforePlay)
      .Add("Player_Ingame", &LevelFailedUIController::Player_Ingame)
      .Add("TextTime", &LevelFailedUIController::TextTime)
      .Add("countTakeHeath", &LevelFailedUIController::countTakeHeath)
      .Add("randomuniads", &LevelFailedUIController::randomuniads)
      .Handler<&LevelFailedUIController::OnClick_Replay>("OnClick_Replay")
      .Handler<&LevelFailedUIController::OnClick_Back>("OnClick_Back")
      .Handler<&LevelFailedUIController::OnClick_TakeHeath>("OnClick_TakeHeath")
      .Rule<&CheckLabels>();
}

void LevelFailedUIController::Awake() {
  gameManager = qv::FindComponent<GameManagerBehavior>("GameManager");
  // Without a set object, Revive works on the ship's parent when there is one, and moving the
  // parent carries the ship along.
  if (!Player_Ingame && Player::instance) {
    qv::Transform* ship = Player::instance->transform();
    Player_Ingame = ship->parent() ? ship->parent()->gameObject() : ship->gameObject();
  }
}

void LevelFailedUIController::Start() {
  Wire(*this, btn_Replay, &LevelFailedUIController::OnClick_Replay);
  Wire(*this, btn_Back, &LevelFailedUIController::OnClick_Back);
  Wire(*this, btn_TakeHeath, &LevelFailedUIController::OnClick_TakeHeath);
}

void LevelFailedUIController::OnEnable() {
  // Draws 1 or 2; OnClick_Back asks for a video only on 1.
  randomuniads = qv::Random::Range(1, 3);
  // One revive per run: the count never passes 1 while the button is hidden.
  if (countTakeHeath >= 1 && btn_TakeHeath) btn_TakeHeath->gameObject()->SetActive(false);
  // Revive hides this label, and CountUp never shows it again itself, unlike the time, bonus and
  // total.
  Show(text_Score, true);
  const GameState mode = TrackingSceneController::Mode();
  if (text_HighScore && (mode == GameState::AdventureScene || mode == GameState::EndlessScene)) {
    text_HighScore->SetText("0");
  }
  if (FXSound* fx = FXSound::THIS.get()) fx->Sound_Timecount();
}

void LevelFailedUIController::Update() {
  // Asked every frame, as a video can become ready while the panel is open.
  if (TakeHeathBtn) TakeHeathBtn->interactable = RewardedVideoReady() || LevelManager::CheckBuyHeath == 1;
  if (gameManager) CountUp();
}

// Advances the first unfinished phase (score, then time, then total) and returns; false means a
// label holds no number, and the count then stays where it is. A score of 149 climbs by 149 / 50 =
// 2 a frame, reaches 150 after 75 frames, and the time phase writes the exact 149 back.
bool LevelFailedUIController::CountUp() {
  const int score = gameManager->Score();
  const int time = gameManager->TIME();

  const auto shownScore = Read(text_Score);
  if (!shownScore) return false;
  if (*shownScore < score) {
    Write(text_Score, Clamp(int64_t{*shownScore} + Step(score, 50)));
    return true;
  }
  const auto shownTime = Read(text_Time);
  if (!shownTime) return false;
  // TextTime closes this phase once the total has begun, so a time that still grows cannot pull
  // the count back.
  if (*shownTime < time && TextTime) {
    Write(text_Score, score);
    Show(text_Time, true);
    Write(text_Time, Clamp(int64_t{*shownTime} + Step(time, 50)));
    return true;
  }
  const auto shownTotal = Read(text_Total);
  if (!shownTotal) return false;
  // With a score of 149 the total reaches 150, passes this test and is written back as 149. The
  // test for 0 keeps a zero score out of this branch, where 0 <= 0 would hold on the first frame.
  if (score <= *shownTotal && score != 0) {
    // The final state, applied again every frame until the panel is left.
    Write(text_Total, score);
    StopFx();
    const GameState mode = TrackingSceneController::Mode();
    if (mode == GameState::AdventureScene) {
      Write(text_HighScore, Prefs::GetInt(StoredKeys::HighScore(gameManager->scenesValue)));
    } else if (mode == GameState::EndlessScene) {
      int best = Prefs::GetInt(StoredKeys::kHighScoreEndless);
      // Stored only when beaten: with 500 stored, 620 replaces it, while 300 leaves it and shows
      // 500. On later frames the two are equal and this write is skipped.
      if (best < score) {
        best = score;
        Prefs::SetInt(StoredKeys::kHighScoreEndless, best);
      }
      Write(text_HighScore, best);
      Prefs::SetInt(StoredKeys::kBestScoreAll, score);
    }
    return true;
  }
  // A score of 0 stays here for good: the total stays "0" and the count sound is stopped.
  TextTime = false;
  Write(text_Time, time);
  Show(text_Bonus, true);
  Show(text_Total, true);
  if (score == 0) StopFx();
  Write(text_Total, Clamp(int64_t{*shownTotal} + Step(score, 50)));
  return true;
}

void LevelFailedUIController::OnClick_TakeHeath() {
  // A revive already paid for is used before a video is asked for, and clearing the flag spends
  // it.
  if (LevelManager::CheckBuyHeath == 1) {
    FXSound::PlayOnce(&FXSound::ButtonClick);
    Revive();
    LevelManager::CheckBuyHeath = 0;
  } else if (RewardedVideoReady()) {
    // Marks that a video was asked for to revive; CallBackAfterWatchVideoAds sets it back to 0.
    isTakeHeath = 1;
    FXSound::PlayOnce(&FXSound::ButtonClick);
    ShowAd("rewardedVideo");
  } else {
    FXSound::PlayOnce(&FXSound::DisActiveBtn);
  }
}

void LevelFailedUIController::CallBackAfterWatchVideoAds() {
  isTakeHeath = 0;
  Revive();
}

void LevelFailedUIController::Revive() {
  StopFx();
  TextTime = true;
  countTakeHeath += 1;
  // The labels are the counters, so they must return to 0 here: a leftover total of 149 would make
  // a later score of 100 look finished at once.
  for (const qv::Ref<qv::Label>* label : {&text_Score, &text_Time, &text_Total, &text_Bonus}) {
    Write(*label, 0);
    Show(*label, false);
  }
  if (panel_LevelFailedUIController) panel_LevelFailedUIController->SetActive(false);
  if (gameManager) {
    gameManager->gameOver = false;
    // The end of the run hid the pause button; the run goes on, and so does the way to pause it.
    if (gameManager->PauseBtn) gameManager->PauseBtn->SetActive(true);
  }
  if (Player_Ingame) {
    Player_Ingame->transform()->SetPosition({0, -3, 0});
    Player_Ingame->SetActive(true);
    if (auto* animator = Player_Ingame->GetComponentInChildren<qv::Animator>()) animator->SetTrigger("bool");
  }
  PlayMusicBetween(2, 4);
}

// Adventure mode goes back to the pre-play panel within this scene, while endless mode loads the
// scene again. Any other mode only plays the click.
void LevelFailedUIController::OnClick_Replay() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  const GameState mode = TrackingSceneController::Mode();
  if (mode == GameState::AdventureScene) {
    ShowInterstitial();
    if (panel_LevelFailedUIController) panel_LevelFailedUIController->SetActive(false);
    if (panel_BeforePlay) panel_BeforePlay->SetActive(true);
    StopFx();
  } else if (mode == GameState::EndlessScene) {
    ShowAd("video");
    ReloadScene();
    StopFx();
  }
}

void LevelFailedUIController::OnClick_Back() {
  StopFx();
  if (randomuniads == 1) ShowAd("video");
  FXSound::PlayOnce(&FXSound::ButtonClick);
  StopFx();
  const GameState mode = TrackingSceneController::Mode();
  if (mode == GameState::AdventureScene) {
    qv::SceneManager::LoadScene("Map_Level");
    // The load takes place after this frame, so the new scene starts with this mode already set.
    TrackingSceneController::SetMode(GameState::BeforeStart);
  } else if (mode == GameState::EndlessScene) {
    qv::SceneManager::LoadScene("Main");
    TrackingSceneController::SetMode(GameState::HomeScene);
  } else {
    return;
  }
  ShowBanner();
}
