/*
 * Hands out ads that only record what is asked of them and keeps a shared pointer to each for
 * inspection. LoadAd just counts; a load ends when FinishLoads or FailLoads sets the ad's flag and
 * raises its event.
 */
#include "platform/services/ads/ScriptedBannerService.h"

#include <utility>

namespace qv {

void ScriptedBannerService::Banner::LoadAd(const AdRequest&) { ++loads; }
void ScriptedBannerService::Interstitial::LoadAd(const AdRequest&) { ++loads; }

std::shared_ptr<BannerView> ScriptedBannerService::CreateBanner(std::string_view adUnitId, AdSize,
                                                                AdPosition) {
  auto banner = std::make_shared<Banner>();
  banner->adUnitId = std::string(adUnitId);
  banners_.push_back(banner);
  return banner;
}

std::shared_ptr<InterstitialAd> ScriptedBannerService::CreateInterstitial(
    std::string_view adUnitId) {
  auto ad = std::make_shared<Interstitial>();
  ad->adUnitId = std::string(adUnitId);
  interstitials_.push_back(ad);
  return ad;
}

namespace {

// A load in progress: asked for and not yet ended (a destroyed banner loads no more).
bool Loading(const ScriptedBannerService::Banner& b) {
  return b.loads > 0 && !b.loaded && !b.failed && !b.destroyed;
}
// Interstitials carry no destroyed flag, so only an earlier ending rules one out.
bool Loading(const ScriptedBannerService::Interstitial& i) {
  return i.loads > 0 && !i.loaded && !i.failed;
}

template <class Ads>
void EndLoads(const Ads& ads, bool fail, const std::string& message) {
  const Ads copy = ads;  // a handler may create the next ad
  for (auto& ad : copy) {
    // Checked as each ad's turn comes, so a banner destroyed by an earlier handler in this pass
    // gets no event.
    if (!Loading(*ad)) continue;
    if (fail) {
      ad->failed = true;
      ad->OnAdFailedToLoad.Invoke(*ad, AdEventArgs{message});
    } else {
      // Set before the event, so a handler that asks IsLoaded already sees true.
      ad->loaded = true;
      ad->OnAdLoaded.Invoke(*ad, AdEventArgs{});
    }
  }
}

}  // namespace

// Banners go first: an interstitial that a banner's handler creates and loads ends in this same
// call, while a new banner waits for the next.
void ScriptedBannerService::FinishLoads() {
  EndLoads(banners_, false, "");
  EndLoads(interstitials_, false, "");
}

void ScriptedBannerService::FailLoads(const std::string& message) {
  EndLoads(banners_, true, message);
  EndLoads(interstitials_, true, message);
}

ScriptedBannerService* ScriptedBannerService::Installed() {
  return dynamic_cast<ScriptedBannerService*>(&BannerAdService::Get());
}

}  // namespace qv
