/*
 * Runs the course of a battle scene: wave banners, score, power and coin labels, music, and the
 * win or loss at the end. SetWave drives it forward, and reaching maxwave calls Victory; a loss
 * comes in through LevelFailedUIController. Both endings stop the music, set gameOver, which halts
 * Update, and open their panel a second later from a coroutine. A scenesValue of 0 stands for a
 * scene without a battle, where Start and Update do next to nothing; otherwise it is also the
 * level number.
 */
#include "battle/GameManagerBehavior.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "shared/Coins.h"
#include "shared/Music.h"
#include "shared/StoredKeys.h"
#include "shared/TrackingSceneController.h"

using qv::Prefs;

// Static, so the count outlives the scene; Start zeroes it for an adventure or endless battle.
int GameManagerBehavior::CoinsEarn = 0;

static const qv::RegisterComponent<GameManagerBehavior> registered("GameManagerBehavior");

void GameManagerBehavior::Fields(qv::FieldList<GameManagerBehavior, qv::Component>& f) {
  f.Add("scenesValue", &GameManagerBehavior::scenesValue)
      .Add("waveLabel", &GameManagerBehavior::waveLabel)
      .Add("waveMax", &GameManagerBehavior::waveMax)
      .Add("finalwave", &GameManagerBehavior::finalwave)
      .Add("CoinText", &GameManagerBehavior::CoinText)
      .Add("Level_Infor", &GameManagerBehavior::Level_Infor)
      .Add("powerText", &GameManagerBehavior::powerText)
      .Add("gameOver", &GameManagerBehavior::gameOver)
      .Add("panel_LevelFailedUIController", &GameManagerBehavior::panel_LevelFailedUIController)
      .Add("panel_Victory", &GameManagerBehavior::panel_Victory)
      .Add("checkLevelFailedUIController", &GameManagerBehavior::checkLevelFailedUIController)
      .Add("PauseBtn", &GameManagerBehavior::PauseBtn)
      .Add("scoreIngame", &GameManagerBehavior::scoreIngame);
}

// A label the scene does not set is skipped, here and in Write, so a scene may leave some out.
void GameManagerBehavior::Show(const qv::Ref<qv::Label>& label, bool shown) {
  if (label) label->gameObject()->SetActive(shown);
}

void GameManagerBehavior::Write(const qv::Ref<qv::Label>& label, std::string text) {
  if (label) label->SetText(std::move(text));
}

void GameManagerBehavior::SetScore(int value) {
  score = value;
  Write(scoreIngame, std::to_string(value));
}

void GameManagerBehavior::SetMaxWave(int value) {
  maxwave = value;
  Write(waveMax, "/" + std::to_string(value));
}

// The 12 is part of the text alone; the value is not clamped to it here.
void GameManagerBehavior::SetPower(int value) {
  power = value;
  Write(powerText, "POWER " + std::to_string(value) + "/12");
}

// Waves count from 0, and SetMaxWave must have run before. With maxwave 10, values 0 to 8 show
// WAVE 1 to WAVE 9, 9 shows the final wave banner and 10 wins the level.
void GameManagerBehavior::SetWave(int v) {
  wave = v;
  if (v == maxwave) {
    Victory();
    return;
  }
  if (v == maxwave - 1) {
    Show(waveLabel, false);
    Show(waveMax, false);
    Show(finalwave, true);
  } else {
    Write(waveLabel, "WAVE " + std::to_string(v + 1));
    Show(waveLabel, true);
    GameState mode = TrackingSceneController::Mode();
    if (mode == GameState::AdventureScene) Show(waveMax, true);
    if (mode == GameState::EndlessScene) Show(waveMax, false);
  }
  StartCoroutine(UnHideWave());
}

// Hides all three labels, whichever of them SetWave showed.
qv::Routine GameManagerBehavior::UnHideWave() {
  co_await qv::WaitForSeconds(2.0f);
  Show(waveLabel, false);
  Show(finalwave, false);
  Show(waveMax, false);
}

