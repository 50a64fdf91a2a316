// The mobile ad network behind the ad service: start-up with an adapter
// status map, banner views, the full-screen formats, a main-thread executor
// and the app-state notifier. Every result and event is raised on the main
// thread once RaiseEventsOnMainThread(true) has been called.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class AdapterState { NotReady = 0, Ready = 1 };
struct AdapterStatus {
  std::string name;
  AdapterState state = AdapterState::NotReady;
  std::string description;
};
// In the order the network reports them.
using AdapterStatusMap = std::vector<AdapterStatus>;

// The network's own positions, passed through unchanged.
enum class NetworkAdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
enum class AdSize { Banner, MediumRectangle };  // 320 x 50, 300 x 250
enum class Orientation { Portrait = 0, Landscape = 1 };
enum class AppState { Background = 0, Foreground = 1 };

struct AdRequest {};  // an empty request: no keywords, no extras

// Settings that apply to every later request of the network. A game for
// children tags every request as child-directed and its users as under the
// age of consent, as the stores' families programmes require.
struct RequestConfiguration {
  bool tagForChildDirectedTreatment = false;
  bool tagForUnderAgeOfConsent = false;
};
struct AdError {
  std::string message;
  std::string ToString() const { return message; }
};
struct ResponseInfo {
  std::string text;
  std::string ToString() const { return text; }
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest&) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void SetPosition(NetworkAdPosition p) = 0;
  virtual void Destroy() = 0;
  std::function<void()> OnBannerAdLoaded;
  std::function<void(const AdError&)> OnBannerAdLoadFailed;
  std::function<void()> OnAdFullScreenContentOpened;
  std::function<void()> OnAdFullScreenContentClosed;
};

class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual ResponseInfo GetResponseInfo() const = 0;
  std::function<void()> OnAdFullScreenContentOpened;
  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(const AdError&)> OnAdFullScreenContentFailed;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual bool CanShowAd() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  virtual bool CanShowAd() const = 0;
  // onReward runs when the player has earned the reward.
  virtual void Show(std::function<void()> onReward) = 0;
};

class RewardedInterstitialAd : public FullScreenAd {
 public:
  virtual void Show(std::function<void()> onReward) = 0;
};

class AppOpenAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

// How the network names its own primary adapter in the status map (the
// adapter's class name contains it).
inline constexpr const char* kPrimaryAdapterMarker = "com.google.android.gms.ads.MobileAds";

template <class Ad>
using LoadResult = std::function<void(std::shared_ptr<Ad> ad, const AdError* error)>;

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  // The text by which the network names its primary adapter in the status map.
  virtual std::string PrimaryAdapterMarker() const { return kPrimaryAdapterMarker; }
  // Start the network; done runs once with the adapter status map.
  virtual void Initialize(std::function<void(const AdapterStatusMap&)> done) = 0;
  virtual void RaiseEventsOnMainThread(bool on) = 0;
  virtual void SetRequestConfiguration(const RequestConfiguration& c) = 0;
  // Run an action on the main thread during the next frame update.
  virtual void RunOnMainThread(std::function<void()> action) = 0;
  virtual std::shared_ptr<BannerView> CreateBanner(const std::string& unit, AdSize size, NetworkAdPosition pos) = 0;
  virtual void LoadInterstitial(const std::string& unit, const AdRequest&, LoadResult<InterstitialAd> done) = 0;
  virtual void LoadRewarded(const std::string& unit, const AdRequest&, LoadResult<RewardedAd> done) = 0;
  virtual void LoadRewardedInterstitial(const std::string& unit, const AdRequest&, LoadResult<RewardedInterstitialAd> done) = 0;
  virtual void LoadAppOpen(const std::string& unit, Orientation o, const AdRequest&, LoadResult<AppOpenAd> done) = 0;
  // Told when the app goes to the background or comes back.
  virtual void SubscribeAppState(std::function<void(AppState)> fn) = 0;
  // Actions queued by RunOnMainThread that are due now (called once a frame).
  virtual void RunPending() = 0;

  // The network the game uses (the no-ads network unless replaced).
  static AdNetwork& Get();
  // Replace it (tests); nullptr restores the default. Not owned.
  static void Set(AdNetwork* n);
};

// The build without ads: the network starts but its adapter never reports
// ready, so the ad service stays uninitialised and never loads anything.
class NoAdNetwork : public AdNetwork {
 public:
  void Initialize(std::function<void(const AdapterStatusMap&)>) override {}
  void RaiseEventsOnMainThread(bool) override {}
  void SetRequestConfiguration(const RequestConfiguration&) override {}
  void RunOnMainThread(std::function<void()> action) override;
  std::shared_ptr<BannerView> CreateBanner(const std::string&, AdSize, NetworkAdPosition) override { return nullptr; }
  void LoadInterstitial(const std::string&, const AdRequest&, LoadResult<InterstitialAd> done) override;
  void LoadRewarded(const std::string&, const AdRequest&, LoadResult<RewardedAd> done) override;
  void LoadRewardedInterstitial(const std::string&, const AdRequest&, LoadResult<RewardedInterstitialAd> done) override;
  void LoadAppOpen(const std::string&, Orientation, const AdRequest&, LoadResult<AppOpenAd> done) override;
  void SubscribeAppState(std::function<void(AppState)>) override {}
  void RunPending() override;

 private:
  std::vector<std::function<void()>> pending_;
};

}  // namespace platform
