// The game's single ad service. It survives scene loads and keeps one
// instance; every playing scene talks to advertising only through the public
// operations below, and no step of a scene ever waits for an ad. In a build
// whose network never reports ready (--ads none) every show and hide does
// nothing, Show_Ad_Inter calls its completion at once and a reward callback
// is never called.
//
// Start-up: 1 s after the service starts, the network is started; when it
// reports its own adapter ready, every format starts loading. Banners load
// their medium price tier first and fall back to the low tier once; the
// interstitial and the rewarded ad switch their tier off for the run after a
// failed load.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdEvents.h"
#include "ads/AdPacing.h"
#include "ads/AdSound.h"
#include "engine/behaviour.h"
#include "platform/AdNetwork.h"

namespace game {

class InterAd_Calling;

// Positions of the ad network, passed through unchanged.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

enum class AdsStatus : int32_t { NotLoaded = 0, Loading = 1, Loaded = 2, NoInventory = 3 };

// The ad unit identifiers of one catalogue.
struct AD_IDs {
  std::string BackupId, Backup_Interstitial_ID, Backup_Rewarded_Ad, AdsAppID;
  std::string Intersitial, Rewarded_Ad, Interstitial_Rewarded_Ad, AppOpen_Ad;
  std::string Banner_1_ME, Banner_1_LE, Banner_2_ME, Banner_2_LE, Big_Banner_ME, Big_Banner_LE;
};

class AdsManager : public rr::Behaviour {
 public:
  using LoadingComplete = std::function<void()>;
  using Delegate_Reward = std::function<void()>;
  using LoadCall = void (AdsManager::*)();
  // Calls to one of the service's own loads, run in order when a load fails.
  // The same call may be in it more than once; Remove takes one occurrence.
  struct PendingCalls {
    std::vector<LoadCall> calls;
    void Add(LoadCall c) { calls.push_back(c); }
    void Remove(LoadCall c);
    void Run(AdsManager& on);
  };

  static inline AdsManager* Instance = nullptr;

  void Describe(rr::Fields& f) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Banners.
  void Show_BannerAd1() { Show_Banner1(); }
  void Hide_BannerAd1() { Hide_Banner1(); }
  void Show_BannerAd2() { Show_Banner2(); }
  void Hide_BannerAd2() { Hide_Banner2(); }
  void Show_BannerAd_Medium(AdPosition pos) { ShowMediumBanner(pos); }
  void Hide_BannerAd_Medium() { HideMediumBannerEvent(); }
  void Show_Banner1();
  void Hide_Banner1();
  void Show_Banner2();
  void Hide_Banner2();
  void ShowMediumBanner(AdPosition pos);
  void HideMediumBannerEvent();
  // While a grown-ups' panel shows (the gate): no ad at all. The banners the
  // scenes asked for meanwhile show again when it closes.
  void HoldAds(bool on);
  bool adsHeld() const { return held_; }
  void Destroy_Banner1();
  void Destroy_Banner2();
  void DestroyMediumBanner();
  // Show an interstitial behind the short pause cover (then the 5 s fake
  // loading bar when fakeLoading); with nothing to show or offline, the
  // completion runs at once.
  void Show_Ad_Inter(LoadingComplete completion, bool fakeLoading);
  // The overlay's step: show the loaded interstitial, if it can be shown.
  void ShowInterstitialAd() { InterAd_Show(); }
  void InterAd_Show();
  // Alternately a rewarded ad and a rewarded interstitial; the callback runs
  // when the reward is earned (rewarded) or the ad closes (rewarded interstitial).
  void Show_Ad_Reward(Delegate_Reward reward);
  bool IsRewardAdReady() const;

  // Start-up: the network is started 1 s after the service starts.
  void Ads_Init();
  void MediationAdapterConsent(const std::string& AdapterClassname);
  void OnAppStateChanged(platform::AppState state);

