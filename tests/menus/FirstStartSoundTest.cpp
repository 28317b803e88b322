/*
 * Checks what the player hears of the music and effects switches from the first menu on. The tests
 * set or read the stored switches, open the real menu scene, press its buttons and then ask the
 * audio recorder at which volume a clip was last sent to the device. That catches a switch that is
 * stored correctly but never reaches a playing voice.
 */
#include <gtest/gtest.h>

#include <string>

#include "menus/MenuScene.h"
#include "platform/headless/AudioRecorder.h"
#include "platform/prefs/Prefs.h"
#include "shared/FXSound.h"
#include "shared/Music.h"

using namespace qv;

namespace {

class FirstStartSound : public MenuScene {
 protected:
  static constexpr const char* kSoundToggle = "Canvas/SettingsPopup/panel_Setting2/Sound/Toggle";

  // What the device was last told about the newest voice of the clip: its volume.
  static float HeardVolume(const std::string& clip) {
    // Walks from the newest event back and skips stops, so a voice that has ended still reports
    // its last volume.
    const auto& events = AudioRecorder::Instance().events();
    for (auto e = events.rbegin(); e != events.rend(); ++e)
      if (e->clip == clip && e->kind != AudioEventKind::Stop) return e->volume;
    ADD_FAILURE() << clip << " was never played";
    // No volume expected here is negative, so the caller's own check fails too.
    return -1;
  }
};

TEST_F(FirstStartSound, AFreshDataFolderHearsMusicAtTheFirstMenu) {
  Open("Main");
  EXPECT_EQ(Prefs::GetInt("FirstOnApp"), 1);
  EXPECT_EQ(Prefs::GetInt("Music"), 1);
  EXPECT_EQ(Prefs::GetInt("Sound"), 1);
  store_.Reopen();  // the set-up is saved, not only held
  EXPECT_EQ(Prefs::GetInt("FirstOnApp"), 1);

  AudioSource* music = Music::THIS->musicAudioSource.get();
  ASSERT_NE(music->clip(), nullptr);
  EXPECT_EQ(music->clip()->name(), "Music0");
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(HeardVolume("Music0"), 1);
  EXPECT_EQ(FXSound::THIS->fxSound->volume(), 1);
  EXPECT_EQ(HeardVolume("ChickenFly"), 1) << "the menu's decoration flutters audibly";
}

TEST_F(FirstStartSound, TheMenuKeepsTheSwitchesOfALaterStart) {
  // A stored FirstOnApp of 1 makes this a later start, so the set-up must not write Music back to
  // 1.
  Prefs::SetInt("FirstOnApp", 1);
  Prefs::SetInt("Music", 0);
  Prefs::SetInt("Sound", 1);
  Open("Main");
  EXPECT_EQ(Prefs::GetInt("Music"), 0);
  EXPECT_EQ(HeardVolume("Music0"), 0);
}

// The effects switch reaches every effect, the gun's looping channel included, and a switch
// turned on is heard from that press on.
TEST_F(FirstStartSound, TheEffectsSwitchSilencesAndBringsBackTheGunLoop) {
  Prefs::SetInt("FirstOnApp", 1);
  Prefs::SetInt("Music", 1);
  Prefs::SetInt("Sound", 0);
  Open("Main");
  // The loop is started while the effects are off: it plays, but at volume 0, which lets the later
  // presses raise it without a new start.
  FXSound::THIS->Sound_GunStype1();
  EXPECT_EQ(HeardVolume("PlayerGun1"), 0);

  Press(kSetting);
  Seconds(0.4f);
  EXPECT_EQ(Prefs::GetInt("Sound"), 1) << "the popup marks the switch on";
  EXPECT_GT(HeardVolume("PlayerGun1"), 0) << "and what it shows is heard at once";
  Press(kSoundToggle);
  EXPECT_EQ(Prefs::GetInt("Sound"), 0);
  EXPECT_EQ(HeardVolume("PlayerGun1"), 0);
  Press(kSoundToggle);
  EXPECT_EQ(Prefs::GetInt("Sound"), 1);
  EXPECT_GT(HeardVolume("PlayerGun1"), 0) << "the gun loop is heard at once";
  Press(kSoundToggle);
  EXPECT_EQ(HeardVolume("PlayerGun1"), 0);
}

}  // namespace
