/*
 * Runs a BannerAdController against a scripted ad service that records each banner and
 * interstitial requested and lets the test decide when loads finish or fail. The fixture installs
 * a fresh service before any controller is made, because the controller requests its ads while it
 * is being added. Tests then call the controller or fire ad events by hand, and read the outcome
 * from the service's lists, the log or the scene.
 */
#include "services/BannerAdController.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/Services.h"
#include "platform/services/ads/ScriptedBannerService.h"
#include "support/EngineTest.h"

namespace {

class BannerAdControllerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto service = std::make_unique<qv::ScriptedBannerService>();
    // Taken before the move: Install receives the ownership, and the tests go on reading the
    // service through this plain pointer.
    ads = service.get();
    qv::BannerAdService::Install(std::move(service));
  }
  void TearDown() override {
    EngineTest::TearDown();
    // Puts the scripted defaults back for later tests; ads is not to be used after this.
    qv::InstallScriptedServices();
  }
  static BannerAdController* MakeController(const char* name = "Ads") {
    auto* go = qv::GameObject::Create(name);
    auto* c = go->AddComponent<BannerAdController>();
    // The first ads are requested inside AddComponent, before this line runs, so the id reaches
    // only a banner requested later, as in the destroy-then-show test.
    c->Banner_ID = "banner-unit";  // set on the component, as content does
    return c;
  }
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) qv::Engine::Step(1 / 60.f);
  }

  qv::ScriptedBannerService* ads = nullptr;
};

TEST_F(BannerAdControllerTest, AtStartOneInterstitialLoadsAndOneBannerIsShown) {
  BannerAdController* c = MakeController();
  EXPECT_EQ(BannerAdController::Instance(), c);
  ASSERT_EQ(ads->interstitials().size(), 1u);
  EXPECT_EQ(ads->interstitials()[0]->loads, 1);
  ASSERT_EQ(ads->banners().size(), 1u);
  EXPECT_EQ(ads->banners()[0]->loads, 1);
  // No load has been finished here, so the banner is shown without waiting for its content.
  EXPECT_TRUE(ads->banners()[0]->shown);
}

TEST_F(BannerAdControllerTest, ShowingTwiceKeepsOneBanner) {
  BannerAdController* c = MakeController();
  c->ShowBanner();
  c->ShowBanner();
  // The start-up request plus two calls still give one banner with one load: an existing view is
  // reused.
  EXPECT_EQ(ads->banners().size(), 1u);
  EXPECT_EQ(ads->banners()[0]->loads, 1);
}

TEST_F(BannerAdControllerTest, DestroyThenShowRequestsAndShowsANewBanner) {
  BannerAdController* c = MakeController();
  c->DestroyBanner();
  EXPECT_TRUE(ads->banners()[0]->destroyed);
  EXPECT_EQ(c->bannerView, nullptr);
  c->DestroyBanner();  // nothing left to destroy
  c->ShowBanner();
  // The destroyed banner stays in the service's list at index 0, so its replacement is index 1.
  ASSERT_EQ(ads->banners().size(), 2u);
  EXPECT_EQ(ads->banners()[1]->adUnitId, "banner-unit");
  EXPECT_EQ(ads->banners()[1]->loads, 1);
  EXPECT_TRUE(ads->banners()[1]->shown);
}

TEST_F(BannerAdControllerTest, InterstitialBeforeItHasLoadedDoesNothingAndStartsNoLoad) {
  BannerAdController* c = MakeController();
  c->ShowInterstitial();
  ASSERT_EQ(ads->interstitials().size(), 1u);
  EXPECT_EQ(ads->interstitials()[0]->shows, 0);
  // The one load is the start-up request; asking to show too early must not add another.
  EXPECT_EQ(ads->interstitials()[0]->loads, 1);
}

TEST_F(BannerAdControllerTest, ALoadedInterstitialIsShownAndTheNextOneStartsLoading) {
  BannerAdController* c = MakeController();
  ads->FinishLoads();
  c->ShowInterstitial();
  ASSERT_EQ(ads->interstitials().size(), 2u);
  EXPECT_EQ(ads->interstitials()[0]->shows, 1);
  EXPECT_EQ(ads->interstitials()[1]->loads, 1);
  // The controller now holds the replacement, so the second call below meets an unloaded ad and
  // neither shows it nor requests a third.
  EXPECT_EQ(c->interstitial, ads->interstitials()[1]);
  c->ShowInterstitial();  // the new one has not loaded yet
  EXPECT_EQ(ads->interstitials().size(), 2u);
}

TEST_F(BannerAdControllerTest, AFailedInterstitialLoadIsNeverRetried) {
  BannerAdController* c = MakeController();
  qv::LogCapture log;
  ads->FailLoads("No fill");
  EXPECT_TRUE(log.Contains("HandleFailedToReceiveAd event received with message: No fill"));
  EXPECT_TRUE(log.Contains("HandleInterstitialFailedToLoad event received with message: No fill"));
  // 300 frames of 1/60 s are five seconds, time for a delayed retry to show up if there were one.
  Step(300);
  c->ShowInterstitial();
  EXPECT_EQ(ads->interstitials().size(), 1u);
  EXPECT_EQ(ads->interstitials()[0]->shows, 0);
}

TEST_F(BannerAdControllerTest, EveryEventWritesItsLine) {
  BannerAdController* c = MakeController();
  // Capturing starts after the controller exists, so start-up lines stay out of the exact
  // comparison at the end.
  qv::LogCapture log;
  ads->FinishLoads();
  qv::AdView& banner = *c->bannerView;
  qv::AdView& inter = *c->interstitial;
  const qv::AdEventArgs none;
  banner.OnAdOpening.Invoke(banner, none);
  banner.OnAdClosed.Invoke(banner, none);
  banner.OnAdLeavingApplication.Invoke(banner, none);
  inter.OnAdOpening.Invoke(inter, none);
  inter.OnAdClosed.Invoke(inter, none);
  inter.OnAdLeavingApplication.Invoke(inter, none);
  const std::vector<std::string> want = {
      "HandleAdLoaded event received",          "HandleInterstitialLoaded event received",
      "HandleAdOpened event received",          "HandleAdClosed event received",
      "HandleAdLeftApplication event received", "HandleInterstitialOpened event received",
      "HandleInterstitialClosed event received",
      "HandleInterstitialLeftApplication event received"};
  // The whole list is compared, so a missing, extra or reordered line fails; FinishLoads reports
  // the banner before the interstitial.
  EXPECT_EQ(log.Lines(), want);
}

TEST_F(BannerAdControllerTest, ASecondControllerRemovesItselfAndRequestsNoAds) {
  BannerAdController* first = MakeController("Ads");
  MakeController("AdsAgain");
  // One frame lets the duplicate's removal take effect before it is looked up by name.
  Step();
  EXPECT_EQ(BannerAdController::Instance(), first);
  EXPECT_EQ(qv::GameObject::Find("AdsAgain"), nullptr);
  EXPECT_EQ(ads->banners().size(), 1u);
  EXPECT_EQ(ads->interstitials().size(), 1u);
}

TEST_F(BannerAdControllerTest, TheLiveControllerOutlastsASceneChange) {
  BannerAdController* c = MakeController();
  qv::Scene::Current().UnloadNonPersistent();
  Step();
  EXPECT_EQ(BannerAdController::Instance(), c);
}

}  // namespace