  // Loads (they check their own conditions and may do nothing).
  void Load_Banner1();
  void Load_Banner2();
  void Load_M_Banner();
  void LoadInterAd();
  void LoadRewarded_Ad();
  void LoadRewardedInterstitial();
  void LoadAppOpenAd();
  void ShowAppOpenAd();

  // Yes on the watch-ad popup: a rewarded ad of either kind when one can be
  // shown (Show_Ad_Reward, asked again for the other kind when its turn's
  // kind is not there); otherwise the friendly no-ad sign. False when the
  // sign was shown.
  bool ShowRewardOrNoAdSign(Delegate_Reward reward);
  void ShowNoAdSign();

  // Scene data.
  AD_IDs Ad_Ids;
  AdPosition banner1 = AdPosition::Top;
  AdPosition banner2 = AdPosition::Top;
  platform::Orientation App_Orientation = platform::Orientation::Landscape;
  bool Test_Ads = false;
  InterAd_Calling* Fake_load = nullptr;
  // The sleeping TV shown when no rewarded ad can be shown, and its sound.
  rr::GameObject* NoAdSign = nullptr;
  rr::AudioClip NoAdSound;
  // Shown for a moment after a full-screen ad closes: it takes the touches,
  // so a second tap on the ad's close button lands on nothing.
  rr::GameObject* TouchGuard = nullptr;
  // The catalogue every load reads: Ad_Ids itself, or the network's test units.
  AD_IDs* Active_Ad_Ids = nullptr;

  // Service state shared by every object of the class for the whole run.
  static inline bool isSmallBannerLoadedFirst = false;
  static inline bool isSmallBannerLoadedSecond = false;
  static inline bool isMediumBannerLoaded = false;
  static inline bool Logs = false;
  static inline AdsStatus rAdStatus = AdsStatus::NotLoaded;
  static inline AdsStatus riAdStatus = AdsStatus::NotLoaded;
  static inline AdsStatus iAdStatus = AdsStatus::NotLoaded;
  static inline AdsStatus smallBannerStatus = AdsStatus::NotLoaded;
  static inline AdsStatus small2ndBannerStatus = AdsStatus::NotLoaded;
  static inline AdsStatus mediumBannerStatus = AdsStatus::NotLoaded;
  static inline bool Interstitial_HighEcpm = true;
  static inline bool BackupAds = false;
  static inline bool FirstBanner_Medium_Ecpm = true;
  static inline bool FirstBanner_Low_Ecpm = false;
  static inline bool SecondBanner_Medium_Ecpm = true;
  static inline bool SecondBanner_Low_Ecpm = false;
  static inline bool Big_Banner_ME = true;
  static inline bool Big_Banner_LE = false;
  static inline bool RewardVideo_High_Ecpm = true;
  static inline bool BackupRewarded = false;

  // Ad network handles of this object.
  std::shared_ptr<platform::InterstitialAd> Interstitial_High_Ecpm;
  std::shared_ptr<platform::BannerView> SmallBanner_L_Low_ECPM, SmallBanner_L_Medium_Ecpm;
  std::shared_ptr<platform::BannerView> SmallBanner_R_Low_ECPM, SmallBanner_R_Medium_Ecpm;
  std::shared_ptr<platform::BannerView> MediumBannerMediumEcpm, MediumBannerLowEcpm;
  std::shared_ptr<platform::RewardedAd> rewardBasedVideo;
  std::shared_ptr<platform::RewardedInterstitialAd> rewardedInterstitialAd;
  bool rewardedInterstitialHighECPMLoaded = false;

  bool initialized() const { return isAdsInitialized; }
  bool appOpenLoaded() const { return appOpenAd != nullptr; }
  bool showingAppOpen() const { return isShowingAd; }
  int rewardTurn() const { return a; }
  // Every class-wide value back to its start (tests of a fresh run).
  static void ResetClassState();

