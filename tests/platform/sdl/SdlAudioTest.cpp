// The desktop sound backend on SDL's dummy audio driver, which plays (into nothing) at real speed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/Limiter.h"
#include "platform/audio/SynthDefinition.h"
#include "platform/core/Engine.h"
#include "platform/headless/AudioRecorder.h"
#include "platform/prefs/DataFolder.h"
#include "platform/sdl/SdlAudio.h"
#include "support/EngineTest.h"

using namespace qv;
namespace fs = std::filesystem;

namespace {

// Fixture that runs a real SdlAudio over the dummy driver, with its clip files in a folder of its
// own. Playback passes in real time, so the tests wait with SDL_Delay and run engine frames beside
// it.
class SdlAudioTest : public EngineTest {
 protected:
  void SetUp() override {
    fs::remove_all(folder_);
    SetDataFolder(folder_.string());
    // SDL reads this variable when its audio starts, so it must be set before SdlAudio is
    // constructed below.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EngineTest::SetUp();
    audio_ = std::make_unique<SdlAudio>();
    ASSERT_TRUE(audio_->ok()) << SDL_GetError();
    // SDL_mixer marks a paused channel with SDL's tick count, which reads 0 for the first
    // millisecond after SDL starts.
    SDL_Delay(2);
  }
  void TearDown() override {
    // The engine is torn down while the backend still exists; the device then closes before its
    // driver setting and its data folder go away.
    EngineTest::TearDown();
    audio_.reset();
    unsetenv("SDL_AUDIODRIVER");
    SetDataFolder("");
    fs::remove_all(folder_);
  }

  // A 60 ms beep.
  static std::shared_ptr<AudioClip> Beep(const char* name) {
    std::string error;
    auto def = SynthDefinition::Parse(
        nlohmann::json{{"length", 0.06}, {"layers", {{{"wave", "square"}, {"freq", 440}, {"duration", 0.04}}}}}, error);
    EXPECT_TRUE(def) << error;
    return std::make_shared<AudioClip>(name, std::make_shared<const SynthDefinition>(std::move(*def)), 42);
  }
  // VoiceStart takes the clip by plain pointer, so the tests keep their beep in a local variable
  // while its voices run.
  VoiceId Start(const AudioClip& clip, bool loop, bool oneShot = false) {
    VoiceStart start;
    start.clip = &clip;
    start.source = "FX";
    start.loop = loop;
    start.oneShot = oneShot;
    return audio_->StartVoice(start);
  }
  // Runs frames on real time until the condition holds; false after two seconds.
  static bool FramesUntil(const std::function<bool()>& condition) {
    // 400 rounds of 5 ms make the two seconds. The engine step equals the delay, so game time
    // keeps pace with the sound.
    for (int i = 0; i < 400; ++i) {
      if (condition()) return true;
      SDL_Delay(5);
      Engine::Step(0.005f);
    }
    return condition();
  }

