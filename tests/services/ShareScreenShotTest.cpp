/*
 * Follows a share from the button press to the intent handed to the scripted service: the press
 * sets the score text and the busy flag at once, the screenshot is taken in the next frame, and
 * the share goes out about a second later. Time moves only through Engine::Step, so the tests
 * count frames to look between these stages.
 */
#include "services/ShareScreenShot.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Services.h"
#include "platform/services/share/ScriptedShareService.h"
#include "services/EffectsPlayer.h"
#include "support/EngineTest.h"
#include "support/TempStore.h"

using namespace qv;

namespace {

class ShareScreenShotTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ShareService::Install(std::make_unique<ScriptedShareService>());
    service_ = static_cast<ScriptedShareService*>(&ShareService::Get());
    fx_ = MakeEffectsPlayer();
    share_ = GameObject::Create("ShareButton")->AddComponent<ShareScreenShot>();
    share_->AndroidUrl = "https://quorvex.example/get";
  }
  void TearDown() override {
    EngineTest::TearDown();
    qv::InstallScriptedServices();
  }

  static void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Engine::Step(1 / 60.f);
  }

  // Being a member, the store opens empty before SetUp and closes after TearDown; with no
  // BestScoreAll in it, the shared score is 0.
  TempStore prefs_{"share"};
  ScriptedShareService* service_ = nullptr;
  FXSound* fx_ = nullptr;
  ShareScreenShot* share_ = nullptr;
};

TEST_F(ShareScreenShotTest, SharesTheScreenshotWithTheBestScoreZeroWhenThereIsNone) {
  share_->ButtonShare();
  EXPECT_EQ(share_->shareScore, "0");
  EXPECT_EQ(fx_->fxSound->clip(), fx_->Camera);
  EXPECT_TRUE(share_->isProcessing);
  EXPECT_TRUE(service_->captures().empty());  // the frame is drawn first

  Engine::Step(1 / 60.f);
  ASSERT_EQ(service_->captures(), std::vector<std::string>{"screenshot.png"});
  // With the frame above this makes 55 frames, about 0.92 s since the press; the next 12 make 67,
  // about 1.12 s, past the wait.
  Run(0.9f);
  EXPECT_TRUE(service_->shares().empty());  // the file gets a second to be written
  Run(0.2f);

  ASSERT_EQ(service_->shares().size(), 1u);
  const ScriptedShareService::Shared& shared = service_->shares()[0];
  EXPECT_EQ(shared.chooserTitle, "YO! I Love This Game!");
  EXPECT_EQ(shared.intent.action, "ACTION_SEND");
  EXPECT_EQ(shared.intent.stream, "file://" + DataFolder() + "screenshot.png");
  EXPECT_EQ(shared.intent.type, "image/png");
  EXPECT_EQ(shared.intent.text,
            "Join this exciting battle with me right now,my friends|Quorvex-Plumadon- |My Best Score| 0 | download "
            "https://quorvex.example/get");
  EXPECT_EQ(shared.intent.subject, "Quorvex-Plumadon");
  EXPECT_FALSE(share_->isProcessing);
}

TEST_F(ShareScreenShotTest, TwoQuickPressesShareOnceAndALaterPressSharesAgain) {
  Prefs::SetInt("BestScoreAll", 98765);
  share_->ButtonShare();
  Run(0.5f);
  // Thirty frames after the first press its share is still pending, so this press must start
  // nothing.
  share_->ButtonShare();
  Run(2);
  ASSERT_EQ(service_->shares().size(), 1u);
  EXPECT_EQ(service_->captures().size(), 1u);
  EXPECT_NE(service_->shares()[0].intent.text.find("|My Best Score| 98765 |"), std::string::npos);

  share_->ButtonShare();
  Run(1.5f);
  EXPECT_EQ(service_->shares().size(), 2u);
}

TEST_F(ShareScreenShotTest, AShareCutShortByHidingTheButtonDoesNotBlockTheNextOne) {
  share_->ButtonShare();
  Run(0.5f);
  // No frame runs between hiding and showing. The single share at the end shows that the first one
  // did not resume and that its busy flag did not hold back the second press.
  share_->gameObject()->SetActive(false);
  share_->gameObject()->SetActive(true);
  share_->ButtonShare();
  Run(1.5f);
  EXPECT_EQ(service_->shares().size(), 1u);
}

}  // namespace
