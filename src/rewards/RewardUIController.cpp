/*
 * Runs the reward popup as one coroutine: shake the gift box, blow it up, count the amount, pay,
 * celebrate, close. Two fields carry the state between the methods. isRewarding is up from the
 * start of the animation until its last second, and turns away both Reward and Close. unpaid_
 * holds the amount until Pay hands it to Coins, so whichever comes first, the end of the count or
 * OnDisable, pays it and leaves zero for the other.
 */
#include "rewards/RewardUIController.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "rewards/RewardBurstAnimation.h"
#include "shared/Coins.h"
#include "shared/FXSound.h"

namespace Tandrel {

qv::Event<> RewardUIController::RewardUIOpened;
qv::Event<> RewardUIController::RewardUIClosed;

static const qv::RegisterComponent<RewardUIController> registered("Tandrel.RewardUIController");

void RewardUIController::Fields(qv::FieldList<RewardUIController, qv::Component>& f) {
  f.Add("animatedGiftBox", &RewardUIController::animatedGiftBox)
      .Add("congratsText", &RewardUIController::congratsText)
      .Add("sunburst", &RewardUIController::sunburst)
      .Add("reward", &RewardUIController::reward)
      .Add("coinIcon", &RewardUIController::coinIcon)
      .Add("rewardText", &RewardUIController::rewardText)
      .Add("animateReward", &RewardUIController::animateReward)
      .Add("rewardUIBG", &RewardUIController::rewardUIBG)
      .Handler<&RewardUIController::Close>("Close");
}

namespace {

void Show(const qv::Ref<qv::GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}

}  // namespace

void RewardUIController::Reward(int rewardValue) {
  if (isRewarding) return;
  StartCoroutine(CRPlayRewardAnim(rewardValue));
}

qv::Routine RewardUIController::CRPlayRewardAnim(int rewardValue) {
  using qv::Time;
  RewardUIOpened.Invoke();
  isRewarding = true;
  unpaid_ = rewardValue;
  Show(congratsText, false);
  Show(reward, false);
  Show(sunburst, false);
  Show(animatedGiftBox, true);
  qv::Transform* box = animatedGiftBox ? animatedGiftBox->transform() : nullptr;

  float start = Time::time();
  // A new random pose about every 0.07 s for 2 s, so at most 29 of them.
  while (Time::time() - start < 2.0f) {
    if (box) {
      qv::RandomGenerator& shake = qv::VisualRandom();
      box->SetLocalRotation(shake.Range(-10.0f, 10.0f));
      const float x = shake.Range(0.9f, 1.3f), y = shake.Range(0.9f, 1.3f), z = shake.Range(0.9f, 1.3f);
      box->SetLocalScale({x, y, z});
    }
    FXSound::PlayOnce(&FXSound::Gift1);
    co_await qv::WaitForSeconds(0.07f);
  }

  start = Time::time();
  // The last random scale is the starting point, so the growth goes on from the shake without a
  // jump. From a scale of 1, at 0.1 s t is 0.5 and the scale 10.5.
  const qv::Vector3 s0 = box ? box->localScale() : qv::Vector3{1, 1, 1};
  while (Time::time() - start < 0.15f) {
    // Reaches three quarters of the way to 20 before the box goes.
    const float t = std::min(1.0f, (Time::time() - start) / 0.2f);
    if (box) box->SetLocalScale({s0.x + (20 - s0.x) * t, s0.y + (20 - s0.y) * t, s0.z + (20 - s0.z) * t});
    FXSound::PlayOnce(&FXSound::Gift2);
    co_await qv::NextFrame{};
  }

  Show(animatedGiftBox, false);
  Show(reward, true);
  Show(coinIcon, true);

  // One coin a frame: 300 coins take 300 frames, about 5 s at 60 frames a second. Zero or less
  // skips the count.
  for (int i = 1; i <= rewardValue; ++i) {
    if (rewardText) rewardText->SetText(std::to_string(i));
    co_await qv::NextFrame{};
  }

  Pay();
  co_await qv::WaitForSeconds(0.2f);

  FXSound::PlayOnce(&FXSound::GiftSuccess);
  Show(congratsText, true);
  Show(sunburst, true);
  if (auto* burst = qv::FindObjectOfType<RewardBurstAnimation>()) burst->ShowStartAnimation();
  if (animateReward && reward) {
    if (auto* animator = reward->GetComponent<qv::Animator>()) animator->SetTrigger("Reward");
  }
  co_await qv::WaitForSeconds(1.0f);

  // Lowered before the last wait, so the popup can be closed by hand during that second.
  isRewarding = false;
  co_await qv::WaitForSeconds(1.0f);

  // If it was closed in that second, closing again would repeat RewardUIClosed and the click.
  if (gameObject()->activeSelf()) Close();
}

void RewardUIController::Pay() {
  Coins::Add(unpaid_, true);
  unpaid_ = 0;
}

void RewardUIController::OnDisable() {
  if (unpaid_) Pay();
  // The animation may not reach its own reset, and a flag left up would block later Reward and
  // Close calls.
  isRewarding = false;
}

void RewardUIController::Close() {
  if (isRewarding) return;
  gameObject()->SetActive(false);
  RewardUIClosed.Invoke();
  FXSound::PlayOnce(&FXSound::ButtonClick);
  Show(rewardUIBG, false);
}

}  // namespace Tandrel
