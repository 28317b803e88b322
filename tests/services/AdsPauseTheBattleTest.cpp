#include <gtest/gtest.h>

#include "battle/GameManagerBehavior.h"
#include "menus/Main.h"
#include "menus/MenuScene.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/headless/AudioRecorder.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/ads/AdCover.h"
#include "platform/services/ads/ScriptedVideoService.h"
#include "shared/Music.h"

using namespace qv;

namespace {

class AdsPauseTheBattle : public MenuScene {
 protected:
  // The device's last word on the music's voice: its volume.
  static float MusicHeard() {
    const auto& events = AudioRecorder::Instance().events();
    for (auto e = events.rbegin(); e != events.rend(); ++e)
      if (e->source == "Music" && e->kind != AudioEventKind::Stop) return e->volume;
    ADD_FAILURE() << "no music played";
    return -1;
  }
  static GameManagerBehavior* Battle() { return At<GameManagerBehavior>("GameManager"); }
};

// The menu's endless button shows its video and opens endless mode at once: the run waits under
// the video instead of being played (and lost) by nobody.
TEST_F(AdsPauseTheBattle, AnEndlessRunOpenedUnderAVideoStartsWhenTheVideoCloses) {
  Prefs::SetInt("LevelCompleted", 4);
  Open("Main");
  ScriptedVideoService* videos = ScriptedVideoService::Installed();
  videos->SetReady(true);
  FindObjectOfType<Main>()->randomads = 1;
  Press(kEndless);
  Frames(1);
  ASSERT_EQ(Scene::Current().name(), "Endless");
  ASSERT_TRUE(videos->videoOnScreen());

  Seconds(20);
  ASSERT_NE(Battle(), nullptr);
  EXPECT_EQ(Battle()->TIME(), 0) << "the run's clock stands still under the video";
  EXPECT_FALSE(Battle()->gameOver);
  EXPECT_EQ(Battle()->Wave(), 0);
  EXPECT_FLOAT_EQ(MusicHeard(), AdCover::kDuckedVolume);
  EXPECT_EQ(Time::timeScale(), 1) << "the battle's own scale is kept for when it starts";

  videos->Answer(ShowResult::Skipped);
  EXPECT_FLOAT_EQ(MusicHeard(), 1);
  Seconds(2.5f);
  EXPECT_GE(Battle()->TIME(), 2);
  EXPECT_FALSE(Battle()->gameOver);
}

}  // namespace
