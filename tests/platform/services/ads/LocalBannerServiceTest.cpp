#include "platform/services/ads/LocalBannerService.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/render/Screen.h"
#include "platform/services/ads/AdOverlayFixture.h"
#include "platform/services/ads/InterstitialOverlay.h"

namespace qv::test {
namespace {

class LocalBannerServiceTest : public AdOverlayTest {
 protected:
  void Start(bool forceFailure = false) {
    LocalBannerService::Settings s;
    s.loadSeconds = 1;
    s.forceFailure = forceFailure;
    service.emplace(s);
  }
  // Records the ad's events by name.
  void Listen(AdView& ad) {
    ad.OnAdLoaded.Add([this](AdView&, const AdEventArgs&) { events.push_back("loaded"); });
    ad.OnAdFailedToLoad.Add(
        [this](AdView&, const AdEventArgs& a) { events.push_back("failed: " + a.message); });
    ad.OnAdOpening.Add([this](AdView&, const AdEventArgs&) { events.push_back("opening"); });
    ad.OnAdClosed.Add([this](AdView&, const AdEventArgs&) { events.push_back("closed"); });
  }

  std::optional<LocalBannerService> service;
  std::vector<std::string> events;
};

TEST_F(LocalBannerServiceTest, TheBannerIsAStripAtTheBottomOnceLoadedAndShown) {
  Start();
  auto banner = service->CreateBanner("unit", AdSize::FullWidth, AdPosition::Bottom);
  Listen(*banner);
  banner->LoadAd(AdRequest{});
  banner->Show();
  Step();
  EXPECT_EQ(GameObject::Find("AdBanner"), nullptr) << "nothing to show before it has loaded";
  RunSeconds(1.1f);
  EXPECT_EQ(events, std::vector<std::string>{"loaded"});
  GameObject* strip = GameObject::Find("AdBanner/Strip");
  ASSERT_NE(strip, nullptr);
  Vector2 corners[4];
  strip->GetComponent<RectTransform>()->GetCanvasCorners(corners);
  const Vector2 bottomLeft = strip->GetComponentInParent<Canvas>()->CanvasToScreen(corners[0]);
  const Vector2 topRight = strip->GetComponentInParent<Canvas>()->CanvasToScreen(corners[2]);
  EXPECT_NEAR(bottomLeft.y, 0, 0.5f);
  EXPECT_NEAR(bottomLeft.x, 0, 0.5f);
  EXPECT_NEAR(topRight.x, static_cast<float>(Screen::width()), 0.5f);
  EXPECT_GT(topRight.y, 50);
  EXPECT_LT(topRight.y, 300);

  banner->Destroy();
  Step();
  EXPECT_EQ(GameObject::Find("AdBanner"), nullptr);
}

TEST_F(LocalBannerServiceTest, AForcedFailureFailsEveryLoadWithAMessage) {
  Start(true);
  auto banner = service->CreateBanner("unit", AdSize::FullWidth, AdPosition::Bottom);
  auto inter = service->CreateInterstitial("unit");
  Listen(*banner);
  Listen(*inter);
  banner->LoadAd(AdRequest{});
  inter->LoadAd(AdRequest{});
  banner->Show();
  RunSeconds(3);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].rfind("failed: ", 0), 0u);
  EXPECT_GT(events[0].size(), std::string("failed: ").size());
  EXPECT_FALSE(inter->IsLoaded());
  EXPECT_EQ(GameObject::Find("AdBanner"), nullptr);
}

TEST_F(LocalBannerServiceTest, TheInterstitialCoversTheGameUntilItsCloseIsTapped) {
  MakeGameUnderneath();
  Start();
  auto inter = service->CreateInterstitial("unit");
  Listen(*inter);
  inter->LoadAd(AdRequest{});
  RunSeconds(1.1f);
  ASSERT_TRUE(inter->IsLoaded());
  inter->Show();
  EXPECT_FALSE(inter->IsLoaded()) << "an interstitial is shown once";
  auto* overlay = GameObject::Find("AdInterstitial")->GetComponent<InterstitialOverlay>();
  ASSERT_NE(overlay, nullptr);
  const ScreenPoint close = CentreOf(*overlay->closeButton());
  inter.reset();  // the game lets go of it, as the controller does when it loads the next
  Tap(ScreenPoint{540, 960});
  EXPECT_EQ(gameClicks, 0);
  EXPECT_EQ(counter->presses, 0);
  Tap(close);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
  EXPECT_EQ(GameObject::Find("AdInterstitial"), nullptr);
  Tap(ScreenPoint{540, 960});
  EXPECT_EQ(gameClicks, 1);
}

}  // namespace
}  // namespace qv::test
