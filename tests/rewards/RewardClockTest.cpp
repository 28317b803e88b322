/*
 * Checks both reward clocks through one table that pairs a preference key and interval with a
 * factory for the clock's class. A clock's next due time lives as text under its key, so the tests
 * reset or overwrite that text and then ask the clock whether a reward is due. Other tests cover
 * text that can't be parsed, the range of drawn coins, and the one-instance rule that each class
 * keeps for itself.
 */
#include "rewards/RewardClock.h"

#include <gtest/gtest.h>

#include <charconv>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"
#include "rewards/DailyRewardController.h"
#include "rewards/DailyRewardController1.h"
#include "support/EngineTest.h"
#include "support/TempStore.h"

using namespace qv;

namespace {

class RewardClockTest : public EngineTest {
 protected:
  TempStore store_{"rewardclock"};
};

struct Clock {
  const char* key;
  int hours, minCoins, maxCoins;
  Plumadon::RewardClock* (*make)();
};

// Each instantiation has the same plain signature, so the table can hold clocks of different
// classes behind the base pointer.
template <class T>
Plumadon::RewardClock* Make() {
  return GameObject::Create("Clock")->AddComponent<T>();
}

const Clock kClocks[] = {
    {"VARNO_NEXT_FREE_REWARD_TIME", 6, 20, 50, &Make<Plumadon::DailyRewardController>},
    {"VARNO_NEXT_DAILY_REWARD_TIME", 24, 5, 20, &Make<Plumadon::DailyRewardController1>},
};

TEST_F(RewardClockTest, DueWhenEmptyAndOneIntervalAfterAReset) {
  for (const Clock& c : kClocks) {
    SCOPED_TRACE(c.key);
    Plumadon::RewardClock* clock = c.make();
    EXPECT_EQ(clock->rewardIntervalHours, c.hours);
    EXPECT_TRUE(clock->CanRewardNow()) << "an empty key is due now";

    clock->ResetNextRewardTime();
    store_.Reopen();  // saved at once
    const std::string text = Prefs::GetString(c.key);
    int64_t data = 0;
    // Checking the end pointer as well as the error matters: from_chars would accept "12x" and
    // stop after the 12.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), data);
    ASSERT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
    EXPECT_LT(data, 0) << "the local kind sets the top bit: signed decimal text";
    const double left = clock->TimeUntilReward().TotalSeconds();
    EXPECT_LE(left, c.hours * 3600.0);
    // The minute of slack covers the time that passes since the reset: for 6 hours, 21540 < left
    // <= 21600.
    EXPECT_GT(left, c.hours * 3600.0 - 60);
    EXPECT_FALSE(clock->CanRewardNow());

    Prefs::SetString(c.key, std::to_string(DateTime{DateTime::Now().utcTicks - TimeSpan::kTicksPerSecond}.ToBinary()));
    EXPECT_TRUE(clock->CanRewardNow()) << "a moment past";
  }
}

TEST_F(RewardClockTest, AStoredTextThatIsNoNumberIsDueNowWithOneLogLine) {
  // No digits at all, digits with a tail, and a number too large for 64 bits.
  for (const char* text : {"soon", "12x", "99999999999999999999"}) {
    SCOPED_TRACE(text);
    Plumadon::RewardClock* clock = kClocks[0].make();
    Prefs::SetString(kClocks[0].key, text);
    LogCapture log;
    EXPECT_TRUE(clock->CanRewardNow());
    EXPECT_TRUE(clock->CanRewardNow());
    EXPECT_EQ(log.Count("VARNO_NEXT_FREE_REWARD_TIME"), 1);
  }
}

TEST_F(RewardClockTest, CoinsAreDrawnFromMinToMaxBothIncluded) {
  Plumadon::RewardClock* clock = kClocks[1].make();
  bool sawMin = false, sawMax = false;
  // With 16 possible values, 400 even draws practically can't miss either end.
  for (int i = 0; i < 400; ++i) {
    const int coins = clock->GetRandomRewardCoins();
    ASSERT_GE(coins, 5);
    ASSERT_LE(coins, 20);
    sawMin |= coins == 5;
    sawMax |= coins == 20;
  }
  EXPECT_TRUE(sawMin && sawMax);
}

TEST_F(RewardClockTest, ALaterCopyRemovesItselfAndTheFirstSurvivesSceneChanges) {
  auto* first = GameObject::Create("First")->AddComponent<Plumadon::DailyRewardController>();
  // A Ref turns false once its object is destroyed, which a raw pointer could not show.
  Ref<GameObject> second = GameObject::Create("Second");
  second->AddComponent<Plumadon::DailyRewardController>();
  Engine::Step(1.0f / 60);
  EXPECT_FALSE(second);
  Scene::Current().UnloadNonPersistent();
  EXPECT_EQ(Plumadon::DailyRewardController::Instance.get(), first);
  EXPECT_FALSE(Plumadon::DailyRewardController1::Instance) << "each class has its own";
}

}  // namespace
