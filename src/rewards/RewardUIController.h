#pragma once

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"

namespace Tandrel {

// The reward popup: the gift box shakes and bursts, the amount counts up, the coins go into
// "Coins", and the popup closes itself. It cannot close while it rewards, so closing early never
// loses the coins.
class RewardUIController : public qv::Component {
 public:
  // Class-wide: every subscriber hears every popup.
  static qv::Event<> RewardUIOpened;
  static qv::Event<> RewardUIClosed;

  qv::Ref<qv::GameObject> animatedGiftBox;
  qv::Ref<qv::GameObject> congratsText;
  qv::Ref<qv::GameObject> sunburst;
  qv::Ref<qv::GameObject> reward;  // carries an animator with the trigger "Reward"
  qv::Ref<qv::GameObject> coinIcon;
  qv::Ref<qv::Label> rewardText;
  bool animateReward = true;
  qv::Ref<qv::GameObject> rewardUIBG;
  bool isRewarding = false;

  // The caller shows the popup and its backdrop first. Ignored while a reward animation runs.
  void Reward(int rewardValue);
  // Ignored while a reward animation runs.
  void Close();

  // Hidden in the middle of a reward (the scene left, a control hid it): the coins not yet paid
  // are paid now, and the popup can reward again next time.
  void OnDisable() override;

  static void Fields(qv::FieldList<RewardUIController, qv::Component>& f);

 private:
  qv::Routine CRPlayRewardAnim(int rewardValue);
  void Pay();

  int unpaid_ = 0;
};

}  // namespace Tandrel
