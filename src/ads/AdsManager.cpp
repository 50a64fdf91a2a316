#include "ads/AdsManager.h"

#include <algorithm>

#include "ads/AnalyticsEvents.h"
#include "ads/InterAd_Calling.h"
#include "ads/Logging.h"
#include "engine/app.h"
#include "engine/world.h"
#include "engine/components.h"
#include "engine/tween.h"
#include "platform/Device.h"
#include "shell/SoundManager.h"

namespace game {

using namespace rr;
using platform::AdError;
using platform::AdNetwork;
using platform::AdRequest;
using platform::AdSize;
using platform::BannerView;
using platform::NetworkAdPosition;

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
  t.Banner_1_ME = t.Banner_1_LE = t.Banner_2_ME = t.Banner_2_LE = t.Big_Banner_ME = t.Big_Banner_LE = banner;
  return t;
}

NetworkAdPosition ToNetwork(AdPosition p) { return static_cast<NetworkAdPosition>(static_cast<int>(p)); }

void HideView(const std::shared_ptr<BannerView>& v) {
  if (v) v->Hide();
}

// Hide, show, then place: the order every banner show follows. A failure
// raised by the network is swallowed; the scene goes on.
void ShowView(const std::shared_ptr<BannerView>& v, AdPosition pos) {
  try {
    v->Hide();
    v->Show();
    v->SetPosition(ToNetwork(pos));
  } catch (...) {
  }
}

}  // namespace

void AdsManager::PendingCalls::Remove(LoadCall c) {
  auto it = std::find(calls.begin(), calls.end(), c);
  if (it != calls.end()) calls.erase(it);
}

void AdsManager::PendingCalls::Run(AdsManager& on) {
  std::vector<LoadCall> now = calls;
  for (LoadCall c : now) (on.*c)();
}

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
  Logging::Log(std::string("isTest  ") + (Test_Ads ? "True" : "False"));
  if (Test_Ads) {
    testIds_ = TestUnits();
    Active_Ad_Ids = &testIds_;
  } else {
    Active_Ad_Ids = &Ad_Ids;
  }
}

void AdsManager::Start() {
  if (Instance != this) return;
  StartRoutine(StartNetwork());
}

Routine AdsManager::StartNetwork() {
  co_await Wait(1.0f);
  Ads_Init();
}

// The network's main-thread work is run by the surviving service each frame.
void AdsManager::Update() {
  if (Instance == this) AdNetwork::Get().RunPending();
}

void AdsManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// ------------------------------------------------------------ start-up

Routine AdsManager::InvokeAfter(LoadCall call, float seconds) {
  co_await Wait(seconds);
  (this->*call)();
}

