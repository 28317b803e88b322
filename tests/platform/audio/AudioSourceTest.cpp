/*
 * Drives AudioSource through whole engine frames and checks two views of the result against each
 * other: the source's own state (playing, time, volume) and the events the audio recorder has
 * collected. The fixture's helpers create a source on a new object, look a clip up and turn its
 * length into frames, so a test can stop just before or just after a clip ends. The recorder is
 * one shared instance whose events pile up during a test, so counts are totals since the last
 * reset and the order of calls in a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Handheld.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/headless/AudioRecorder.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

class AudioSourceTest : public EngineTest {
 protected:
  // The object's name is what recorded events report as their source, so tests that check who
  // played pass their own.
  static AudioSource* Source(const std::string& name = "FX") {
    return GameObject::Create(name)->AddComponent<AudioSource>();
  }
  // A missing clip is reported with EXPECT, since ASSERT cannot be used in a function that returns
  // a value; the null pointer is still handed back.
  static std::shared_ptr<AudioClip> Clip(std::string_view name) {
    auto clip = AudioClip::Find(name);
    EXPECT_TRUE(clip) << name;
    return clip;
  }
  // Frames until a clip started now has sounded for its whole length.
  static int FramesOf(const AudioClip& clip) { return static_cast<int>(std::ceil(clip.length() / kFrame - 1e-3)); }
  // This is a view of the recorder's list, which grows as the source acts; a test that wants only
  // later events remembers the size first.
  static const std::vector<AudioEvent>& Events() { return AudioRecorder::Instance().events(); }
};

TEST_F(AudioSourceTest, EveryClipTheGamePlaysIsDeclaredAndUnknownNamesAreNull) {
  const char* names[] = {"ButtonClick", "BonusTime", "PlayerWin", "FinishCountCoins", "PlayerGetItem", "PlayerGun1",
                         "PlayerGun2", "PlayerGun3", "StoneDestruction", "ChickenDie1", "ChickenDie3", "BossDie1",
                         "BossDie4", "PlayerDie1", "PlayerDie2", "PlayerDie3", "RandomCoins1", "RandomCoins5",
                         "coinPickup1", "coinPickup2", "ChickenFly", "SpinningSound", "SpinningLose", "DisActiveBtn",
                         "Camera", "Gift1", "Gift2", "GiftSuccess", "none", "Music0", "Music5"};
  for (const char* name : names) {
    auto clip = AudioClip::Find(name);
    // ASSERT ends the test here because the lines below dereference the clip.
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->name(), name);
    EXPECT_GT(clip->length(), 0) << name;
    EXPECT_EQ(clip, AudioClip::Find(name)) << "clips are shared";
  }
  EXPECT_GE(AudioClip::Find("Music3")->length(), 30) << "music lasts long enough to loop";
  // Lookup is by the exact name: the wrong case, a bare prefix of existing names and the number
  // just after the last music clip must all fail.
  for (const char* unknown : {"", "Music6", "buttonclick", "ChickenDie"}) EXPECT_FALSE(AudioClip::Find(unknown)) << unknown;
}

// A non-looping clip ends after its length; a looping one goes round. Sound runs on real time, so a
// paused game (time scale 0) changes nothing.
TEST_F(AudioSourceTest, MainClipEndsAfterItsLengthUnlessLoopingWhateverTheTimeScale) {
  struct Case {
    bool loop;
    float timeScale;
  };
  for (Case c : {Case{false, 1}, Case{true, 1}, Case{false, 0}, Case{true, 0}}) {
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << ", time scale " << c.timeScale);
    // All four cases run in one test body, so each starts from a reset engine, with the time scale
    // and the source set up after it.
    Engine::Reset();
    Time::SetTimeScale(c.timeScale);
    AudioSource* s = Source();
    s->SetClip(Clip("PlayerWin"));
    s->SetLoop(c.loop);
    s->Play();
    // The count is rounded up after taking off a thousandth of a frame, so a length of 10.0001
    // frames counts as 10 and not 11.
    const int frames = FramesOf(*s->clip());

    Frames(frames - 1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), (frames - 1) * kFrame, 1e-4);
    // This goes past the end: a clip of 10.4 frames has a count of 11, so it still plays after 10
    // frames and is over after 12.
    Frames(2);
    EXPECT_EQ(s->isPlaying(), c.loop);
    // A looping clip carries the overshoot into its next turn (12 - 10.4 = 1.6 frames in that
    // example), while an ended one reports 0.
    EXPECT_NEAR(s->time(), c.loop ? (frames + 1) * kFrame - s->clip()->length() : 0, 1e-3);
  }
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheMainClipAndStopEndsEverything) {
  AudioSource* s = Source();
  auto click = Clip("ButtonClick"), win = Clip("PlayerWin");
  s->SetClip(Clip("Music1"));
  s->SetLoop(true);
  s->Play();
  s->PlayOneShot(click);
  s->PlayOneShot(click);
  s->PlayOneShot(win);
  // By now both clicks have run out but PlayerWin has not, which the Stop counts below rely on.
  Frames(FramesOf(*click));
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), FramesOf(*click) * kFrame, 1e-4) << "one-shots leave the main clip alone";
  EXPECT_EQ(AudioRecorder::Instance().Count(AudioEventKind::OneShot, "ButtonClick"), 2);

  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0);
  // The clicks had already ended by themselves; only what still sounded is stopped.
  EXPECT_EQ(AudioRecorder::Instance().Count(AudioEventKind::Stop, "ButtonClick"), 0);
  EXPECT_EQ(AudioRecorder::Instance().Count(AudioEventKind::Stop, "PlayerWin"), 1);
  EXPECT_EQ(AudioRecorder::Instance().Count(AudioEventKind::Stop, "Music1"), 1);

  // This source has no main clip, so whatever isPlaying reports comes from the one-shot.
  AudioSource* fx = Source("OnlyOneShots");
  fx->PlayOneShot(win);
  Frames(FramesOf(*win) - 1);
  EXPECT_TRUE(fx->isPlaying()) << "a one-shot alone keeps the source playing";
  Frames(1);
  EXPECT_FALSE(fx->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsTheClipAndANewClipEndsTheOldOne) {
  AudioSource* s = Source("Music");
  s->SetClip(Clip("Music2"));
  s->Play();
  Frames(30);
  // Play on a playing source ends the running clip first, which leaves a Stop before the second
  // Play in the record.
  s->Play();
  EXPECT_EQ(s->time(), 0);
  Frames(3);
  // Setting a clip does not start it: the expected list ends with the Stop of Music2 and has no
  // Play of Music3.
  s->SetClip(Clip("Music3"));
  EXPECT_FALSE(s->isPlaying());

  std::vector<std::pair<AudioEventKind, std::string>> seen;
  for (const AudioEvent& e : Events()) seen.emplace_back(e.kind, e.clip);
  using K = AudioEventKind;
  EXPECT_EQ(seen, (std::vector<std::pair<K, std::string>>{
                      {K::Play, "Music2"}, {K::Stop, "Music2"}, {K::Play, "Music2"}, {K::Stop, "Music2"}}));
}

// The music player's battle start (stop, loop on, clip, play) and the gun sound (clip, play, then
// loop on) both end up looping.
TEST_F(AudioSourceTest, RecorderShowsWhoPlayedWhatWithItsVolumeAndLooping) {
  AudioSource* music = Source("Music");
  music->SetVolume(0.5f);
  // Stopping a source that is not playing leaves no event; the total of four checked below depends
  // on it.
  music->Stop();
  music->SetLoop(true);
  music->SetClip(Clip("Music2"));
  music->Play();

  AudioSource* gun = Source("SoundGun");
  gun->SetClip(Clip("PlayerGun1"));
  gun->Play();
  gun->SetLoop(true);
  // Three lengths are enough for a clip that did not loop to have ended long before the check.
  Frames(FramesOf(*gun->clip()) * 3);
  EXPECT_TRUE(gun->isPlaying()) << "looping set after Play reaches the playing clip";
  Handheld::Vibrate();

  // The four are two Plays, the Loop change and the vibration; going round the loop adds none.
  // ASSERT guards the indexing that follows.
  ASSERT_EQ(Events().size(), 4u);
  const AudioEvent& play = Events()[0];
  EXPECT_EQ(play.kind, AudioEventKind::Play);
  EXPECT_EQ(play.source, "Music");
  EXPECT_EQ(play.clip, "Music2");
  EXPECT_FLOAT_EQ(play.volume, 0.5f);
  EXPECT_TRUE(play.loop);
  EXPECT_EQ(Events()[1].kind, AudioEventKind::Play);
  // An event keeps the state of its own moment, so the gun's Play still says not looping although
  // SetLoop came right after.
  EXPECT_FALSE(Events()[1].loop);
  EXPECT_EQ(Events()[2].kind, AudioEventKind::Loop);
  EXPECT_EQ(Events()[2].source, "SoundGun");
  EXPECT_TRUE(Events()[2].loop);
  EXPECT_EQ(Events()[3].kind, AudioEventKind::Vibrate);
  EXPECT_EQ(Events()[3].frame, Time::frameCount());
}

TEST_F(AudioSourceTest, VolumeAndMuteReachEveryVoiceOneShotsKeepTheirScale) {
  AudioSource* s = Source();
  s->SetClip(Clip("Music0"));
  s->Play();
  s->PlayOneShot(Clip("PlayerWin"), 0.5f);
  EXPECT_FLOAT_EQ(Events().back().volume, 0.5f);

  // Collects clip and volume of the events from an index on, and fails if one of them is not a
  // volume change, so a setter that restarted a voice would be noticed.
  auto volumes = [&](size_t from) {
    std::vector<std::pair<std::string, float>> v;
    for (size_t i = from; i < Events().size(); ++i) {
      EXPECT_EQ(Events()[i].kind, AudioEventKind::Volume);
      v.emplace_back(Events()[i].clip, Events()[i].volume);
    }
    return v;
  };
  using V = std::vector<std::pair<std::string, float>>;
  size_t mark = Events().size();
  s->SetVolume(0);
  // The main clip reports first and the one-shot after it, each with its resulting volume.
  EXPECT_EQ(volumes(mark), (V{{"Music0", 0}, {"PlayerWin", 0}}));
  mark = Events().size();
  s->SetVolume(3);
  EXPECT_EQ(s->volume(), 1) << "volume is clamped to 0..1";
  // The one-shot gets source volume times its own scale, 1 * 0.5 = 0.5; without the clamp it would
  // be 3 * 0.5 = 1.5.
  EXPECT_EQ(volumes(mark), (V{{"Music0", 1}, {"PlayerWin", 0.5f}}));
  mark = Events().size();
  s->SetMute(true);
  EXPECT_EQ(volumes(mark), (V{{"Music0", 0}, {"PlayerWin", 0}}));
  EXPECT_TRUE(s->isPlaying()) << "a muted source still plays";

  // Mute has to come off first, so that the silence checked below is due to the volume of 0 alone.
  s->SetMute(false);
  s->SetVolume(0);
  s->PlayOneShot(Clip("ButtonClick"));
  EXPECT_EQ(Events().back().kind, AudioEventKind::OneShot);
  EXPECT_EQ(Events().back().volume, 0) << "sound switched off in the settings plays silently";
}

TEST_F(AudioSourceTest, HidingStopsTheSourceShowingPlaysOnAwakeAndADisabledSourceStaysSilent) {
  AudioSource* s = Source("Music");
  s->SetClip(Clip("Music1"));
  s->SetPlayOnAwake(true);
  s->SetEnabled(false);
  // On a disabled source both calls are dropped, not kept for later: no event appears at all.
  s->Play();
  s->PlayOneShot(Clip("ButtonClick"));
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(Events().empty());

  s->SetEnabled(true);
  EXPECT_TRUE(s->isPlaying()) << "playOnAwake plays when the source comes on";
  s->PlayOneShot(Clip("ButtonClick"));
  // Hiding the object stops the main clip and the one-shot alike, with one Stop each.
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(AudioRecorder::Instance().Count(AudioEventKind::Stop, "Music1"), 1);
  EXPECT_EQ(AudioRecorder::Instance().Count(AudioEventKind::Stop, "ButtonClick"), 1);
  Frames(1);
  s->gameObject()->SetActive(true);
  // The first Play came from enabling the source, the second from showing its object again, and
  // that one starts at 0 instead of resuming.
  EXPECT_EQ(AudioRecorder::Instance().Count(AudioEventKind::Play, "Music1"), 2);
  EXPECT_EQ(s->time(), 0);

  Destroy(s->gameObject());
  // The Stop caused by destroying the object is looked for only after these frames; the first of
  // the two counted came from hiding.
  Frames(2);
  EXPECT_EQ(AudioRecorder::Instance().Count(AudioEventKind::Stop, "Music1"), 2);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseGoesOnFromIt) {
  AudioSource* s = Source();
  s->SetClip(Clip("PlayerWin"));
  s->Play();
  s->PlayOneShot(Clip("BonusTime"));
  Frames(10);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  // Longer than the whole one-shot, so a voice that ran on during the pause would have ended and
  // the source time would have moved.
  Frames(FramesOf(*Clip("BonusTime")) + 10);
  EXPECT_NEAR(s->time(), 10 * kFrame, 1e-4);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(AudioRecorder::Instance().Count(AudioEventKind::Pause, "BonusTime"), 1);
  EXPECT_EQ(AudioRecorder::Instance().Count(AudioEventKind::Resume, "PlayerWin"), 1);
  // With the 10 frames before the pause this makes the clip's count less one, so one more frame
  // must end it. The one-shot has to be over by then too, as it would keep the source playing.
  Frames(FramesOf(*s->clip()) - 11);
  EXPECT_TRUE(s->isPlaying()) << "the paused stretch did not count";
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, ACopyOfATemplateCarriesTheFieldsAndPlaysOnAwake) {
  GameObject* tpl = TemplateStore::Get().CreateRoot("Jingle");
  AudioSource* original = tpl->AddComponent<AudioSource>();
  original->SetClip(Clip("Gift1"));
  original->SetVolume(0.25f);
  original->SetLoop(true);
  original->SetPlayOnAwake(true);
  EXPECT_TRUE(Events().empty()) << "templates never play";

  // The copy plays as soon as it is made, without a frame in between, and the single event below
  // belongs to it because the template recorded none.
  AudioSource* copy = Instantiate(tpl)->GetComponent<AudioSource>();
  EXPECT_TRUE(copy->isPlaying());
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Events()[0].clip, "Gift1");
  EXPECT_FLOAT_EQ(Events()[0].volume, 0.25f);
  EXPECT_TRUE(Events()[0].loop);
}

TEST_F(AudioSourceTest, VibrationsAreCountedAndResetForgetsTheRecord) {
  Handheld::Vibrate();
  Handheld::Vibrate();
  // Adds an event other than a vibration, so the reset is seen to clear the whole list and not
  // just the vibration count.
  Source()->PlayOneShot(Clip("PlayerDie1"));
  EXPECT_EQ(AudioRecorder::Instance().vibrations(), 2);
  Engine::Reset();
  EXPECT_EQ(AudioRecorder::Instance().vibrations(), 0);
  EXPECT_TRUE(Events().empty());
}

}  // namespace
