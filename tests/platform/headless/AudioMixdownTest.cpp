#include "platform/headless/AudioMixdown.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"
#include "platform/audio/SynthDefinition.h"
#include "platform/core/Engine.h"

namespace qv {
namespace {

// A steady square tone, `seconds` long.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
  std::string error;
  auto def = SynthDefinition::Parse(
      nlohmann::json::parse(R"({"length": )" + std::to_string(seconds) +
                            R"(, "layers": [{"wave": "square", "freq": 441, "volume": 0.5, "duration": 10}]})"),
      error);
  EXPECT_TRUE(def) << error;
  return std::make_shared<AudioClip>(name, std::make_shared<const SynthDefinition>(*def), 1);
}

// The sum of squares one second of the tone puts into the stereo mix at full volume.
double SquaresPerSecond(const AudioClip& clip) {
  const Pcm pcm = clip.Render();
  double sum = 0;
  for (int16_t s : pcm.samples) sum += (s / 32768.0) * (s / 32768.0);
  return 2 * sum / clip.length();
}

class AudioMixdownTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
  static void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) Engine::Step(1.0f / 60);
  }
  // Seconds of the clip heard so far, at the volume it was started with.
  double Heard(const AudioClip& clip, float volume) const {
    const auto it = mix.figures().byClip.find(clip.name());
    return it == mix.figures().byClip.end() ? 0 : it->second / (SquaresPerSecond(clip) * volume * volume);
  }
  VoiceId Start(const std::shared_ptr<AudioClip>& clip, float volume) {
    VoiceStart start;
    start.clip = clip.get();
    start.source = "Test";
    start.volume = volume;
    return mix.StartVoice(start);
  }

  AudioMixdown mix;
};

TEST_F(AudioMixdownTest, AVoiceIsMixedAtItsVolumeUntilItsClipEnds) {
  const auto tone = Tone("Tone", 0.25f);
  Start(tone, 0.5f);
  Seconds(1);
  EXPECT_NEAR(Heard(*tone, 0.5f), 0.25, 0.01);
  EXPECT_NEAR(mix.figures().peak, 0.25, 0.01);
  EXPECT_EQ(mix.figures().frames, 44100u);
  EXPECT_EQ(mix.figures().fullScale, 0u);
}

// The gun's channel plays its clip, then is told to loop: it goes round; told to stop looping, it
// ends with the pass it is in.
TEST_F(AudioMixdownTest, AVoiceToldToLoopGoesRoundAndEndsWithItsPassWhenToldToStopLooping) {
  const auto tone = Tone("Loop", 0.25f);
  const VoiceId voice = Start(tone, 1);
  mix.SetVoiceLoop(voice, true);
  Seconds(1.1f);
  EXPECT_NEAR(Heard(*tone, 1), 1.1, 0.02);
  mix.SetVoiceLoop(voice, false);  // 0.1 s into its fifth pass
  Seconds(1);
  EXPECT_NEAR(Heard(*tone, 1), 1.25, 0.02);
}

TEST_F(AudioMixdownTest, AStoppedVoiceFadesOutAndAPausedOneWaits) {
  const auto stopped = Tone("Stopped", 2);
  const auto paused = Tone("Paused", 2);
  const VoiceId a = Start(stopped, 1);
  const VoiceId b = Start(paused, 1);
  Seconds(0.5f);
  mix.StopVoice(a);
  mix.PauseVoice(b);
  Seconds(0.5f);
  EXPECT_NEAR(Heard(*stopped, 1), 0.5 + 0.012 / 3, 0.002) << "a 12 ms fade, not a click";
  EXPECT_NEAR(Heard(*paused, 1), 0.5, 0.02);
  mix.ResumeVoice(b);
  Seconds(0.5f);
  EXPECT_NEAR(Heard(*paused, 1), 1.0, 0.02);
}

// Three loud voices add up past full scale; the limiter brings the sum under the ceiling.
TEST_F(AudioMixdownTest, TheLimiterKeepsASumPastFullScaleUnderTheCeiling) {
  const auto tone = Tone("Loud", 1);
  for (int i = 0; i < 3; ++i) Start(tone, 1);
  Seconds(1);
  EXPECT_GT(mix.figures().peakBeforeLimit, 1.2f);
  EXPECT_GT(mix.figures().overBeforeLimit, 0u);
  EXPECT_LE(mix.figures().peak, Limiter::kCeiling * 1.0001f);
  EXPECT_EQ(mix.figures().fullScale, 0u);
}

}  // namespace
}  // namespace qv
