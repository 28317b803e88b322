/*
 * Plays the win panel as a chain of rules whose progress is kept in the label texts themselves.
 * OnEnable works out the targets for bonus, total and coins; from then on Update lets CountUp read
 * the labels back each frame and apply the first rule that still has something to do. When no rule
 * is left, Finish stores the results. The buttons then leave by way of the pre-play panel, a
 * reload, the map or the main menu, depending on the game mode.
 */
#include "progress/Victory.h"

#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/Prefs.h"
#include "pool/ObjectPoolExtensions.h"
#include "progress/EndPanel.h"
#include "shared/FXSound.h"
#include "shared/StoredKeys.h"
#include "shared/TrackingSceneController.h"

using namespace EndPanel;
using qv::Prefs;

static const qv::RegisterComponent<Victory> registered("Victory");

namespace {

// CountUp can only advance labels that read as numbers. The coin label needs no entry here,
// because OnEnable sets it to 0 before the count.
void CheckLabels(const Victory& v, std::vector<std::string>& faults) {
  CheckCountLabels({{"text_Score", &v.text_Score},
                    {"text_Time", &v.text_Time},
                    {"text_Bonus", &v.text_Bonus},
                    {"text_Total", &v.text_Total}},
                   faults);
}

}  // namespace

void Victory::Fields(qv::FieldList<Victory, qv::Component>& f) {
  f.Add("text_Score", &Victory::text_Score)
      .Add("text_Time", &Victory::text_Time)
      .Add("text_Bonus", &Victory::text_Bonus)
      .Add("text_Total", &Victory::text_Total)
      .Add("text_HighScore", &Victory::text_HighScore)
      .Add("text_GOLD", &Victory::text_GOLD)
      .Add("btn_Replay", &Victory::btn_Replay)
      .Add("btn_Next", &Victory::btn_Next)
      .Add("btn_Back", &Victory::btn_Back)
      .Add("panel_Victory", &Victory::panel_Victory)
      .Add("panel_BeforePlay", &Victory::panel_BeforePlay)
      .Add("particle", &Victory::particle)
      .Add("TextTime", &Victory::TextTime)
      .Add("bonusScore", &Victory::bonusScore)
      .Add("totalScore", &Victory::totalScore)
      .Add("GOLDbonus", &Victory::GOLDbonus)
      .Add("randomuniads", &Victory::randomuniads)
      .Handler<&Victory::OnClick_Replay>("OnClick_Replay")
      .Handler<&Victory::OnClick_Next>("OnClick_Next")
      .Handler<&Victory::OnClick_Back>("OnClick_Back")
      .Rule<&CheckLabels>();
}

void Victory::Awake() {
  // Without the manager OnEnable sets no targets and Update skips the count, which is why CountUp
  // and Finish use the pointer without a test.
  gameManager = qv::FindComponent<GameManagerBehavior>("GameManager");
}

void Victory::Start() {
  Wire(*this, btn_Replay, &Victory::OnClick_Replay);
  Wire(*this, btn_Back, &Victory::OnClick_Back);
  Wire(*this, btn_Next, &Victory::OnClick_Next);
}

void Victory::OnEnable() {
  randomuniads = qv::Random::Range(1, 3);
  Show(text_GOLD, true);
  Show(text_Score, true);
  if (text_HighScore) text_HighScore->SetText("0");
  if (text_GOLD) text_GOLD->SetText("0");
  if (!gameManager) return;
  const int score = gameManager->Score();
  // A score of 5000 in a time of 120 gives a bonus of 5000 - 1200 = 3800 and a total of 8800. Both
  // are formed in 64 bits, so they cannot overflow before Clamp sees them.
  bonusScore = Clamp(int64_t{score} - int64_t{10} * gameManager->TIME());
  totalScore = Clamp(int64_t{score} + bonusScore);
  // The battle manager opened the next level and paid these coins at the win (GameManagerBehavior::Victory).
  GOLDbonus = GameManagerBehavior::ScoreBonus(score);
  ObjectPoolExtensions::Spawn(particle.get(), qv::Vector3{0, 2.76f, 0});
  if (FXSound* fx = FXSound::THIS.get()) {
    fx->Sound_Timecount();
    fx->PlayerWinMethod();
  }
}

void Victory::Update() {
  if (gameManager) CountUp();
}

