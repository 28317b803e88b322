/*
 * Creates the banner and the interstitial, routes their events to this controller's log handlers,
 * and replaces each interstitial as soon as it is shown. Awake settles which controller is the
 * live one, fills in the identifiers and then makes the first requests. Both kinds of ad go
 * through the same steps: create, attach the handlers, load. They differ in lifetime: the banner
 * is kept until DestroyBanner, while each request for an interstitial puts a new one in place of
 * the old.
 */
#include "services/BannerAdController.h"

#include "platform/core/Log.h"
#include "platform/services/Config.h"

qv::Ref<BannerAdController> BannerAdController::instance;

static const qv::RegisterComponent<BannerAdController> registered("BannerAdController");

namespace {

using Handler = void (BannerAdController::*)(qv::AdView&, const qv::AdEventArgs&);

// An ad's events may come after the controller is gone (the end of a test run): then they are
// dropped.
void Attach(qv::AdEvent& event, BannerAdController* controller, Handler handler) {
  // The handler is a member pointer, so one function serves both ads and each event can still have
  // its own method.
  event.Add([self = qv::Ref<BannerAdController>(controller), handler](
                qv::AdView& sender, const qv::AdEventArgs& args) {
    if (self) (self.get()->*handler)(sender, args);
  });
}

}  // namespace

void BannerAdController::Fields(qv::FieldList<BannerAdController, qv::Component>& f) {
  f.Add("Interstitial_ID", &BannerAdController::Interstitial_ID)
      .Add("Banner_ID", &BannerAdController::Banner_ID);
}

BannerAdController* BannerAdController::Instance() { return instance.get(); }

void BannerAdController::Awake() {
  // The comparison with this lets the live controller pass if it is woken again; any other one
  // leaves here, before it can request ads of its own.
  if (instance && instance.get() != this) {
    qv::Destroy(gameObject());
    return;
  }
  instance = this;
  qv::DontDestroyOnLoad(gameObject());
  // Identifiers left empty on the component come from the build's configuration.
  if (Interstitial_ID.empty()) Interstitial_ID = qv::Config::Text("ads.interstitialId");
  if (Banner_ID.empty()) Banner_ID = qv::Config::Text("ads.bannerId");
  // The identifiers must be filled in by now, since both requests pass them on at creation.
  RequestInterstitial();
  RequestBanner();
  // Finds the banner requested just above, so no second one is made.
  ShowBanner();
}

void BannerAdController::RequestBanner() {
  // One banner at a time: while it exists, further calls change nothing, and its handlers are not
  // attached twice.
  if (bannerView) return;
  bannerView = qv::BannerAdService::Get().CreateBanner(Banner_ID, qv::AdSize::FullWidth,
                                                       qv::AdPosition::Bottom);
  Attach(bannerView->OnAdLoaded, this, &BannerAdController::HandleAdLoaded);
  Attach(bannerView->OnAdFailedToLoad, this, &BannerAdController::HandleAdFailedToLoad);
  Attach(bannerView->OnAdOpening, this, &BannerAdController::HandleAdOpened);
  Attach(bannerView->OnAdClosed, this, &BannerAdController::HandleAdClosed);
  Attach(bannerView->OnAdLeavingApplication, this, &BannerAdController::HandleAdLeftApplication);
  // Loading comes after the handlers are attached, so an event raised during the call itself is
  // still heard.
  bannerView->LoadAd(CreateAdRequest());
}

void BannerAdController::ShowBanner() {
  // Makes the banner again if DestroyBanner has removed it, so the pointer is set before it is
  // used.
  RequestBanner();
  bannerView->Show();
}

void BannerAdController::DestroyBanner() {
  if (!bannerView) return;
  bannerView->Destroy();
  // The empty pointer is what allows RequestBanner to create a new banner later.
  bannerView.reset();
}

void BannerAdController::RequestInterstitial() {
  // There is no check for an existing ad as in RequestBanner: ShowInterstitial relies on a call
  // here replacing the one just shown.
  interstitial = qv::BannerAdService::Get().CreateInterstitial(Interstitial_ID);
  Attach(interstitial->OnAdLoaded, this, &BannerAdController::HandleInterstitialLoaded);
  Attach(interstitial->OnAdFailedToLoad, this,
         &BannerAdController::HandleInterstitialFailedToLoad);
  Attach(interstitial->OnAdOpening, this, &BannerAdController::HandleInterstitialOpened);
  Attach(interstitial->OnAdClosed, this, &BannerAdController::HandleInterstitialClosed);
  Attach(interstitial->OnAdLeavingApplication, this,
         &BannerAdController::HandleInterstitialLeftApplication);
  interstitial->LoadAd(CreateAdRequest());
}

void BannerAdController::ShowInterstitial() {
  // An ad still loading is left alone: nothing is shown, and no new request is made that would
  // throw its load away.
  if (!interstitial || !interstitial->IsLoaded()) return;
  interstitial->Show();
  // The next ad starts loading at once, to be ready by a later call.
  RequestInterstitial();
}

qv::AdRequest BannerAdController::CreateAdRequest() { return qv::AdRequest{}; }

// This handler and the ones below write to the log and change no state; the two for failed loads
// add the service's message.
void BannerAdController::HandleAdLoaded(qv::AdView&, const qv::AdEventArgs&) {
  qv::Log::Write("HandleAdLoaded event received");
}
void BannerAdController::HandleAdFailedToLoad(qv::AdView&, const qv::AdEventArgs& args) {
  // The logged name differs from the method's, so search the log for HandleFailedToReceiveAd.
  qv::Log::Write("HandleFailedToReceiveAd event received with message: " + args.message);
}
void BannerAdController::HandleAdOpened(qv::AdView&, const qv::AdEventArgs&) {
  qv::Log::Write("HandleAdOpened event received");
}
void BannerAdController::HandleAdClosed(qv::AdView&, const qv::AdEventArgs&) {
  qv::Log::Write("HandleAdClosed event received");
}
void BannerAdController::HandleAdLeftApplication(qv::AdView&, const qv::AdEventArgs&) {
  qv::Log::Write("HandleAdLeftApplication event received");
}
void BannerAdController::HandleInterstitialLoaded(qv::AdView&, const qv::AdEventArgs&) {
  qv::Log::Write("HandleInterstitialLoaded event received");
}
void BannerAdController::HandleInterstitialFailedToLoad(qv::AdView&,
                                                        const qv::AdEventArgs& args) {
  qv::Log::Write("HandleInterstitialFailedToLoad event received with message: " + args.message);
}
void BannerAdController::HandleInterstitialOpened(qv::AdView&, const qv::AdEventArgs&) {
  qv::Log::Write("HandleInterstitialOpened event received");
}
void BannerAdController::HandleInterstitialClosed(qv::AdView&, const qv::AdEventArgs&) {
  qv::Log::Write("HandleInterstitialClosed event received");
}
void BannerAdController::HandleInterstitialLeftApplication(qv::AdView&, const qv::AdEventArgs&) {
  qv::Log::Write("HandleInterstitialLeftApplication event received");
}