void GameManagerBehavior::OnEnable() {
  // The time scale is global, so a value left by an earlier scene would otherwise carry over into
  // this one.
  qv::Time::SetTimeScale(1);
  // Music and sound are switched on once; the stored marker keeps later visits from overwriting
  // the player's own choice.
  if (scenesValue == 0 && Prefs::GetInt(StoredKeys::kFirstOnApp, 0) == 0) {
    Prefs::SetInt(StoredKeys::kMusic, 1);
    Prefs::SetInt(StoredKeys::kSound, 1);
    Prefs::SetInt(StoredKeys::kFirstOnApp, 1);
    Prefs::Save();
  }
  Music* player = Music::THIS.get();
  if (player && player->musicAudioSource) {
    qv::AudioSource* source = player->musicAudioSource.get();
    source->Stop();
    source->SetLoop(true);
    // A scene that is not a battle (the menu holds the first-run set-up) must not draw from the
    // game's numbers: a run that goes through the menu plays the same as one that starts in battle.
    const int index = scenesValue == 0 ? qv::VisualRandom().Range(2, 5) : qv::Random::Range(2, 5);
    // With a shorter track list the source keeps the clip it had and plays that.
    if (index < static_cast<int>(player->music.size())) source->SetClip(player->music[index]);
    source->Play();
    // The boss's guns change the music in the middle of the battle: its track is read in now.
    if (scenesValue != 0 && player->music.size() > Music::kBossTrack && player->music[Music::kBossTrack])
      player->music[Music::kBossTrack]->LoadAudioData();
  }
}

void GameManagerBehavior::Start() {
  checkLevelFailedUIController = 0;
  qv::Screen::SetSleepTimeout(qv::SleepTimeout::NeverSleep);
  if (scenesValue == 0) return;
  // The end panels show in the middle of play: their pictures are made now, with the level.
  for (const qv::Ref<qv::GameObject>& panel : {panel_Victory, panel_LevelFailedUIController})
    if (panel) qv::RenderSystem::Get().PrepareCanvasImages(*panel);
  GameState mode = TrackingSceneController::Mode();
  if (mode == GameState::AdventureScene) {
    Write(Level_Infor, "LEVEL " + std::to_string(scenesValue));
  } else if (mode == GameState::EndlessScene) {
    Write(Level_Infor, "ENDLESS MODE");
  } else {
    // In any other mode the counters below, CoinsEarn included, keep their values.
    return;
  }
  time = 0;
  SetScore(0);
  SetPower(1);
  CoinsEarn = 0;
}

void GameManagerBehavior::Update() {
  if (gameOver || scenesValue == 0) return;
  onesecond -= qv::Time::deltaTime();
  // The countdown starts again from a full second and drops the overshoot, so time is a whole
  // count of roughly elapsed seconds.
  if (onesecond < 0) {
    onesecond = 1.0f;
    time += 1;
  }
  // A loss sets gameOver together with this flag, and the return above then keeps Update from
  // getting here. The flag takes effect once gameOver has been cleared: the coins start again from
  // zero.
  if (checkLevelFailedUIController == 1) {
    CoinsEarn = 0;
    Write(CoinText, "0");
    checkLevelFailedUIController = 0;
  }
  Write(CoinText, std::to_string(CoinsEarn));
}

void GameManagerBehavior::StopMusic() {
  if (Music::THIS && Music::THIS->musicAudioSource) Music::THIS->musicAudioSource->Stop();
}

void GameManagerBehavior::OpenEndPanel(const qv::Ref<qv::GameObject>& panel) {
  if (panel) panel->SetActive(true);
  if (PauseBtn) PauseBtn->SetActive(false);
}

void GameManagerBehavior::Victory() {
  StopMusic();
  // The stored level only rises: winning level 3 after level 7 leaves 7.
  if (Prefs::GetInt(StoredKeys::kLevelCompleted) < scenesValue) Prefs::SetInt(StoredKeys::kLevelCompleted, scenesValue);
  // A win pays the coins in full with the score bonus on top, unlike a loss.
  Coins::Add(CoinsEarn, false);
  Coins::Add(ScoreBonus(score), true);
  gameOver = true;
  StartCoroutine(WaitVictory());
}

qv::Routine GameManagerBehavior::WaitVictory() {
  co_await qv::WaitForSeconds(1.0f);
  OpenEndPanel(panel_Victory);
}

void GameManagerBehavior::LevelFailedUIController() {
  StopMusic();
  // Just endless mode pays on a loss, a tenth rounded down: 57 coins give 5, and fewer than 10
  // give nothing. An adventure loss pays none.
  if (TrackingSceneController::Mode() == GameState::EndlessScene) Coins::Add(CoinsEarn / 10, true);
  checkLevelFailedUIController = 1;
  gameOver = true;
  StartCoroutine(WaitLevelFailedUIController());
}

qv::Routine GameManagerBehavior::WaitLevelFailedUIController() {
  co_await qv::WaitForSeconds(1.0f);
  OpenEndPanel(panel_LevelFailedUIController);
}