  // The process id keeps test runs going on at the same time out of each other's folders.
  fs::path folder_ = fs::temp_directory_path() / ("sdl-audio-" + std::to_string(::getpid()));
  std::unique_ptr<SdlAudio> audio_;
};

TEST_F(SdlAudioTest, IsTheBackendWhileItLivesAndGivesTheOneBeforeItBackAfter) {
  EXPECT_EQ(&AudioBackend::Current(), audio_.get());
  // TearDown resets this pointer again, which does nothing once it is null.
  audio_.reset();
  EXPECT_EQ(&AudioBackend::Current(), &AudioRecorder::Instance());
}

TEST_F(SdlAudioTest, OneShotsOverlapAndAStopEndsOnlyItsOwnVoice) {
  const auto beep = Beep("Beep");
  const VoiceId a = Start(*beep, false, true);
  const VoiceId b = Start(*beep, false, true);
  EXPECT_NE(a, b);
  EXPECT_TRUE(audio_->Sounding(a));
  EXPECT_TRUE(audio_->Sounding(b));
  audio_->StopVoice(a);
  EXPECT_FALSE(audio_->Sounding(a));
  EXPECT_TRUE(audio_->Sounding(b));
}

TEST_F(SdlAudioTest, AVoiceEndsWithItsClipUnlessItLoops) {
  const auto beep = Beep("Beep");
  const VoiceId once = Start(*beep, false);
  const VoiceId looped = Start(*beep, true);
  // Looping may also be asked for just after the start, as the gun sounds do.
  const VoiceId loopedLater = Start(*beep, false);
  audio_->SetVoiceLoop(loopedLater, true);
  ASSERT_TRUE(FramesUntil([&] { return !audio_->Sounding(once); })) << "a single pass ends by itself";
  // 100 ms is longer than the 60 ms clip, so a voice that was not looping would have run out by
  // the check below.
  SDL_Delay(100);
  Engine::Step(0.1f);
  // Both loops must be heard in the same check; polling allows for a moment in which one of them
  // is not sounding.
  EXPECT_TRUE(FramesUntil([&] { return audio_->Sounding(looped) && audio_->Sounding(loopedLater); }));
}

TEST_F(SdlAudioTest, PausedVoicesWaitAndResume) {
  const auto beep = Beep("Beep");
  const VoiceId voice = Start(*beep, true);
  // A paused voice reports Paused and not Sounding, yet its id stays valid for ResumeVoice.
  audio_->PauseVoice(voice);
  EXPECT_TRUE(audio_->Paused(voice));
  EXPECT_FALSE(audio_->Sounding(voice));
  audio_->ResumeVoice(voice);
  EXPECT_TRUE(audio_->Sounding(voice));
  audio_->SetVoiceVolume(voice, 0.5f);
  EXPECT_TRUE(audio_->Sounding(voice));
}

TEST_F(SdlAudioTest, ResetEndsEveryVoice) {
  const auto beep = Beep("Beep");
  const VoiceId a = Start(*beep, true);
  const VoiceId b = Start(*beep, false, true);
  Engine::Reset();
  EXPECT_FALSE(audio_->Sounding(a));
  EXPECT_FALSE(audio_->Sounding(b));
}

TEST_F(SdlAudioTest, MoreVoicesThanChannelsOpenMoreChannels) {
  const auto beep = Beep("Beep");
  std::vector<VoiceId> voices;
  // Looping keeps the 40 voices going until they are checked, so a silent one cannot be a beep
  // that simply ended.
  for (int i = 0; i < 40; ++i) voices.push_back(Start(*beep, true));
  for (VoiceId v : voices) EXPECT_TRUE(audio_->Sounding(v));
}

TEST_F(SdlAudioTest, APlayedClipIsKeptInTheDataFolder) {
  const auto beep = Beep("Beep");
  Start(*beep, false, true);
  EXPECT_TRUE(fs::exists(ClipCache().PathOf(*beep)));
  // rfind with position 0 can match at the very start alone, so this tests that the path begins
  // with the data folder.
  EXPECT_EQ(ClipCache().PathOf(*beep).rfind(folder_.string(), 0), 0u);
}

TEST_F(SdlAudioTest, AClipMadeReadyAheadPlaysFromWhatWasMadeThen) {
  const auto beep = Beep("Ready");
  beep->LoadAudioData();
  const fs::path cached = ClipCache().PathOf(*beep);
  ASSERT_TRUE(fs::exists(cached)) << "made when asked, before any play";
  // With the file gone, the play below can succeed without remaking it just if the sound is
  // already held in memory.
  fs::remove(cached);
  EXPECT_TRUE(audio_->Sounding(Start(*beep, true)));
  EXPECT_FALSE(fs::exists(cached)) << "its first play neither reads nor makes it again";
}

// What the device really plays, written to a file by SDL's disk driver: four loud beeps at once
// add up to several times full scale, and the limiter on the finished mix brings them under.
TEST(SdlAudioMix, FourLoudVoicesAtOnceStayUnderTheLimitersCeiling) {
  const fs::path folder = fs::temp_directory_path() / ("sdl-mix-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  SetDataFolder(folder.string());
  const fs::path recording = folder / "mix.raw";
  // This test has no fixture, so it sets the driver, the data folder and the engine state itself,
  // before SdlAudio opens the device.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
  Engine::Reset();
  {
    std::string error;
    auto def = SynthDefinition::Parse(
        nlohmann::json{{"length", 0.2}, {"layers", {{{"wave", "square"}, {"freq", 220}, {"volume", 0.9}, {"duration", 0.15}}}}},
        error);
    ASSERT_TRUE(def) << error;
    // Declared before the backend and so destroyed after it: the voices' clip pointer stays valid
    // until the device has closed.
    const AudioClip loud("Loud", std::make_shared<const SynthDefinition>(std::move(*def)), 7);
    SdlAudio audio;
    ASSERT_TRUE(audio.ok()) << SDL_GetError();
    VoiceStart start;
    start.clip = &loud;
    start.source = "FX";
    start.oneShot = true;
    for (int i = 0; i < 4; ++i) audio.StartVoice(start);
    // 400 ms covers the 200 ms clip with room to spare. The block's end then destroys the backend,
    // before the recording is read.
    SDL_Delay(400);
  }
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  std::ifstream in(recording, std::ios::binary);
  std::vector<float> samples;
  float sample = 0;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  // An empty or silent recording would leave the peak at 0 and pass the ceiling check, so loudness
  // is required first.
  EXPECT_GT(peak, 0.8f) << "the beeps were played";
  EXPECT_LE(peak, Limiter::kCeiling * 1.0001f);
  SetDataFolder("");
  fs::remove_all(folder);
}

}  // namespace