void AdsManager::Ads_Init() {
  AnalyticsEvents::LogSender(AdEvents::Initializing);
  AdNetwork& net = AdNetwork::Get();
  if (platform::ChildDirected()) net.SetRequestConfiguration({true, true});
  net.Initialize(Bound([this](const platform::AdapterStatusMap& map) {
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
  if (state == platform::AppState::Foreground) ShowAppOpenAd();
}

// ------------------------------------------------------------ banners

namespace {
// A small banner: hide both its views, then (initialised only) show the view
// of its active tier at its place.
void ShowSmallBanner(bool initialised, const std::shared_ptr<BannerView>& medium, bool mediumTier,
                     const std::shared_ptr<BannerView>& low, bool lowTier, AdPosition pos) {
  try {
    HideView(medium);
    HideView(low);
  } catch (...) {
  }
  if (!initialised) return;
  if (mediumTier && medium) ShowView(medium, pos);
  else if (lowTier && low) ShowView(low, pos);
}
}  // namespace

// Loads: the medium price tier first; a failure there moves the banner to
// its low tier for the rest of the run, through the banner's list.
void AdsManager::Load_Banner1() {
  if (isSmallBannerLoadedFirst || smallBannerStatus == AdsStatus::Loading) return;
  if (!App::InternetReachable()) return;
  AdNetwork& net = AdNetwork::Get();
  std::shared_ptr<BannerView> view;
  if (FirstBanner_Medium_Ecpm) {
    view = SmallBanner_L_Medium_Ecpm = net.CreateBanner(Active_Ad_Ids->Banner_1_ME, AdSize::Banner, ToNetwork(banner1));
    First_Small_Banner_Low_Ecpm.Add(&AdsManager::Load_Banner1);
    net.RunOnMainThread(Bound([this, view] { Banner1MediumHandlers(view); }));
    App::Log("Loading banner ad.");
  } else if (FirstBanner_Low_Ecpm) {
    view = SmallBanner_L_Low_ECPM = net.CreateBanner(Active_Ad_Ids->Banner_1_LE, AdSize::Banner, ToNetwork(banner1));
    net.RunOnMainThread(Bound([this, view] { Banner1LowHandlers(view); }));
    App::Log("Loading banner ad.");
  }
  if (view) view->LoadAd(AdRequest{});
}

void AdsManager::Banner1MediumHandlers(const std::shared_ptr<BannerView>& v) {
  if (!v) return;
  v->OnBannerAdLoaded = Bound([this] {
    if (!FirstBanner_Medium_Ecpm) return;
    smallBannerStatus = AdsStatus::Loaded;
    First_Small_Banner_Low_Ecpm.Remove(&AdsManager::Load_Banner1);
    isSmallBannerLoadedFirst = true;
    FirstBanner_Medium_Ecpm = true;
    FirstBanner_Low_Ecpm = false;
  });
  v->OnBannerAdLoadFailed = Bound([this](const AdError& e) {
    App::Log("Banner view failed to load an ad with error : " + e.ToString());
    if (!FirstBanner_Medium_Ecpm) return;
    smallBannerStatus = AdsStatus::NoInventory;
    isSmallBannerLoadedFirst = false;
    FirstBanner_Medium_Ecpm = false;
    FirstBanner_Low_Ecpm = true;
    First_Small_Banner_Low_Ecpm.Run(*this);
  });
}

void AdsManager::Banner1LowHandlers(const std::shared_ptr<BannerView>& v) {
  if (!v) return;
  v->OnBannerAdLoaded = Bound([] {
    if (!FirstBanner_Low_Ecpm) return;
    smallBannerStatus = AdsStatus::Loaded;
    isSmallBannerLoadedFirst = true;
    FirstBanner_Medium_Ecpm = false;
    FirstBanner_Low_Ecpm = true;
  });
  v->OnBannerAdLoadFailed = Bound([](const AdError&) {
    smallBannerStatus = AdsStatus::NoInventory;
    isSmallBannerLoadedFirst = false;
  });
}

void AdsManager::Load_Banner2() {
  if (isSmallBannerLoadedSecond || small2ndBannerStatus == AdsStatus::Loading) return;
  if (!App::InternetReachable()) return;
  AdNetwork& net = AdNetwork::Get();
  std::shared_ptr<BannerView> view;
  if (SecondBanner_Medium_Ecpm) {
    view = SmallBanner_R_Medium_Ecpm = net.CreateBanner(Active_Ad_Ids->Banner_2_ME, AdSize::Banner, ToNetwork(banner2));
    Second_Small_banner_Low_Ecpm.Add(&AdsManager::Load_Banner2);
    Banner2MediumHandlers(view);
  } else if (SecondBanner_Low_Ecpm) {
    view = SmallBanner_R_Low_ECPM = net.CreateBanner(Active_Ad_Ids->Banner_2_LE, AdSize::Banner, ToNetwork(banner2));
    Banner2LowHandlers(view);
  }
  if (view) view->LoadAd(AdRequest{});
}

void AdsManager::Banner2MediumHandlers(const std::shared_ptr<BannerView>& v) {
  if (!v) return;
  v->OnBannerAdLoaded = Bound([] {
    if (!SecondBanner_Medium_Ecpm) return;
    small2ndBannerStatus = AdsStatus::Loaded;
    Second_Small_banner_Low_Ecpm.Remove(&AdsManager::Load_Banner2);
    isSmallBannerLoadedSecond = true;
    SecondBanner_Medium_Ecpm = true;
    SecondBanner_Low_Ecpm = false;
  });
  v->OnBannerAdLoadFailed = Bound([this](const AdError&) {
    if (!SecondBanner_Medium_Ecpm) return;
    small2ndBannerStatus = AdsStatus::NoInventory;
    isSmallBannerLoadedSecond = false;
    SecondBanner_Medium_Ecpm = false;
    SecondBanner_Low_Ecpm = true;
    Second_Small_banner_Low_Ecpm.Run(*this);
  });
}

void AdsManager::Banner2LowHandlers(const std::shared_ptr<BannerView>& v) {
  if (!v) return;
  v->OnBannerAdLoaded = Bound([] {
    if (!SecondBanner_Low_Ecpm) return;
    small2ndBannerStatus = AdsStatus::Loaded;
    isSmallBannerLoadedSecond = true;
    SecondBanner_Medium_Ecpm = false;
    SecondBanner_Low_Ecpm = true;
    Second_Small_banner_Low_Ecpm.Remove(&AdsManager::Load_Banner2);
  });
  v->OnBannerAdLoadFailed = Bound([](const AdError&) {
    if (!SecondBanner_Low_Ecpm) return;
    small2ndBannerStatus = AdsStatus::NoInventory;
    isSmallBannerLoadedSecond = false;
  });
}

// The medium rectangle is made at the bottom-left and hidden at once: it
// shows only when a scene asks for it.
void AdsManager::Load_M_Banner() {
  if (isMediumBannerLoaded || mediumBannerStatus == AdsStatus::Loading) return;
  if (!App::InternetReachable()) return;
  AdNetwork& net = AdNetwork::Get();
  std::shared_ptr<BannerView> view;
  if (Big_Banner_ME) {
    MediumbannerLowEcpm.Add(&AdsManager::Load_M_Banner);
    AnalyticsEvents::LogSender(AdEvents::MediumBanner_Load_MediumEcpm);
    view = MediumBannerMediumEcpm =
        net.CreateBanner(Active_Ad_Ids->Big_Banner_ME, AdSize::MediumRectangle, NetworkAdPosition::BottomLeft);
    net.RunOnMainThread(Bound([this, view] { MediumBannerMediumHandlers(view); }));
  } else if (Big_Banner_LE) {
    AnalyticsEvents::LogSender(AdEvents::MediumBanner_Load_LowEcpm);
    view = MediumBannerLowEcpm =
        net.CreateBanner(Active_Ad_Ids->Big_Banner_LE, AdSize::MediumRectangle, NetworkAdPosition::BottomLeft);
    net.RunOnMainThread(Bound([this, view] { MediumBannerLowHandlers(view); }));
  }
  if (!view) return;
  view->LoadAd(AdRequest{});
  view->Hide();
}

void AdsManager::MediumBannerMediumHandlers(const std::shared_ptr<BannerView>& v) {
  if (!v) return;
  v->OnBannerAdLoaded = Bound([] {
    if (!Big_Banner_ME) return;
    mediumBannerStatus = AdsStatus::Loaded;
    AnalyticsEvents::LogSender(AdEvents::MediumBanner_Loaded_MediumEcpm);
    MediumbannerLowEcpm.Remove(&AdsManager::Load_M_Banner);
    isMediumBannerLoaded = true;
  });
  v->OnBannerAdLoadFailed = Bound([this](const AdError&) {
    if (!Big_Banner_ME) return;
    mediumBannerStatus = AdsStatus::NotLoaded;
    AnalyticsEvents::LogSender(AdEvents::MediumBanner_NoInventory_MediumEcpm);
    Big_Banner_ME = false;
    Big_Banner_LE = true;
    isMediumBannerLoaded = false;
    MediumbannerLowEcpm.Run(*this);
  });
  v->OnAdFullScreenContentOpened = Bound([] {
    if (Big_Banner_ME) {
      AnalyticsEvents::LogSender(AdEvents::MediumBanner_Displayed_MediumEcpm);
      MediumbannerLowEcpm.Remove(&AdsManager::Load_M_Banner);
    }
    App::Log("Banner view full screen content opened.");
  });
  v->OnAdFullScreenContentClosed = Bound([] {
    MediumbannerLowEcpm.Remove(&AdsManager::Load_M_Banner);
    App::Log("Banner view full screen content closed.");
  });
}

void AdsManager::MediumBannerLowHandlers(const std::shared_ptr<BannerView>& v) {
  if (!v) return;
  v->OnBannerAdLoaded = Bound([] {
    if (!Big_Banner_LE) return;
    AnalyticsEvents::LogSender(AdEvents::MediumBanner_Loaded_LowEcpm);
    mediumBannerStatus = AdsStatus::Loaded;
    isMediumBannerLoaded = true;
  });
  v->OnBannerAdLoadFailed = Bound([](const AdError&) {
    if (!Big_Banner_LE) return;
    AnalyticsEvents::LogSender(AdEvents::MediumBanner_NoInventory_LowEcpm);
    mediumBannerStatus = AdsStatus::NotLoaded;
    isMediumBannerLoaded = false;
  });
  v->OnAdFullScreenContentOpened = Bound([] {
    if (Big_Banner_LE) AnalyticsEvents::LogSender(AdEvents::MediumBanner_Displayed_LowEcpm);
  });
}

void AdsManager::Show_Banner1() {
  ShowSmallBanner(isAdsInitialized, SmallBanner_L_Medium_Ecpm, FirstBanner_Medium_Ecpm, SmallBanner_L_Low_ECPM,
                  FirstBanner_Low_Ecpm, banner1);
}

void AdsManager::Hide_Banner1() {
  HideView(SmallBanner_L_Medium_Ecpm);
  HideView(SmallBanner_L_Low_ECPM);
}

void AdsManager::Show_Banner2() {
  ShowSmallBanner(isAdsInitialized, SmallBanner_R_Medium_Ecpm, SecondBanner_Medium_Ecpm, SmallBanner_R_Low_ECPM,
                  SecondBanner_Low_Ecpm, banner2);
}

void AdsManager::Hide_Banner2() {
  HideView(SmallBanner_R_Medium_Ecpm);
  HideView(SmallBanner_R_Low_ECPM);
}

void AdsManager::ShowMediumBanner(AdPosition pos) {
  if (!isAdsInitialized) return;
  if (Big_Banner_ME && MediumBannerMediumEcpm) {
    AnalyticsEvents::LogSender(AdEvents::MediumBanner_Show_MediumEcpm);
    ShowView(MediumBannerMediumEcpm, pos);
  } else if (Big_Banner_LE && MediumBannerLowEcpm) {
    AnalyticsEvents::LogSender(AdEvents::MediumBanner_Show_LowEcpm);
    ShowView(MediumBannerLowEcpm, pos);
  }
}

void AdsManager::HideMediumBannerEvent() {
  HideView(MediumBannerMediumEcpm);
  HideView(MediumBannerLowEcpm);
}

void AdsManager::Destroy_Banner1() {
  if (SmallBanner_L_Medium_Ecpm) SmallBanner_L_Medium_Ecpm->Destroy();
  if (SmallBanner_L_Low_ECPM) SmallBanner_L_Low_ECPM->Destroy();
}

void AdsManager::Destroy_Banner2() {
  if (SmallBanner_R_Medium_Ecpm) SmallBanner_R_Medium_Ecpm->Destroy();
  if (SmallBanner_R_Low_ECPM) SmallBanner_R_Low_ECPM->Destroy();
}

void AdsManager::DestroyMediumBanner() {
  if (MediumBannerMediumEcpm) MediumBannerMediumEcpm->Destroy();
  if (MediumBannerLowEcpm) MediumBannerLowEcpm->Destroy();
}

// ------------------------------------------------------------ full-screen

bool AdsManager::InterAdReady() const { return Interstitial_High_Ecpm && Interstitial_High_Ecpm->CanShowAd(); }
bool AdsManager::IsRewardedAdReady() const { return rewardBasedVideo && rewardBasedVideo->CanShowAd(); }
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
    iAdStatus = AdsStatus::NotLoaded;
    if (!Interstitial_HighEcpm) return;
    AnalyticsEvents::LogSender(AdEvents::Interstitial_Displayed_High_Ecpm);
    Int_Backup.Remove(&AdsManager::LoadInterAd);
  });
  ad->OnAdFullScreenContentClosed = Bound([this] {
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
  if (App::InternetReachable() && InterAdReady() && Fake_load) {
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
            if (!RewardVideo_High_Ecpm) return;
            rAdStatus = AdsStatus::NoInventory;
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
    if (RewardVideo_High_Ecpm) {
      RewardVideo_Backup.Remove(&AdsManager::LoadRewarded_Ad);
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
  if (a == 1) {
    ShowRewardedInterstitialAd(std::move(reward));
    a = 0;
  } else if (a == 0) {
    if (RewardVideo_High_Ecpm) {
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
  rewardBasedVideo->Show(Bound([] {
    if (!RewardVideo_High_Ecpm) return;
    if (NotifyReward) NotifyReward();
    RewardVideo_Backup.Remove(&AdsManager::LoadRewarded_Ad);
  }));
}

// Its reward is granted when it closes, not through this callback.
void AdsManager::ShowRewardedInterstitialAd(Delegate_Reward reward) {
  NotifyReward = std::move(reward);
  if (rewardedInterstitialAd && rewardedInterstitialHighECPMLoaded) rewardedInterstitialAd->Show([] {});
}

bool AdsManager::IsRewardAdReady() const { return IsRewardedAdReady() || IsRewardedInterstitialAdReady(); }

bool AdsManager::ShowRewardOrNoAdSign(Delegate_Reward reward) {
  if (!App::InternetReachable() || !isAdsInitialized || !IsRewardAdReady()) {
    ShowNoAdSign();
    return false;
  }
  // This turn's kind may be the one that is not there: then the other kind
  // is asked for at once, as a second tap would.
  bool rewardedTurn = a == 0;
  bool wasThere = rewardedTurn ? IsRewardedAdReady() : IsRewardedInterstitialAdReady();
  Show_Ad_Reward(reward);
  if (!wasThere) Show_Ad_Reward(std::move(reward));
  return true;
}

void AdsManager::ShowNoAdSign() {
  if (!NoAdSign) return;
  NoAdSign->SetActive(true);
  Tweens::Kill(NoAdSign);
  NoAdSign->setLocalScale({0.2f, 0.2f, 1});
  ScaleTo(NoAdSign, {1, 1, 1}, 0.35f).SetEase(EaseType::OutBack).SetUpdate(true);
  ScaleTo(NoAdSign, {0.2f, 0.2f, 1}, 0.3f).SetDelay(2.2f).SetEase(EaseType::InBack).SetUpdate(true).OnComplete([this] {
    if (NoAdSign) NoAdSign->SetActive(false);
  });
  if (SoundManager* sound = SoundManager::instance) sound->PlayEffect(NoAdSound);
}

// App-open ad: loaded directly (not through the executor); shown on each
// return to the foreground while loaded and not already on screen.
void AdsManager::LoadAppOpenAd() {
  if (!isAdsInitialized || appOpenAd || !App::InternetReachable()) return;
  // A game for children shows no app-open ads (the families programmes).
  if (platform::ChildDirected()) return;
  AdNetwork::Get().LoadAppOpen(Active_Ad_Ids->AppOpen_Ad, App_Orientation, AdRequest{},
                               Bound([this](std::shared_ptr<platform::AppOpenAd> ad, const AdError* error) {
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
    App::Log("Closed app open ad");
    appOpenAd.reset();
    isShowingAd = false;
    Invoke(&AdsManager::LoadAppOpenAd, 2.0f);
  });
  ad->OnAdFullScreenContentFailed = Bound([this](const AdError& e) {
    App::Log("Failed to present the ad (reason: " + e.ToString() + ")");
    appOpenAd.reset();
    Invoke(&AdsManager::LoadAppOpenAd, 2.0f);
  });
}

}  // namespace game
