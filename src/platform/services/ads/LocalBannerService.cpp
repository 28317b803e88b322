/*
 * Imitates an ad network with countdowns and random fills. LoadAd arms a countdown through
 * StartLoad; BeginFrame runs it down and reports the result through LoadEnded, which raises the
 * ad's events. The service holds its ads weakly, while the ads refer to the service by plain
 * reference, so the service must still exist when an ad starts a load.
 */
#include "platform/services/ads/LocalBannerService.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/services/Config.h"
#include "platform/services/ads/AdLayout.h"
#include "platform/services/ads/InterstitialOverlay.h"
#include "platform/ui/RectTransform.h"

namespace qv {

namespace {

constexpr float kBannerHeight = 170;

// Show and the load may come in either order: `wanted_` and `loaded_` remember each one, and
// whichever comes second puts up the strip.
class LocalBanner final : public BannerView, public LocalBannerService::LocalAd {
 public:
  explicit LocalBanner(LocalBannerService& service) : service_(service) {}
  // Letting go of the last pointer to a banner also takes its strip off the screen.
  ~LocalBanner() override { RemoveStrip(); }

  AdView& view() override { return *this; }
  void LoadAd(const AdRequest&) override {
    if (!destroyed_) service_.StartLoad(*this);
  }
  void Show() override {
    wanted_ = true;
    if (loaded_) ShowStrip();
  }
  void Destroy() override {
    destroyed_ = true;
    // Cancels a countdown still running, so that BeginFrame does not end a load for a banner
    // already given up.
    loading = false;
    RemoveStrip();
  }
  void LoadEnded(bool filled, const std::string& message) override {
    if (!filled) {
      OnAdFailedToLoad.Invoke(*this, AdEventArgs{message});
      return;
    }
    loaded_ = true;
    OnAdLoaded.Invoke(*this, AdEventArgs{});
    // The flags are tested after the event because its handler may call Show or Destroy. If Show
    // has already put up the strip, ShowStrip returns at once.
    if (wanted_ && !destroyed_) ShowStrip();
  }

 private:
  void ShowStrip() {
    if (strip_) return;
    GameObject* root = adlayout::MakeCanvas("AdBanner", adlayout::kBannerSortingOrder);
    GameObject* strip =
        adlayout::MakeRect("Strip", root->transform(), {0, 0}, {1, 0}, {0, 0}, {0, kBannerHeight});
    // With the pivot on its lower edge the strip stands on the bottom of the screen and reaches up
    // 170, instead of being centred on that edge.
    strip->GetComponent<RectTransform>()->pivot = {0.5f, 0};
    adlayout::AddImage(strip, "ads_banner");
    // The root is kept, not the strip, so that destroying it removes the canvas as well.
    strip_ = root;
  }
  void RemoveStrip() {
    // The qualifier is needed because the member Destroy hides the free function of that name.
    if (strip_) qv::Destroy(strip_.get());
    strip_ = nullptr;
  }

