#pragma once

#include <string>

// Every key the game keeps in the stored settings, each named once. The texts are what stores
// already on players' machines hold: they never change.
namespace StoredKeys {

// The coin balance; read and written only through Coins.
inline constexpr const char* kCoins = "Coins";
// Highest level number won, 0 to 23.
inline constexpr const char* kLevelCompleted = "LevelCompleted";
// The level chosen on the map, counted from 0.
inline constexpr const char* kLevel = "Level";
// The best total of level `level` (1 to 23).
inline std::string HighScore(int level) { return "HighScore_" + std::to_string(level); }
// Read by the failure panel in endless mode, never written.
inline constexpr const char* kHighScoreEndless = "HighScoreEndless";
// The last finished score of either mode.
inline constexpr const char* kBestScoreAll = "BestScoreAll";
// The item bought for the next level: 0 none, 1 bullet, 2 power, 3 shield.
inline constexpr const char* kBoughtItem = "BoughtItem";
// 1 = on, anything else = off.
inline constexpr const char* kMusic = "Music";
inline constexpr const char* kSound = "Sound";
// 0 until the first-run set-up has run.
inline constexpr const char* kFirstOnApp = "FirstOnApp";
// The build index the loading screen opens.
inline constexpr const char* kScenesIDLoad = "ScenesIDLoad";
// The free-video counters of DataManager.
inline constexpr const char* kFreeAdsNumber = "FreeAdsNumber";
inline constexpr const char* kCheckForAds = "CheckForAds";
inline constexpr const char* kIntAds = "IntAds";
// The daily gift: its state ("", "Standby" or the claim's time of day) and the claim's date.
inline constexpr const char* kTimer = "_timer";
inline constexpr const char* kDate = "_date";
// The two reward clocks' next due moments.
inline constexpr const char* kNextFreeRewardTime = "VARNO_NEXT_FREE_REWARD_TIME";
inline constexpr const char* kNextDailyRewardTime = "VARNO_NEXT_DAILY_REWARD_TIME";

}  // namespace StoredKeys
