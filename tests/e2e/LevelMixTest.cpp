#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "app/AutoplayRun.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/headless/AudioMixdown.h"
#include "platform/services/Services.h"
#include "support/TempStore.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr uint64_t kSeed = 11;

double Decibels(double level) { return 20 * std::log10(std::max(level, 1e-9)); }

// A new player's first level, heard as the desktop mixes it: a fresh store, the menu, the map,
// level 1 flown by the autopilot to its victory panel.
class LevelMix : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::Engine::Reset();
    qv::InstallContentLoader();
    qv::InstallScriptedServices();
    mix_ = std::make_unique<qv::AudioMixdown>();
    ASSERT_TRUE(qv::SceneManager::LoadNow("Main"));
    for (float t = 0; t < 3; t += kFrame) qv::Engine::Step(kFrame);
    menuMusic_ = mix_->figures().RmsOfSource("Music");
    menuPeak_ = mix_->figures().peakBeforeLimit;
    std::string error;
    result_ = AutoplayRun(kSeed, kFrame).PlayFromMap(1, error);
    ASSERT_EQ(error, "");
    for (float t = 0; t < 3; t += kFrame) qv::Engine::Step(kFrame);  // the victory jingle and count
  }
  void TearDown() override {
    qv::Engine::Reset();
    mix_.reset();
  }

  TempStore store_{"level-mix"};
  std::unique_ptr<qv::AudioMixdown> mix_;
  double menuMusic_ = 0;
  float menuPeak_ = 0;  // before the limiter
  LevelResult result_;
};

TEST_F(LevelMix, NeverReachesFullScaleAndHasMusicAndEffectsInBalance) {
  const qv::AudioMixdown::Figures& f = mix_->figures();
  EXPECT_TRUE(result_.won);
  EXPECT_GT(f.frames, 44100u * 40);
  EXPECT_EQ(f.fullScale, 0u);
  EXPECT_LE(Decibels(f.peak), -1.0);

  const double music = f.RmsOfSource("Music");
  const double shots = f.RmsOfSource("FXSound");  // the one-shots: hits, kills, pickups, clicks
  const double gun = f.RmsOfSource("SoundGun");   // the gun's loop
  std::printf("mix: peak %.1f dBFS (%.1f before the limiter, %zu samples over), rms %.1f dBFS; music %.1f, "
              "effects %.1f, gun loop %.1f, menu music %.1f dBFS, menu peak %.1f dBFS\n",
              Decibels(f.peak), Decibels(f.peakBeforeLimit), f.overBeforeLimit, Decibels(f.Rms()),
              Decibels(music), Decibels(shots), Decibels(gun), Decibels(menuMusic_), Decibels(menuPeak_));
  EXPECT_GT(Decibels(menuMusic_), -30) << "the menu has its music";
  // The menu's chickens flutter in one after another: seven wing flaps must not pile up into a
  // burst the limiter has to push the music down for.
  EXPECT_LT(Decibels(menuPeak_), -1.0);
  EXPECT_GT(Decibels(music), -30);
  EXPECT_GT(Decibels(shots), -30);
  EXPECT_GT(Decibels(shots), Decibels(music) - 3) << "effects are heard over the music";
  EXPECT_LT(Decibels(gun), Decibels(shots) - 6) << "the gun's loop, heard all the time, stays under the hits";
  EXPECT_LT(Decibels(gun), Decibels(music) - 6) << "and under the music";
}

}  // namespace