  LocalBannerService& service_;
  bool loaded_ = false;
  bool wanted_ = false;
  bool destroyed_ = false;
  Ref<GameObject> strip_;
};

// shared_from_this works only for an object owned by a shared_ptr, so these ads must be made with
// make_shared, as CreateInterstitial does.
class LocalInterstitial final : public InterstitialAd,
                                public LocalBannerService::LocalAd,
                                public std::enable_shared_from_this<LocalInterstitial> {
 public:
  explicit LocalInterstitial(LocalBannerService& service) : service_(service) {}

  AdView& view() override { return *this; }
  void LoadAd(const AdRequest&) override { service_.StartLoad(*this); }
  bool IsLoaded() override { return loaded_; }
  void Show() override {
    // Does nothing until a load has been filled, and again after each showing until the next
    // filled load.
    if (!loaded_) return;
    loaded_ = false;  // an interstitial is shown once
    // The overlay keeps this ad alive for its closed event, whoever still holds it.
    InterstitialOverlay::Open(false, [self = shared_from_this()] {
      self->OnAdClosed.Invoke(*self, AdEventArgs{});
    });
    OnAdOpening.Invoke(*this, AdEventArgs{});
  }
  void LoadEnded(bool filled, const std::string& message) override {
    if (!filled) {
      OnAdFailedToLoad.Invoke(*this, AdEventArgs{message});
      return;
    }
    // Set before the event, so a handler may call Show straight away.
    loaded_ = true;
    OnAdLoaded.Invoke(*this, AdEventArgs{});
  }

 private:
  LocalBannerService& service_;
  bool loaded_ = false;
};

}  // namespace

// Each default of the struct is passed as its own fallback, so a key missing from the
// configuration leaves that default unchanged.
LocalBannerService::Settings LocalBannerService::Settings::FromConfig() {
  Settings s;
  s.loadSeconds = static_cast<float>(Config::Number("ads.loadSeconds", s.loadSeconds));
  s.fillRate = Config::Number("ads.fillRate", s.fillRate);
  s.forceFailure = Config::Number("ads.forceFailure", 0) != 0;
  return s;
}

// The fill generator starts from the settings' seed, so the same seed and the same order of loads
// give the same fills.
LocalBannerService::LocalBannerService(Settings settings)
    : settings_(settings), fill_(settings.seed) {
  Engine::AddSystem(this);
}

LocalBannerService::~LocalBannerService() { Engine::RemoveSystem(this); }

std::shared_ptr<BannerView> LocalBannerService::CreateBanner(std::string_view, AdSize,
                                                             AdPosition) {
  auto banner = std::make_shared<LocalBanner>(*this);
  // Stored as a weak pointer, so the caller decides how long the ad lives.
  ads_.push_back(banner);
  return banner;
}

std::shared_ptr<InterstitialAd> LocalBannerService::CreateInterstitial(std::string_view) {
  auto ad = std::make_shared<LocalInterstitial>(*this);
  ads_.push_back(ad);
  return ad;
}

// Calling this during a load starts the countdown afresh; it does not queue a second load.
void LocalBannerService::StartLoad(LocalAd& ad) {
  ad.loading = true;
  ad.loadLeft = settings_.loadSeconds;
}

void LocalBannerService::BeginFrame() {
  // Expired entries go first, so that lock() below gives a live ad and needs no null test.
  std::erase_if(ads_, [](const std::weak_ptr<LocalAd>& ad) { return ad.expired(); });
  // Unscaled time keeps loads going while the game's time scale is 0.
  const float dt = Time::unscaledDeltaTime();
  // These shared pointers keep each finished ad alive through its events, even if a handler drops
  // the last other owner.
  std::vector<std::shared_ptr<LocalAd>> ended;
  for (const auto& weak : ads_) {
    auto ad = weak.lock();
    if (!ad->loading) continue;
    // With 1 second to load and frames of 0.4, the rest goes 0.6, 0.2, -0.2, and the load ends in
    // the third frame.
    ad->loadLeft -= dt;
    if (ad->loadLeft > 0) continue;
    ad->loading = false;
    ended.push_back(std::move(ad));
  }
  // The events run after the walk: a handler may create the next ad.
  for (const auto& ad : ended) {
    // A forced failure skips the random draw, so it uses up none of the seeded sequence.
    if (settings_.forceFailure) {
      ad->LoadEnded(false, "Internal error (ads.forceFailure is set)");
    } else {
      // The draw lies in [0, 1), so a rate of 1 fills every request and 0 fills none; at 0.7 a
      // draw of 0.65 fills and 0.7 does not.
      const bool filled = std::uniform_real_distribution<double>(0, 1)(fill_) < settings_.fillRate;
      ad->LoadEnded(filled, filled ? "" : "No fill");
    }
  }
}

}  // namespace qv
