/*
 * Runs the game's full-screen ads: start-up, loading, pacing, showing and rewards. Awake settles
 * on one surviving service, StartNetwork waits for consent where needed and calls Ads_Init, and a
 * matching ready adapter sets isAdsInitialized and starts the first loads. A finished load stores
 * its ad and has handlers bound to it; closing an ad tells the pacing, and the next load usually
 * follows. Interstitial and app-open requests ask AdPacing first, and an interstitial told to wait
 * is asked about again each frame. Load statuses, tier flags and pending lists belong to the
 * class, so handlers can change them without a service object.
 */
#include "ads/AdsManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "ads/AnalyticsEvents.h"
#include "ads/InterAd_Calling.h"
#include "ads/Logging.h"
#include "engine/app.h"
#include "engine/world.h"
#include "engine/components.h"
#include "engine/input.h"
#include "engine/tween.h"
#include "platform/Consent.h"
#include "platform/Device.h"

namespace game {

using namespace rr;
using platform::AdError;
using platform::AdNetwork;
using platform::AdRequest;
using platform::ConsentInformation;

namespace {

// The network's published sample units, which always serve test ads.
AD_IDs TestUnits() {
  AD_IDs t;
  t.AdsAppID = "ca-app-pub-3940256099942544~3347511713";
  t.Intersitial = "ca-app-pub-3940256099942544/1033173712";
  t.Rewarded_Ad = "ca-app-pub-3940256099942544/5224354917";
  t.Interstitial_Rewarded_Ad = "ca-app-pub-3940256099942544/5354046379";
  t.AppOpen_Ad = "ca-app-pub-3940256099942544/9257395921";
  const char* banner = "ca-app-pub-3940256099942544/6300978111";
  // All six banner slots share one unit, so in test mode the low tier asks for the same unit as
  // the medium tier.
  t.Banner_1_ME = t.Banner_1_LE = t.Banner_2_ME = t.Banner_2_LE = t.Big_Banner_ME = t.Big_Banner_LE = banner;
  return t;
}

}  // namespace

// Takes out the first match only, and does nothing if the call is not listed, so handlers can
// remove a call without knowing whether it is still there.
void AdsManager::PendingCalls::Remove(LoadCall c) {
  auto it = std::find(calls.begin(), calls.end(), c);
  if (it != calls.end()) calls.erase(it);
}

void AdsManager::PendingCalls::Run(AdsManager& on) {
  // Runs over a copy, because the calls are load methods that may add to or remove from this same
  // list, which would invalidate the iterators of the loop.
  std::vector<LoadCall> now = calls;
  for (LoadCall c : now) (on.*c)();
}

// Puts the shared state back to its starting point: medium and high tiers on, low tiers and
// backups off, nothing loaded and no calls pending. This state outlives any one service object, so
// destroying the service does not reset it.
void AdsManager::ResetClassState() {
  Instance = nullptr;
  isSmallBannerLoadedFirst = isSmallBannerLoadedSecond = isMediumBannerLoaded = false;
  Logs = false;
  rAdStatus = riAdStatus = iAdStatus = AdsStatus::NotLoaded;
  smallBannerStatus = small2ndBannerStatus = mediumBannerStatus = AdsStatus::NotLoaded;
  Interstitial_HighEcpm = true;
  BackupAds = false;
  FirstBanner_Medium_Ecpm = SecondBanner_Medium_Ecpm = Big_Banner_ME = true;
  FirstBanner_Low_Ecpm = SecondBanner_Low_Ecpm = Big_Banner_LE = false;
  RewardVideo_High_Ecpm = true;
  BackupRewarded = false;
  for (PendingCalls* p : {&Int_Backup, &First_Small_Banner_Medium_Ecpm, &First_Small_Banner_Low_Ecpm,
                          &Second_Small_banner_Medium_Ecpm, &Second_Small_banner_Low_Ecpm, &MediumbannerMediumEcpm,
                          &MediumbannerLowEcpm, &RewardVideo_Backup})
    p->calls.clear();
  NotifyReward = nullptr;
}

void AdsManager::Describe(Fields& f) {
  f.value("Ad_Ids.BackupId", Ad_Ids.BackupId);
  f.value("Ad_Ids.Backup_Interstitial_ID", Ad_Ids.Backup_Interstitial_ID);
  f.value("Ad_Ids.Backup_Rewarded_Ad", Ad_Ids.Backup_Rewarded_Ad);
  f.value("Ad_Ids.AdsAppID", Ad_Ids.AdsAppID);
  f.value("Ad_Ids.Intersitial", Ad_Ids.Intersitial);
  f.value("Ad_Ids.Rewarded_Ad", Ad_Ids.Rewarded_Ad);
  f.value("Ad_Ids.Interstitial_Rewarded_Ad", Ad_Ids.Interstitial_Rewarded_Ad);
  f.value("Ad_Ids.AppOpen_Ad", Ad_Ids.AppOpen_Ad);
  f.value("Ad_Ids.Banner_1_ME", Ad_Ids.Banner_1_ME);
  f.value("Ad_Ids.Banner_1_LE", Ad_Ids.Banner_1_LE);
  f.value("Ad_Ids.Banner_2_ME", Ad_Ids.Banner_2_ME);
  f.value("Ad_Ids.Banner_2_LE", Ad_Ids.Banner_2_LE);
  f.value("Ad_Ids.Big_Banner_ME", Ad_Ids.Big_Banner_ME);
  f.value("Ad_Ids.Big_Banner_LE", Ad_Ids.Big_Banner_LE);
  static const std::vector<const char*> positions = {"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};
  f.choice("banner1", banner1, positions);
  f.choice("banner2", banner2, positions);
  f.choice("App_Orientation", App_Orientation, {"Portrait", "Landscape"});
  f.value("Test_Ads", Test_Ads);
  f.ref("Fake_load", Fake_load);
  f.ref("NoAdSign", NoAdSign);
  f.ref("NoAdSound", NoAdSound);
  f.ref("TouchGuard", TouchGuard);
}

void AdsManager::Awake() {
  platform::KeepScreenOn();
  if (Instance && Instance != this) {
    // A later copy: removed at the end of this step, before any of its
    // timed calls could run. The first service and all shared state stay.
    Logging::Log(std::string("isTest  ") + (Test_Ads ? "True" : "False"));
    World::Get().Destroy(gameObject());
    return;
  }
  Instance = this;
  World::Get().DontDestroyOnLoad(gameObject());
  pacing_ = AdPacing::FromConfig();
  // A scene that is already running started before the callback below was registered, so it is
  // reported by hand. If the same start is then reported again, AdPacing ignores it, as name and
  // time are equal.
  if (!World::Get().activeSceneName().empty()) SceneStarted(World::Get().activeSceneName());
  World::Get().onSceneStarted.push_back(Bound([this](const std::string& name) { SceneStarted(name); }));
  Logging::Log(std::string("isTest  ") + (Test_Ads ? "True" : "False"));
  // Active_Ad_Ids points at a member of this object and not at a copy, so it can be used only
  // while this service exists.
  if (Test_Ads) {
    testIds_ = TestUnits();
    Active_Ad_Ids = &testIds_;
  } else {
    Active_Ad_Ids = &Ad_Ids;
  }
}

void AdsManager::Start() {
  // A later copy may still get here before its removal takes effect; it must not start the network
  // a second time.
  if (Instance != this) return;
  StartRoutine(StartNetwork());
}

Routine AdsManager::StartNetwork() {
  co_await Wait(1.0f);
  // Nothing is asked of the ad network, so nothing is requested or drawn,
  // until the consent service says ads may be requested.
  if (pacing_.families() && ConsentInformation::Get().Asked() && !ConsentInformation::Get().CanRequestAds()) {
    App::Log("ads: no ad is requested until the consent service allows it");
    co_await WaitUntil([] { return ConsentInformation::Get().CanRequestAds(); });
  }
  Ads_Init();
}

// The network's main-thread work is run by the surviving service each frame.
void AdsManager::Update() {
  if (Instance != this) return;
  // Runs before UpdatePacing, so whatever this work changes in the pacing is already counted when
  // a held interstitial is judged in the same frame.
  AdNetwork::Get().RunPending();
  UpdatePacing();
}

void AdsManager::OnDestroy() {
  // The removal of a later copy must not clear the pointer to the service that stays.
  if (Instance == this) Instance = nullptr;
}

// ------------------------------------------------------------ pacing

namespace {
double SteadySeconds() {
  using namespace std::chrono;
  // A steady clock does not jump when the device's time is changed. Its zero point does not
  // matter, as only the difference between leaving and returning is used.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
// WallClock, when set, replaces the steady clock, so the time spent away can be supplied from
// outside.
double WallNow() { return AdsManager::WallClock ? AdsManager::WallClock() : SteadySeconds(); }
}  // namespace

void AdsManager::SceneStarted(const std::string& name) {
  // A held interstitial belongs to the scene that asked for it. When the next scene starts it is
  // dropped and logged with the last reason for waiting, and not carried over.
  pacing_.SceneStarted(name, Time::time);
  if (heldInter_) Declined("interstitial", heldWhy_, " until the scene ended");
  heldInter_ = false;
}

void AdsManager::Declined(const char* what, std::string_view why, const char* more) {
  // A string_view need not end in a zero byte, so its length is passed along with the pointer.
  App::Logf("ads: the %s ad is not shown: %.*s%s", what, int(why.size()), why.data(), more);
}

// Every full-screen ad's close: the gap to the next one counts from here,
// and the next touches land on the guard for a moment.
void AdsManager::FullScreenClosed() {
  // The close is recorded under both policies; the touch guard below is used only by the families
  // policy and only if the scene provides the object.
  pacing_.FullScreenClosed(Time::time);
  if (!pacing_.families() || !TouchGuard) return;
  TouchGuard->SetActive(true);
  // Measured in real time while the pacing uses game time, so the guard does not depend on the
  // game clock moving. A close at 20.0 sets it to end at 20.5.
  guardUntil_ = Time::realtime + AdPacing::kTouchGuardSeconds;
}

void AdsManager::UpdatePacing() {
  // A negative guardUntil_ means that no guard is up. The tiny allowance keeps a rounding error
  // from holding the guard for one more frame.
  if (guardUntil_ >= 0 && Time::realtime >= guardUntil_ - 1e-9) {
    guardUntil_ = -1;
    if (TouchGuard) TouchGuard->SetActive(false);
  }
  if (!heldInter_) return;
  AdPacing::Answer a = pacing_.Interstitial(Time::time, Input::held());
  if (a.verdict == AdPacing::Verdict::Wait) {
    // The reason may lie in the pacing's own buffer, which the next question overwrites, so it is
    // copied for SceneStarted to log later.
    std::snprintf(heldWhy_, sizeof heldWhy_, "%.*s", int(a.why.size()), a.why.data());
    return;
  }
  // Cleared before acting, so a held request is answered once. Only requests with no completion
  // and no fake bar are ever held, which is why the start below passes neither.
  heldInter_ = false;
  if (a.verdict == AdPacing::Verdict::Decline) Declined("interstitial", a.why);
  else StartInterstitial(nullptr, false);
}

// ------------------------------------------------------------ start-up

Routine AdsManager::InvokeAfter(LoadCall call, float seconds) {
  co_await Wait(seconds);
  (this->*call)();
}

void AdsManager::Ads_Init() {
  AnalyticsEvents::LogSender(AdEvents::Initializing);
  AdNetwork& net = AdNetwork::Get();
  // Set before Initialize, because the callback of Initialize starts the first loads and these
  // must already carry the configuration.
  if (platform::ChildDirected()) net.SetRequestConfiguration({true, true});
  net.Initialize(Bound([this](const platform::AdapterStatusMap& map) {
    // An adapter that is not ready is only logged. A ready one is passed on by name, and
    // MediationAdapterConsent starts the loads if the name matches.
    for (const platform::AdapterStatus& s : map) {
      if (s.state == platform::AdapterState::NotReady) {
        Logging::Log("VKT -> Adapter: " + s.description + " not ready.Name=" + s.name);
      } else if (s.state == platform::AdapterState::Ready) {
        AnalyticsEvents::LogSender(AdEvents::Initialized);
        MediationAdapterConsent(s.name);
      }
    }
  }));
}

void AdsManager::MediationAdapterConsent(const std::string& AdapterClassname) {
  auto initialise = [this] {
    // Must come first: load methods such as LoadAppOpenAd, LoadInterAd and LoadRewarded_Ad return
    // at once while it is false.
    isAdsInitialized = true;
    LoadAppOpenAd();
    Load_Banner1();
    Load_Banner2();
    Load_M_Banner();
    LoadInterAd();
    LoadRewardedInterstitial();
    LoadRewarded_Ad();
    AdNetwork::Get().SubscribeAppState(Bound([this](platform::AppState s) { OnAppStateChanged(s); }));
  };
  if (AdapterClassname.find("ExampleClass") != std::string::npos) initialise();
  if (AdapterClassname.find(AdNetwork::Get().PrimaryAdapterMarker()) != std::string::npos) initialise();
}

void AdsManager::OnAppStateChanged(platform::AppState state) {
  if (state == platform::AppState::Background) {
    pacing_.WentAway(WallNow());
    return;
  }
  // Must come before the AppOpen question below, which reads the length of the stay worked out
  // here.
  pacing_.CameBack(WallNow());
  // Checked before the pacing is asked, so no refusal is logged for an ad that does not exist or
  // is already on screen.
  if (!appOpenAd || isShowingAd) {
    ShowAppOpenAd();  // nothing to show
    return;
  }
  AdPacing::Answer a = pacing_.AppOpen(Time::time, Input::held(), platform::ChildDirected());
  if (a.verdict == AdPacing::Verdict::Show) ShowAppOpenAd();
  else Declined("app-open", a.why);
}

// ------------------------------------------------------------ full-screen

bool AdsManager::InterAdReady() const { return Interstitial_High_Ecpm && Interstitial_High_Ecpm->CanShowAd(); }
bool AdsManager::IsRewardedAdReady() const { return rewardBasedVideo && rewardBasedVideo->CanShowAd(); }
// Closing this ad clears the flag but keeps the pointer, so the pointer alone would report a used
// ad as ready.
bool AdsManager::IsRewardedInterstitialAdReady() const { return rewardedInterstitialAd && rewardedInterstitialHighECPMLoaded; }

// Interstitial: one high-tier unit; a failed load switches the tier off for
// the run, a closed ad is followed by the next load 3 s of game time later.
void AdsManager::LoadInterAd() {
  if (!isAdsInitialized) return;
  if (InterAdReady()) return;
  if (iAdStatus == AdsStatus::Loading) return;
  if (!App::InternetReachable()) return;
  if (!Interstitial_HighEcpm) return;
  AdNetwork::Get().RunOnMainThread(Bound([this] {
    // The status turns to Loading only when this work runs, not when LoadInterAd is called.
    AdRequest request;
    Int_Backup.Add(&AdsManager::LoadInterAd);
    iAdStatus = AdsStatus::Loading;
    AnalyticsEvents::LogSender(AdEvents::LoadInterstitial_High_Ecpm);
    AdNetwork::Get().LoadInterstitial(
        Active_Ad_Ids->Intersitial, request,
        Bound([this](std::shared_ptr<platform::InterstitialAd> ad, const AdError* error) {
          if (!ad || error) {
            App::Log("interstitial ad failed to load an ad with error : " + (error ? error->ToString() : std::string()));
            iAdStatus = AdsStatus::NoInventory;
            AnalyticsEvents::LogSender(AdEvents::Interstitial_NoInventory_High_Ecpm);
            // Switched off before Run, which calls LoadInterAd again. That call then stops at its
            // tier check; with the flag still on, each failure would lead straight to another
            // request.
            Interstitial_HighEcpm = false;
            BackupAds = true;
            Int_Backup.Run(*this);
            return;
          }
          App::Log("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
          Interstitial_High_Ecpm = ad;
          AdNetwork::Get().RunOnMainThread(Bound([this, ad] { BindIntersititialHighEcpmEvents(ad); }));
          iAdStatus = AdsStatus::Loaded;
          Int_Backup.Remove(&AdsManager::LoadInterAd);
          Interstitial_HighEcpm = true;
          BackupAds = false;
        }));
  }));
}

void AdsManager::BindIntersititialHighEcpmEvents(const std::shared_ptr<platform::InterstitialAd>& ad) {
  if (!ad) return;
  ad->OnAdFullScreenContentOpened = Bound([] {
    // An ad on screen is used up, so the status no longer says Loaded, whatever the tier flag is.
    iAdStatus = AdsStatus::NotLoaded;
    if (!Interstitial_HighEcpm) return;
    AnalyticsEvents::LogSender(AdEvents::Interstitial_Displayed_High_Ecpm);
    Int_Backup.Remove(&AdsManager::LoadInterAd);
  });
  ad->OnAdFullScreenContentClosed = Bound([this] {
    // Done before the tier check, so the gap to the next ad is counted even when the tier is off
    // and the rest is skipped.
    FullScreenClosed();
    iAdStatus = AdsStatus::NotLoaded;
    if (!Interstitial_HighEcpm) return;
    if (Interstitial_High_Ecpm) Interstitial_High_Ecpm->Destroy();
    AnalyticsEvents::LogSender(AdEvents::Interstitial_Closed_High_Ecpm);
    Int_Backup.Remove(&AdsManager::LoadInterAd);
    Interstitial_HighEcpm = true;
    BackupAds = false;
    Invoke(&AdsManager::LoadInterAd, 3.0f);
  });
}

void AdsManager::Show_Ad_Inter(LoadingComplete completion, bool fakeLoading) {
  AdPacing::Answer a = pacing_.Interstitial(Time::time, Input::held());
  // Replaces any answer, Wait included, so a request made while the panel is open is refused and
  // not kept for later.
  if (held_) a = {AdPacing::Verdict::Decline, "a grown-ups' panel is open"};
  // A plain request (no completion, no fake bar: the scenes' kind) may wait
  // for its moment within the scene; anything else is answered now.
  if (a.verdict == AdPacing::Verdict::Wait && !completion && !fakeLoading) {
    // There is one slot for a held request: a second one in the same scene only renews the reason,
    // and at most one ad comes of them.
    heldInter_ = true;
    std::snprintf(heldWhy_, sizeof heldWhy_, "%.*s", int(a.why.size()), a.why.data());
    return;
  }
  if (a.verdict != AdPacing::Verdict::Show) {
    Declined("interstitial", a.why);
    // The caller may be waiting for its completion to go on, so a refused request still runs it.
    if (completion) completion();
    return;
  }
  StartInterstitial(std::move(completion), fakeLoading);
}

// Opens the overlay and does not show the ad itself; that is done by InterAd_Show. The completion
// goes one way only: it is moved to the overlay, or it is called here when nothing can be shown.
void AdsManager::StartInterstitial(LoadingComplete completion, bool fakeLoading) {
  if (App::InternetReachable() && InterAdReady() && Fake_load) {
    // Both fields are set before the overlay opens, so it starts with the values of this request
    // and not those of the one before.
    Fake_load->IsFakeLoading = fakeLoading;
    Fake_load->Notify = std::move(completion);
    Fake_load->OpenFake_Loading();
    return;
  }
  // Nothing to show (or no overlay to show it behind): go on at once.
  if (completion) completion();
}

void AdsManager::InterAd_Show() {
  if (!isAdsInitialized || !Interstitial_HighEcpm) return;
  // Checked again, because time can pass between opening the overlay and this call, and the ad may
  // no longer be showable.
  if (!InterAdReady()) return;
  AnalyticsEvents::LogSender(AdEvents::Interstitial_WillDisplay_High_Ecpm);
  Interstitial_High_Ecpm->Show();
}

// Rewarded ad: one high-tier unit; after a failed load the tier is off for
// the run; a closed ad is reloaded at once.
void AdsManager::LoadRewarded_Ad() {
  if (!isAdsInitialized) return;
  if (IsRewardedAdReady()) return;
  if (rAdStatus == AdsStatus::Loading) return;
  if (!App::InternetReachable()) return;
  if (!RewardVideo_High_Ecpm) return;
  AdNetwork::Get().RunOnMainThread(Bound([this] {
    AdRequest request;
    RewardVideo_Backup.Add(&AdsManager::LoadRewarded_Ad);
    AnalyticsEvents::LogSender(AdEvents::LoadRewarded_Ad_High_Ecpm);
    rAdStatus = AdsStatus::Loading;
    AdNetwork::Get().LoadRewarded(
        Active_Ad_Ids->Rewarded_Ad, request, Bound([this](std::shared_ptr<platform::RewardedAd> ad, const AdError* error) {
          if (!ad || error) {
            App::Log("Rewarded ad failed to load an ad with error : " + (error ? error->ToString() : std::string()));
            // If the tier is already off, the failure has been dealt with and the list is not run
            // again.
            if (!RewardVideo_High_Ecpm) return;
            rAdStatus = AdsStatus::NoInventory;
            // As with the interstitial, the flag goes off before Run, so the repeated
            // LoadRewarded_Ad returns at its tier check and does not ask again.
            RewardVideo_High_Ecpm = false;
            BackupRewarded = true;
            RewardVideo_Backup.Run(*this);
            return;
          }
          App::Log("Rewarded ad loaded with response : " + ad->GetResponseInfo().ToString());
          rewardBasedVideo = ad;
          AdNetwork::Get().RunOnMainThread(Bound([this, ad] { BindRewardedEvents_H_Ecpm(ad); }));
          if (!RewardVideo_High_Ecpm) return;
          RewardVideo_Backup.Remove(&AdsManager::LoadRewarded_Ad);
          rAdStatus = AdsStatus::Loaded;
          BackupRewarded = false;
        }));
  }));
}

void AdsManager::BindRewardedEvents_H_Ecpm(const std::shared_ptr<platform::RewardedAd>& ad) {
  if (!ad) return;
  ad->OnAdFullScreenContentOpened = Bound([] {
    if (RewardVideo_High_Ecpm) {
      RewardVideo_Backup.Remove(&AdsManager::LoadRewarded_Ad);
      rAdStatus = AdsStatus::NotLoaded;
    }
    App::Log("Rewarded ad full screen content opened.");
  });
  ad->OnAdFullScreenContentClosed = Bound([this] {
    FullScreenClosed();
    if (RewardVideo_High_Ecpm) {
      RewardVideo_Backup.Remove(&AdsManager::LoadRewarded_Ad);
      // The status and the pointer are both cleared before the reload, because LoadRewarded_Ad
      // returns while an ad is ready or a load is under way.
      rAdStatus = AdsStatus::NotLoaded;
      rewardBasedVideo.reset();
      LoadRewarded_Ad();
    }
    App::Log("Rewarded ad full screen content closed.");
  });
  ad->OnAdFullScreenContentFailed = Bound([](const AdError& e) {
    if (RewardVideo_High_Ecpm) rAdStatus = AdsStatus::NotLoaded;
    App::Log("Rewarded ad failed to open full screen content with error : " + e.ToString());
  });
}

// Rewarded interstitial: its reward is granted when it closes; a failed
// load is not retried.
void AdsManager::LoadRewardedInterstitial() {
  if (!isAdsInitialized) return;
  if (IsRewardedInterstitialAdReady()) return;
  if (riAdStatus == AdsStatus::Loading) return;
  if (!App::InternetReachable()) return;
  AdNetwork::Get().RunOnMainThread(Bound([this] {
    AdRequest request;
    AnalyticsEvents::LogSender(AdEvents::LoadRewardedInterstitialAd_H_ECPM);
    riAdStatus = AdsStatus::Loading;
    AdNetwork::Get().LoadRewardedInterstitial(
        Active_Ad_Ids->Interstitial_Rewarded_Ad, request,
        Bound([this](std::shared_ptr<platform::RewardedInterstitialAd> ad, const AdError* error) {
          if (!ad || error) {
            App::Log("rewarded interstitial ad failed to load an ad with error : " +
                     (error ? error->ToString() : std::string()));
            riAdStatus = AdsStatus::NoInventory;
            return;
          }
          App::Log("Rewarded interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
          rewardedInterstitialAd = ad;
          AdNetwork::Get().RunOnMainThread(Bound([this, ad] { adLoadCallbackHighECPM(ad); }));
          rewardedInterstitialHighECPMLoaded = true;
        }));
  }));
}

void AdsManager::adLoadCallbackHighECPM(const std::shared_ptr<platform::RewardedInterstitialAd>& ad) {
  if (!ad) return;
  ad->OnAdFullScreenContentOpened = Bound([] {
    AnalyticsEvents::LogSender(AdEvents::RewardedInterstitialAdDisplayed_H_ECPM);
    riAdStatus = AdsStatus::NotLoaded;
    App::Log("Rewarded interstitial ad full screen content opened.");
  });
  ad->OnAdFullScreenContentClosed = Bound([this] {
    FullScreenClosed();
    // The flag and the status are cleared before LoadRewardedInterstitial is called, as it returns
    // early on either. The reward is paid before the next load starts.
    rewardedInterstitialHighECPMLoaded = false;
    riAdStatus = AdsStatus::NotLoaded;
    if (NotifyReward) NotifyReward();
    LoadRewardedInterstitial();
    App::Log("Rewarded interstitial ad full screen content closed.");
  });
  ad->OnAdFullScreenContentFailed = Bound([](const AdError& e) {
    riAdStatus = AdsStatus::NotLoaded;
    App::Log("Rewarded interstitial ad failed to open full screen content with error : " + e.ToString());
  });
}

void AdsManager::Show_Ad_Reward(Delegate_Reward reward) {
  if (!App::InternetReachable() || !isAdsInitialized) return;  // callback dropped, turn kept
  // The value of a picks the kind and switches between 0 and 1. At 0 with a rewarded ad in the
  // slot, that ad is asked to show and a becomes 1; the next call takes the rewarded interstitial
  // and sets a back to 0. If the rewarded tier is off after a failed load, the call shows nothing,
  // but the turn still passes on.
  if (a == 1) {
    ShowRewardedInterstitialAd(std::move(reward));
    a = 0;
  } else if (a == 0) {
    if (RewardVideo_High_Ecpm) {
      // Stored in the shared NotifyReward, which the network's callbacks read later, after this
      // call has returned.
      NotifyReward = std::move(reward);
      if (!rewardBasedVideo) return;  // nothing in the slot: try the rewarded ad again next time
      ShowRewardedAd(NotifyReward);
    } else if (BackupRewarded) {
      NotifyReward = std::move(reward);
    }
    a = 1;
  }
}

void AdsManager::ShowRewardedAd(Delegate_Reward) {
  if (!rewardBasedVideo || !rewardBasedVideo->CanShowAd()) return;
  // The parameter is not used: the callback reads NotifyReward at the moment the reward is earned,
  // so the last callback stored is the one that is paid.
  rewardBasedVideo->Show(Bound([] {
    if (!RewardVideo_High_Ecpm) return;
    if (NotifyReward) NotifyReward();
    RewardVideo_Backup.Remove(&AdsManager::LoadRewarded_Ad);
  }));
}

// Its reward is granted when it closes, not through this callback.
void AdsManager::ShowRewardedInterstitialAd(Delegate_Reward reward) {
  // Stored before the ad is shown, because the close handler bound in adLoadCallbackHighECPM reads
  // it. It is replaced even when no ad is ready.
  NotifyReward = std::move(reward);
  if (rewardedInterstitialAd && rewardedInterstitialHighECPMLoaded) rewardedInterstitialAd->Show([] {});
}

bool AdsManager::IsRewardAdReady() const { return IsRewardedAdReady() || IsRewardedInterstitialAdReady(); }

// True means that an ad was asked for, not that the reward was earned; that is reported through
// the callback. False means that the sign was shown and the callback will not be called for this
// request.
bool AdsManager::ShowRewardOrNoAdSign(Delegate_Reward reward) {
  // "Fewer ads" (the parents' corner): banners only, so no reward film either.
  if (platform::BannersOnly() || !App::InternetReachable() || !isAdsInitialized || !IsRewardAdReady()) {
    ShowNoAdSign();
    return false;
  }
  // This turn's kind may be the one that is not there: then the other kind
  // is asked for at once, as a second tap would.
  bool rewardedTurn = a == 0;
  // Read before the first request, which can change both a and what is ready. With a at 1 and only
  // the rewarded ad loaded, the first request shows nothing and sets a to 0, and the second shows
  // the rewarded ad.
  bool wasThere = rewardedTurn ? IsRewardedAdReady() : IsRewardedInterstitialAdReady();
  // Passed as a copy, since the second request may still need it.
  Show_Ad_Reward(reward);
  if (!wasThere) Show_Ad_Reward(std::move(reward));
  return true;
}

void AdsManager::ShowNoAdSign() {
  if (!NoAdSign) return;
  NoAdSign->SetActive(true);
  // Without this, a second tap while the sign is up would leave the earlier delayed shrink
  // running, and it would hide the new sign too soon.
  Tweens::Kill(NoAdSign);
  NoAdSign->setLocalScale({0.2f, 0.2f, 1});
  ScaleTo(NoAdSign, {1, 1, 1}, 0.35f).SetEase(EaseType::OutBack).SetUpdate(true);
  // Set up together with the growth above: after a delay of 2.2 s the shrink takes 0.3 s, so the
  // sign goes about 2.5 s after the tap. The object may be gone by then, hence the check.
  ScaleTo(NoAdSign, {0.2f, 0.2f, 1}, 0.3f).SetDelay(2.2f).SetEase(EaseType::InBack).SetUpdate(true).OnComplete([this] {
    if (NoAdSign) NoAdSign->SetActive(false);
  });
  if (Sound) Sound->PlayEffect(NoAdSound);
}

// App-open ad: loaded directly (not through the executor); shown on each
// return to the foreground while loaded and not already on screen.
void AdsManager::LoadAppOpenAd() {
  if (!isAdsInitialized || appOpenAd || !App::InternetReachable()) return;
  // A game for children shows no app-open ads (the families programmes).
  if (platform::ChildDirected()) return;
  AdNetwork::Get().LoadAppOpen(Active_Ad_Ids->AppOpen_Ad, App_Orientation, AdRequest{},
                               Bound([this](std::shared_ptr<platform::AppOpenAd> ad, const AdError* error) {
                                 // A failed load is only logged and leaves appOpenAd empty; no new
                                 // attempt is scheduled here.
                                 if (error || !ad) {
                                   App::Log("Failed to load the ad. (reason: " +
                                            (error ? error->ToString() : std::string("no ad")) + ")");
                                   return;
                                 }
                                 appOpenAd = ad;
                               }));
}

void AdsManager::ShowAppOpenAd() {
  if (!isAdsInitialized || !appOpenAd || isShowingAd) return;
  // Bound at the time of showing and not on loading, but before Show, so that the opened event
  // sets isShowingAd.
  AppOpenEventHandlers(appOpenAd);
  appOpenAd->Show();
}

void AdsManager::AppOpenEventHandlers(const std::shared_ptr<platform::AppOpenAd>& ad) {
  if (!ad) return;
  ad->OnAdFullScreenContentOpened = Bound([this] {
    App::Log("Displayed app open ad");
    App::Log("App open ad full screen content opened.");
    isShowingAd = true;
  });
  ad->OnAdFullScreenContentClosed = Bound([this] {
    FullScreenClosed();
    App::Log("Closed app open ad");
    // The used ad is dropped before the reload is scheduled, because LoadAppOpenAd returns while
    // appOpenAd is set.
    appOpenAd.reset();
    isShowingAd = false;
    Invoke(&AdsManager::LoadAppOpenAd, 2.0f);
  });
  // Nothing reached the screen, so FullScreenClosed is not called and no new gap begins. The ad is
  // dropped, and another is requested 2 s later.
  ad->OnAdFullScreenContentFailed = Bound([this](const AdError& e) {
    App::Log("Failed to present the ad (reason: " + e.ToString() + ")");
    appOpenAd.reset();
    Invoke(&AdsManager::LoadAppOpenAd, 2.0f);
  });
}

}  // namespace game
