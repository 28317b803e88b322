#include "platform/services/ads/AdCover.h"

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/headless/AudioRecorder.h"
#include "platform/services/ads/AdOverlayFixture.h"
#include "platform/services/ads/InterstitialOverlay.h"
#include "platform/services/ads/RewardedVideoOverlay.h"

namespace qv::test {
namespace {

class AdCoverTest : public AdOverlayTest {
 protected:
  static float LastVolume() { return AudioRecorder::Instance().events().back().volume; }
  // A looping tune playing at full volume.
  static AudioSource* Tune() {
    auto* source = GameObject::Create("Music")->AddComponent<AudioSource>();
    source->SetClip(std::make_shared<AudioClip>("Tune", 10.0f, true));
    source->SetLoop(true);
    source->Play();
    return source;
  }
};

// Whatever scale the game's rules had set (play, a lifted finger, the pause panel), scaled time
// stands still under the ad and runs at that same scale once it has closed.
TEST_F(AdCoverTest, ScaledTimeHoldsUnderTheAdAndGoesOnAtTheScaleItHad) {
  for (const float scale : {1.0f, 0.5f, 0.0f}) {
    SCOPED_TRACE(scale);
    SetUp();
    Time::SetTimeScale(scale);
    AdCover::Add();
    const double before = Time::timeAsDouble();
    RunSeconds(2);
    EXPECT_EQ(Time::timeAsDouble(), before);
    EXPECT_EQ(Time::deltaTime(), 0);
    EXPECT_EQ(Time::timeScale(), scale) << "the ad leaves the game's scale alone";
    AdCover::Remove();
    Step();
    EXPECT_FLOAT_EQ(Time::deltaTime(), scale / 60);
  }
}

TEST_F(AdCoverTest, ASceneScaleSetUnderTheAdIsTheOneThatRunsAfterIt) {
  Time::SetTimeScale(0.5f);
  AdCover::Add();
  Time::SetTimeScale(1);  // a battle loaded under the ad starts its run
  Step();
  EXPECT_EQ(Time::deltaTime(), 0);
  AdCover::Remove();
  Step();
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60);
}

TEST_F(AdCoverTest, TheGameIsCoveredUntilTheLastOfTwoAdsCloses) {
  AdCover::Add();
  AdCover::Add();
  AdCover::Remove();
  EXPECT_TRUE(AdCover::covered());
  Step();
  EXPECT_EQ(Time::deltaTime(), 0);
  AdCover::Remove();
  EXPECT_FALSE(AdCover::covered());
  AdCover::Remove();  // one too many changes nothing
  Step();
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60);
}

TEST_F(AdCoverTest, TheMusicDucksUnderTheAdAndComesBackAtItsOwnVolume) {
  AudioSource* tune = Tune();
  tune->SetVolume(0.8f);
  AdCover::Add();
  EXPECT_FLOAT_EQ(LastVolume(), 0.8f * AdCover::kDuckedVolume);
  EXPECT_FLOAT_EQ(tune->volume(), 0.8f) << "the source's own volume is the player's setting";
  EXPECT_TRUE(tune->isPlaying());
  AdCover::Remove();
  EXPECT_FLOAT_EQ(LastVolume(), 0.8f);
}

TEST_F(AdCoverTest, ASoundStartedUnderTheAdStartsDucked) {
  AdCover::Add();
  Tune();
  EXPECT_FLOAT_EQ(LastVolume(), AdCover::kDuckedVolume);
}

TEST_F(AdCoverTest, EngineResetEndsTheCover) {
  AdCover::Add();
  Engine::Reset();
  EXPECT_FALSE(AdCover::covered());
  Tune();
  EXPECT_FLOAT_EQ(LastVolume(), 1);
  Step();
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60);
}

// The local services' overlays are what covers the game on the desktop.
TEST_F(AdCoverTest, TheInterstitialAndTheVideoOverlaysCoverTheGameWhileOnScreen) {
  InterstitialOverlay* interstitial = InterstitialOverlay::Open(false, [] {});
  Step();
  EXPECT_TRUE(AdCover::covered());
  Tap(*interstitial->closeButton());
  EXPECT_FALSE(AdCover::covered());

  RewardedVideoOverlay::Settings settings;
  settings.seconds = 1;
  RewardedVideoOverlay* video = RewardedVideoOverlay::Open(settings, [](ShowResult) {});
  Step();
  EXPECT_TRUE(AdCover::covered());
  Tap(*video->skipButton());
  EXPECT_FALSE(AdCover::covered());
}

}  // namespace
}  // namespace qv::test