// The order of the rules is the order on screen: each one returns after its step, so a label
// starts only when those before it have reached their targets. A label that does not read as a
// number stops the chain there.
bool Victory::CountUp() {
  const int score = gameManager->Score();
  const int time = gameManager->TIME();
  auto add = [](const qv::Ref<qv::Label>& label, int shown, int step) { Write(label, Clamp(int64_t{shown} + step)); };

  const auto shownScore = Read(text_Score);
  if (!shownScore) return false;
  if (*shownScore < score) {
    add(text_Score, *shownScore, Step(score, 50));
    return true;
  }
  const auto shownTime = Read(text_Time);
  if (!shownTime) return false;
  if (*shownTime < time && TextTime) {
    // A step can carry a label past its target, so the score is set exactly once the time starts.
    // The total's rule does the same for bonus and time.
    Write(text_Score, score);
    Show(text_Time, true);
    add(text_Time, *shownTime, Step(time, 50));
    return true;
  }
  const auto shownBonus = Read(text_Bonus);
  if (!shownBonus) return false;
  if (*shownBonus < bonusScore) {
    // This must be cleared before the time label is lowered below. Otherwise the time rule above
    // would find it under its target in the next frame and count it up again.
    TextTime = false;
    Show(text_Bonus, true);
    add(text_Bonus, *shownBonus, Step(bonusScore, 50));
    // The time runs down while the bonus runs up, and may read below 0 for a frame.
    if (*shownTime > 0) {
      // Whole-number division: a time of 120 falls by 2 a frame, while one below 50 gives a step
      // of 0 and the label stands still.
      add(text_Time, *shownTime, -(time / 50));
    } else {
      Write(text_Time, 0);
    }
    return true;
  }
  const auto shownTotal = Read(text_Total);
  if (!shownTotal) return false;
  if (*shownTotal < totalScore) {
    Write(text_Bonus, bonusScore);
    Write(text_Time, time);
    Show(text_Total, true);
    add(text_Total, *shownTotal, Step(score, 50));  // the step follows the score, not the total
    return true;
  }
  // A label above the total is set back in a single write, so an overshoot lasts one frame and the
  // coins start after it.
  if (*shownTotal > totalScore) {
    Write(text_Total, totalScore);
    return true;
  }
  const auto shownGold = Read(text_GOLD);
  if (!shownGold) return false;
  if (*shownGold < GOLDbonus) {
    add(text_GOLD, *shownGold, Step(GOLDbonus, 40));
    return true;
  }
  Finish();
  return true;
}

// The final state, applied again every frame until a button leaves the panel. The label reads
// the best before it is written, so it shows a new best from the next frame on.
void Victory::Finish() {
  Write(text_GOLD, GOLDbonus);
  const std::string key = StoredKeys::HighScore(gameManager->scenesValue);
  const int best = Prefs::GetInt(key);
  Write(text_HighScore, best);
  // Once written, the stored best equals the total, so the repeated calls do not write it again.
  if (best < totalScore) Prefs::SetInt(key, totalScore);
  StopFx();
  Prefs::SetInt(StoredKeys::kBestScoreAll, totalScore);
}

void Victory::OnClick_Replay() {
  StopFx();
  FXSound::PlayOnce(&FXSound::ButtonClick);
  const GameState mode = TrackingSceneController::Mode();
  if (mode == GameState::AdventureScene) {
    if (panel_Victory) panel_Victory->SetActive(false);
    if (panel_BeforePlay) panel_BeforePlay->SetActive(true);
  } else if (mode == GameState::EndlessScene) {
    ReloadScene();
  }
  PlayMusicBetween(2, 5);
}

void Victory::OnClick_Next() {
  ShowInterstitial();
  FXSound::PlayOnce(&FXSound::ButtonClick);
  const GameState mode = TrackingSceneController::Mode();
  if (mode == GameState::AdventureScene) {
    qv::SceneManager::LoadScene("Map_Level");
    StopFx();
    TrackingSceneController::SetMode(GameState::BeforeStart);
  } else if (mode == GameState::EndlessScene) {
    StopFx();
    qv::SceneManager::LoadScene("Main");
    TrackingSceneController::SetMode(GameState::HomeScene);
  }
}

void Victory::OnClick_Back() {
  if (randomuniads == 1) ShowInterstitial();
  FXSound::PlayOnce(&FXSound::ButtonClick);
  StopFx();
  const GameState mode = TrackingSceneController::Mode();
  if (mode == GameState::AdventureScene) {
    qv::SceneManager::LoadScene("Map_Level");
    TrackingSceneController::SetMode(GameState::BeforeStart);
  } else if (mode == GameState::EndlessScene) {
    qv::SceneManager::LoadScene("Main");
    TrackingSceneController::SetMode(GameState::HomeScene);
  } else {
    // In other modes no scene is loaded, and the banner is not asked for either.
    return;
  }
  ShowBanner();
}
