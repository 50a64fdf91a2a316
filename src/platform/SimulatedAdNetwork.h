// Our stand-in for the mobile ad network: it behaves as the real SDK does in
// every way the ad service relies on, and draws its own test creatives in
// the game's window above everything, clearly marked as test ads.
//
// - Initialize answers about a second later with the adapter status map
//   (our primary adapter ready, one mediation partner not ready).
// - Every result and event is raised on the main thread, during the frame
//   after it happens (through the same queue as the main-thread executor).
// - Every format fills after a short load time unless a failure was asked
//   for (AdFailures, the --ads-fail list).
// - Banner views draw at their ad positions while shown and filled; loaded
//   banners refresh every refreshSeconds.
// - A full-screen ad covers the game and pauses it (rr::World::Pause) until
//   its close button is tapped; an ad that was shown can no longer be shown.
//   The rewarded formats count down before the reward is earned; closing
//   early earns nothing. The built-in player taps the close button once it
//   is tagged for it (at once for the interstitial and app-open ad, after
//   the countdown for the rewarded formats).
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/small_function.h"
#include "platform/AdNetwork.h"

namespace rr {
class GameObject;
}

namespace platform {

struct SimShow;

// Which loads fail on purpose, so that every fallback path can be seen.
struct AdFailures {
  bool bannerMedium = false;     // the medium price tier of all three banners
  bool bannerLow = false;        // the low price tier of all three banners
  bool banner1 = false;          // small banner 1, every tier
  bool banner2 = false;          // small banner 2, every tier
  bool mediumRectangle = false;  // the medium banner, every tier
  bool interstitial = false;
  bool rewarded = false;
  bool rewardedInterstitial = false;
  bool appOpen = false;
  bool refresh = false;          // a loaded banner's next refresh fails
};
// Read a comma-separated list ("banner-medium,refresh"); an unknown or
// empty name is an error that names it.
bool ParseAdFailures(const std::string& list, AdFailures& out, std::string& error);
// The names ParseAdFailures knows, for the usage text.
const char* AdFailureNames();

class SimulatedAdNetwork : public AdNetwork {
 public:
  enum class Format { Interstitial, Rewarded, RewardedInterstitial, AppOpen };
  enum class BannerRole { Banner1, Banner2, MediumRectangle };
  enum class Tier { Medium, Low };

  // Timings in seconds of real time.
  float readyAfter = 1.0f;
  float loadSeconds = 0.5f;
  float refreshSeconds = 30.f;
  float countdownSeconds = 5.f;
  // How long an interstitial or app-open ad shows before the built-in
  // player may close it.
  float lookSeconds = 2.f;

  AdFailures fail;

  SimulatedAdNetwork();
  ~SimulatedAdNetwork() override;

  void Initialize(std::function<void(const AdapterStatusMap&)> done) override;
  void RaiseEventsOnMainThread(bool on) override { mainThreadEvents_ = on; }
  void SetRequestConfiguration(const RequestConfiguration& c) override;
  void RunOnMainThread(std::function<void()> action) override;
  std::shared_ptr<BannerView> CreateBanner(const std::string& unit, AdSize size, NetworkAdPosition pos) override;
  void LoadInterstitial(const std::string& unit, const AdRequest&, LoadResult<InterstitialAd> done) override;
  void LoadRewarded(const std::string& unit, const AdRequest&, LoadResult<RewardedAd> done) override;
  void LoadRewardedInterstitial(const std::string& unit, const AdRequest&, LoadResult<RewardedInterstitialAd> done) override;
  void LoadAppOpen(const std::string& unit, Orientation o, const AdRequest&, LoadResult<AppOpenAd> done) override;
  void SubscribeAppState(std::function<void(AppState)> fn) override;
  void RunPending() override;

  // What was asked of the network, for tests and the log.
  struct Request {
    std::string what;  // "banner1 medium", "interstitial", ...
    std::string unit;
    bool childDirected = false;
    bool underAgeOfConsent = false;
  };
  const std::vector<Request>& requests() const { return requests_; }
  const RequestConfiguration& requestConfiguration() const { return config_; }
  bool raisesEventsOnMainThread() const { return mainThreadEvents_; }
  // The full-screen ad on screen, if any (the game is paused meanwhile).
  bool fullScreenShowing() const { return showing_ != nullptr; }
  // Times each full-screen format was put on screen.
  int shows(Format f) const { return shows_[int(f)]; }
  // Full-screen loads answered so far (an ad handed over, or a failure).
  int loadsAnswered() const { return answered_; }
  // The surviving object the creatives draw in (made on first use).
  rr::GameObject* Layer();

  struct FullScreen;  // one loaded full-screen ad
  struct Banner;      // one banner view

 private:
  friend struct FullScreen;
  friend struct Banner;
  friend struct SimShow;
  // A call due later: kept inside the list (a few captures), so that a
  // banner's refresh, scheduled after every load, takes no new memory.
  using Later = rr::SmallFunction<void(), 48>;
  struct Due {
    double at;
    Later fn;
  };
  void At(double delay, Later fn);
  template <class Ad, class Impl>
  void LoadFullScreen(Format f, const std::string& unit, bool fails, LoadResult<Ad> done);
  void Close();
  void WhilePaused(float realDt);
  void AppSignal();
  rr::GameObject* Screen(Format f);

  std::vector<Due> due_, ready_;
  bool mainThreadEvents_ = false;
  RequestConfiguration config_;
  std::vector<Request> requests_;
  std::vector<std::function<void(AppState)>> appStateListeners_;
  AppState appState_ = AppState::Foreground;
  std::shared_ptr<FullScreen> showing_;
  float shownFor_ = 0;
  int shows_[4] = {0, 0, 0, 0};
  int answered_ = 0;
  int standardBanners_ = 0, mediumRectangles_ = 0;
  Banner* failing_ = nullptr;  // the banner whose failure is being raised
  int bannerSeq_ = 0;
  // Each banner view's way back to its banner, at an address that stays, so
  // that a tap's handler holds only a pointer (and copying it takes no memory).
  std::deque<std::weak_ptr<Banner>> clickTargets_;
  bool loggedChildDirected_ = false;
  SimulatedAdNetwork* previous_ = nullptr;  // the network live before this one
};

// The network the game runs with: "test" (ours, the default) or "none" (the
// build without ads, which never reports ready), with its failures.
void UseAdNetwork(const std::string& mode, const AdFailures& failures);

}  // namespace platform
