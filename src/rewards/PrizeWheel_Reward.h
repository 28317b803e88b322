#pragma once

#include "platform/core/GameObject.h"
#include "rewards/MiniGame_Reward.h"

class PrizeWheel;

// A slice of the prize wheel: its background fill, its content (icon and text) and the separator
// line at its edge are placed by the wheel's layout.
class PrizeWheel_Reward : public MiniGame_Reward {
 public:
  qv::Ref<qv::GameObject> _Content;
  bool _RotateContent = true;
  qv::Ref<qv::GameObject> _Separator;
  // The slice's share of the circle, for the background's fill.
  MiniGameEvent<float> _OnBackgroundSetFillAmount;

  void Show(qv::GameObject* /*parent*/) override {}
  void Hide() override {}
  // Places the slice that starts at `angle` and spans `size` degrees.
  virtual void ApplyLayout(float angle, float size, const PrizeWheel& wheel);
  // Keeps the content upright while the wheel turns, when it is not turned with the slice.
  virtual void SpinningUpdate();

  static void Fields(qv::FieldList<PrizeWheel_Reward, qv::Component>& f);
};
