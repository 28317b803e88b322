#pragma once

#include <string>

#include "app/Autopilot.h"
#include "app/Finger.h"
#include "battle/GameManagerBehavior.h"

// The autopilot playing the game the way a player goes through it, one frame at a time: the
// menu's START, on the map the newest open level and the pre-play panel's PLAY, the level flown,
// on the failure panel one revive by a video watched to the end and after that the panel's
// replay, on the victory panel NEXT back to the map for the level after. Videos and interstitials
// are watched to their close control (headless runs answer videos as finished). The desktop game
// and the headless --autoplay run both use it; a player takes over by lifting its finger.
class AutoplaySession {
 public:
  // The finger's input for the coming frame of `frameTime` seconds; call before each step.
  void BeforeFrame(float frameTime);
  // Lifts the finger and forgets the plan: the player takes over (or the run ends).
  void Release();

 private:
  void Battle(GameManagerBehavior& battle, float frameTime);
  void Map();
  // Taps the button once it can be pressed.
  bool TapWhenUsable(const qv::GameObject* button);
  // Answers a video or an interstitial on screen; true when one is there.
  bool WatchAds();

  Autopilot pilot_;
  FingerMoves finger_;
  std::string scene_;
  qv::Ref<GameManagerBehavior> battle_;
  bool revived_ = false;     // this battle's revive was taken
  float panelSeconds_ = 0;   // how long the end panel has shown
  float settle_ = 0;         // seconds to let a new screen come in before pressing anything
};
