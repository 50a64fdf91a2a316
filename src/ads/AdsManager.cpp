#include "ads/AdsManager.h"

#include <algorithm>

#include "ads/AnalyticsEvents.h"
#include "ads/InterAd_Calling.h"
#include "ads/Logging.h"
#include "engine/app.h"
#include "engine/world.h"
#include "platform/Device.h"

namespace game {

using namespace rr;
using platform::AdNetwork;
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
}

void AdsManager::Awake() {
  platform::KeepScreenOn();
  if (Instance && Instance != this) {
    // A later copy: removed at the end of this step, before any of its
    // timed calls could run. The first service and all shared state stay.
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

void AdsManager::Ads_Init() {
  AnalyticsEvents::LogSender(AdEvents::Initializing);
  AdNetwork::Get().Initialize([this](const platform::AdapterStatusMap& map) {
    for (const platform::AdapterStatus& s : map) {
      if (s.state == platform::AdapterState::NotReady) {
        Logging::Log("VKT -> Adapter: " + s.description + " not ready.Name=" + s.name);
      } else if (s.state == platform::AdapterState::Ready) {
        AnalyticsEvents::LogSender(AdEvents::Initialized);
        MediationAdapterConsent(s.name);
      }
    }
  });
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
    AdNetwork::Get().SubscribeAppState([this](platform::AppState s) { OnAppStateChanged(s); });
  };
  if (AdapterClassname.find("ExampleClass") != std::string::npos) initialise();
  if (AdapterClassname.find(AdNetwork::Get().PrimaryAdapterMarker()) != std::string::npos) initialise();
}

void AdsManager::OnAppStateChanged(platform::AppState state) {
  if (state == platform::AppState::Foreground) ShowAppOpenAd();
}

void AdsManager::ShowAppOpenAd() {
  if (!isAdsInitialized || !appOpenAd || isShowingAd) return;
  appOpenAd->Show();
}

// ------------------------------------------------------------ banners

namespace {
// A small banner: hide both its views, then (initialised only) show the view
// of its active tier at its place.
void ShowSmallBanner(bool initialised, const std::shared_ptr<BannerView>& medium, bool mediumTier,
                     const std::shared_ptr<BannerView>& low, bool lowTier, AdPosition pos) {
  HideView(medium);
  HideView(low);
  if (!initialised) return;
  if (mediumTier && medium) ShowView(medium, pos);
  else if (lowTier && low) ShowView(low, pos);
}
}  // namespace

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
  rewardBasedVideo->Show([] {
    if (!RewardVideo_High_Ecpm) return;
    if (NotifyReward) NotifyReward();
    RewardVideo_Backup.Remove(&AdsManager::LoadRewarded_Ad);
  });
}

// Its reward is granted when it closes, not through this callback.
void AdsManager::ShowRewardedInterstitialAd(Delegate_Reward reward) {
  NotifyReward = std::move(reward);
  if (rewardedInterstitialAd && rewardedInterstitialHighECPMLoaded) rewardedInterstitialAd->Show([] {});
}

bool AdsManager::IsRewardAdReady() const { return IsRewardedAdReady() || IsRewardedInterstitialAdReady(); }

}  // namespace game
