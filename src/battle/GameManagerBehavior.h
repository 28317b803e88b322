#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"

// The state of one level run: score, wave counter and banners, power, the run clock, the coins
// picked up, and the two ends of a run (victory and level failed). Lives on "GameManager".
class GameManagerBehavior : public qv::Component {
 public:
  int scenesValue = 0;  // 1..23 for the levels; 0 marks a scene that is not a battle
  float onesecond = 0;
  qv::Ref<qv::Label> waveLabel;
  qv::Ref<qv::Label> waveMax;
  qv::Ref<qv::Label> finalwave;
  qv::Ref<qv::Label> CoinText;
  qv::Ref<qv::Label> Level_Infor;
  qv::Ref<qv::Label> powerText;
  bool gameOver = false;
  qv::Ref<qv::GameObject> panel_LevelFailedUIController;
  qv::Ref<qv::GameObject> panel_Victory;
  static int CoinsEarn;
  int checkLevelFailedUIController = 0;
  qv::Ref<qv::GameObject> PauseBtn;
  qv::Ref<qv::Label> scoreIngame;

  int Score() const { return score; }
  void SetScore(int value);
  int Checklucky() const { return checklucky; }
  void SetChecklucky(int value) { checklucky = value; }
  int Wave() const { return wave; }
  void SetWave(int value);
  int MaxWave() const { return maxwave; }
  void SetMaxWave(int value);
  int TIME() const { return time; }
  void SetTIME(int value) { time = value; }
  int Power() const { return power; }
  void SetPower(int value);

  void LevelFailedUIController();
  // Also opens the next level and pays the victory panel's score bonus, saved at once: the win is
  // kept from this moment, whatever the player does in the second before the panel shows.
  void Victory();
  // The coins a won run's score pays: 5 for every 1000 points.
  static int ScoreBonus(int score) { return score / 1000 * 5; }

  void OnEnable() override;
  void Start() override;
  void Update() override;

  static void Fields(qv::FieldList<GameManagerBehavior, qv::Component>& f);

 private:
  qv::Routine UnHideWave();
  qv::Routine WaitVictory();
  qv::Routine WaitLevelFailedUIController();
  static void StopMusic();
  // Shows the run's end panel and hides the pause button.
  void OpenEndPanel(const qv::Ref<qv::GameObject>& panel);
  static void Show(const qv::Ref<qv::Label>& label, bool shown);
  static void Write(const qv::Ref<qv::Label>& label, std::string text);

  int score = 0;
  int checklucky = 0;
  int wave = 0;
  int maxwave = 0;
  int time = 0;
  int power = 0;
};
