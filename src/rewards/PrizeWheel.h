#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/ui/Button.h"
#include "rewards/MiniGame.h"

enum class eSelectorDirection { top = 0, right = 1, bottom = 2, left = 3 };

// The prize wheel: the slices under `_Rewards` laid out round the disc `_Wheel`, knots on its rim,
// and a pointer (`_Selector`) that bends against the knots while the wheel turns to a drawn slice.
class PrizeWheel : public MiniGame {
 public:
  // 1 while a video spin waits for its video.
  static inline int checkFreeSpinInt = 0;
  // Coins a paid spin costs; with fewer the menu offers a spin for a video instead.
  static constexpr int kSpinPrice = 100;

  qv::Ref<qv::Button> SpinNormalBtn;
  qv::Ref<qv::GameObject> _Selector;
  eSelectorDirection _SelectorDirection = eSelectorDirection::top;
  bool _AnchorSelectorToCenter = false;
  float _SelectorElasticDuration = 1.0f;
  float _SelectorElasticAmplitud = 0;
  float _SelectorElasticPeriod = 0;
  qv::Ref<qv::GameObject> _Wheel;
  float _Elements_Spread = 0;
  float _Elements_Offset = 0;
  bool _Elements_EqualDistribution = false;
  qv::Ref<qv::GameObject> _Knots;
  float _KnotsOffset = 0;
  std::vector<std::shared_ptr<qv::AudioClip>> _Sounds_KnotCollision;
  float _Sound_KnotCollision_MinVolume = 0.2f;
  float _Sound_KnotCollision_MaxVolume = 1.0f;
  MiniGameEvent<std::shared_ptr<qv::AudioClip>, float> _PlayKnotSound;
  bool _CenterOnElement = false;
  bool _RotateSelector = false;
  float _Rotation_MinCycles = 2;
  float _Rotation_MaxCycles = 4;
  float _Rotation_MinTime = 3;
  float _Rotation_MaxTime = 4;
  float _SpeedUpTime = 0.2f;
  float _Friction = 5;
  MiniGameEvent<> _OnStartSpinning;
  MiniGameEvent<int> _OnFinishSpinning;
  float _TimeCollectReward = 0;
  float _TimeNewRound = 0;

  std::vector<qv::Ref<qv::GameObject>> mKnots;
  bool mIsPlaying = false;
  float mSelectorMaxAngle = 0;
  float mWheelMaxAngleForKnot = 0;
  float mSelectorElasticStartTime = 0;
  float mSelectorElasticStartAngle = 0;
  int mForceReward = -1;

  struct Target {
    int index = 0;
    float angle = 0;
  };

  void ApplyLayout() override;
  void FilterRewards() override;
  void StartRound() override;
  virtual void ApplyLayout_Knots(float startAngle);

  // The paid spin button.
  void StartSpinning();
  // A spin whose result is slice `forceReward`.
  void StartSpinning(int forceReward);
  // The watch-a-video spin button.
  void StartSpinningFreeAds();
  // The video of a video spin has been watched to the end.
  void SpinningCallBackAfterWatchVideoAds();
  // Ends a running spin at its next frame, without a result.
  void StopPlay() { mIsPlaying = false; }

  Target GetRandomElement(int forcedReward);
  static float GetElasticOut(float t, float from, float to, float amplitude, float period);

  void OnDisable() override;

  static void Fields(qv::FieldList<PrizeWheel, qv::Component>& f);

 private:
  qv::Routine DoPlay(Target target);
  bool UpdateRotation(float start, float turn, float t0, float duration, float speedUpTime);
  bool UpdateSelector(int& currentKnot, bool settling);
  void GetSelectorAngles();
  // The spin is over: the paid button is live again and the slice is announced.
  void FinishSpin();
  void CollectReward();

  Target mTarget;
  bool mRewardPending = false;
};