  // When full-screen ads may show (chosen when the service wakes).
  AdPacing& pacing() { return pacing_; }
  // An interstitial asked for that waits for the policy (a finger is down,
  // the scene has just begun).
  bool interstitialWaiting() const { return heldInter_; }
  // The sound service as the ad service knows it (set by the game shell).
  static inline AdSound* Sound = nullptr;
  // Seconds of the wall clock, for the time spent in the background (tests
  // may replace it).
  static inline double (*WallClock)() = nullptr;

 private:
  static inline PendingCalls Int_Backup, First_Small_Banner_Medium_Ecpm, First_Small_Banner_Low_Ecpm;
  static inline PendingCalls Second_Small_banner_Medium_Ecpm, Second_Small_banner_Low_Ecpm;
  static inline PendingCalls MediumbannerMediumEcpm, MediumbannerLowEcpm, RewardVideo_Backup;
  static inline Delegate_Reward NotifyReward;

  rr::Routine StartNetwork();
  rr::Routine InvokeAfter(LoadCall call, float seconds);
  void Invoke(LoadCall call, float seconds) { StartRoutine(InvokeAfter(call, seconds)); }
  // A network callback that does nothing once this service has gone.
  template <class F>
  auto Bound(F f) {
    AdsManager* self = this;
    return [self, f](auto&&... args) {
      if (Instance == self) f(std::forward<decltype(args)>(args)...);
    };
  }
  // Handlers of the banner views: small banner 1 and 2, medium banner.
  void Banner1MediumHandlers(const std::shared_ptr<platform::BannerView>& v);
  void Banner1LowHandlers(const std::shared_ptr<platform::BannerView>& v);
  void Banner2MediumHandlers(const std::shared_ptr<platform::BannerView>& v);
  void Banner2LowHandlers(const std::shared_ptr<platform::BannerView>& v);
  void MediumBannerMediumHandlers(const std::shared_ptr<platform::BannerView>& v);
  void MediumBannerLowHandlers(const std::shared_ptr<platform::BannerView>& v);
  void BindIntersititialHighEcpmEvents(const std::shared_ptr<platform::InterstitialAd>& ad);
  void BindRewardedEvents_H_Ecpm(const std::shared_ptr<platform::RewardedAd>& ad);
  void adLoadCallbackHighECPM(const std::shared_ptr<platform::RewardedInterstitialAd>& ad);
  void AppOpenEventHandlers(const std::shared_ptr<platform::AppOpenAd>& ad);
  void ShowRewardedAd(Delegate_Reward reward);
  void ShowRewardedInterstitialAd(Delegate_Reward reward);
  bool IsBanner_1Ready() const { return isSmallBannerLoadedFirst; }
  bool IsBanner_2Ready() const { return isSmallBannerLoadedSecond; }
  bool IsBanner_MReady() const { return isMediumBannerLoaded; }
  bool InterAdReady() const;
  bool IsRewardedAdReady() const;
  bool IsRewardedInterstitialAdReady() const;
  bool IsAppOpenAdAvailable() const { return appOpenAd != nullptr; }

  // Pacing: what the policy is told and what it holds back.
  void SceneStarted(const std::string& name);
  void FullScreenClosed();
  void Declined(const char* what, std::string_view why, const char* more = "");
  void StartInterstitial(LoadingComplete completion, bool fakeLoading);
  void UpdatePacing();

  bool isAdsInitialized = false;
  AdPacing pacing_;
  bool heldInter_ = false;
  // The small banners the scenes have asked to show (families: a view made
  // later shows only when asked for).
  bool wantBanner1_ = false, wantBanner2_ = false, wantMedium_ = false;
  AdPosition mediumAt_ = AdPosition::BottomLeft;
  bool held_ = false;
  char heldWhy_[192] = {};  // why the interstitial waits
  double guardUntil_ = -1;
  std::shared_ptr<platform::AppOpenAd> appOpenAd;
  bool isShowingAd = false;
  int a = 0;  // 0 = rewarded ad next, 1 = rewarded interstitial next
  AD_IDs testIds_;
};

// The scenes' ad calls, harmless when there is no ad service.
inline AdsManager* Ads() { return AdsManager::Instance; }

}  // namespace game
