#include "platform/SimulatedAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/app.h"
#include "engine/assets.h"
#include "engine/components.h"
#include "engine/loader.h"
#include "engine/player.h"
#include "engine/world.h"

namespace platform {

using rr::GameObject;
using rr::World;

// ------------------------------------------------------------ failures

namespace {
struct FailureName {
  const char* name;
  bool AdFailures::*flag;
};
const FailureName kFailures[] = {
    {"banner-medium", &AdFailures::bannerMedium},
    {"banner-low", &AdFailures::bannerLow},
    {"banner1", &AdFailures::banner1},
    {"banner2", &AdFailures::banner2},
    {"medium-rectangle", &AdFailures::mediumRectangle},
    {"interstitial", &AdFailures::interstitial},
    {"rewarded", &AdFailures::rewarded},
    {"rewarded-interstitial", &AdFailures::rewardedInterstitial},
    {"app-open", &AdFailures::appOpen},
    {"refresh", &AdFailures::refresh},
};
}  // namespace

const char* AdFailureNames() {
  return "banner-medium, banner-low, banner1, banner2, medium-rectangle, interstitial, rewarded, "
         "rewarded-interstitial, app-open, refresh";
}

bool ParseAdFailures(const std::string& list, AdFailures& out, std::string& error) {
  AdFailures f;
  std::stringstream in(list);
  std::string name;
  bool any = false;
  while (std::getline(in, name, ',')) {
    any = true;
    auto it = std::find_if(std::begin(kFailures), std::end(kFailures),
                           [&](const FailureName& k) { return name == k.name; });
    if (it == std::end(kFailures)) {
      error = "\"" + name + "\" is not a load that can fail (one of: " + AdFailureNames() + ")";
      return false;
    }
    f.*(it->flag) = true;
  }
  if (!any || (!list.empty() && list.back() == ',')) {
    error = "\"" + list + "\" names no load (a comma-separated list of: " + std::string(AdFailureNames()) + ")";
    return false;
  }
  out = f;
  return true;
}

// ------------------------------------------------------------ ads

namespace {
// The network's app-state listeners reach the live network through this.
SimulatedAdNetwork* g_live = nullptr;
bool g_away = false, g_unfocused = false;

const char* FormatName(SimulatedAdNetwork::Format f) {
  switch (f) {
    case SimulatedAdNetwork::Format::Interstitial: return "interstitial";
    case SimulatedAdNetwork::Format::Rewarded: return "rewarded";
    case SimulatedAdNetwork::Format::RewardedInterstitial: return "rewarded interstitial";
    case SimulatedAdNetwork::Format::AppOpen: return "app open";
  }
  return "";
}
const char* ScreenName(SimulatedAdNetwork::Format f) {
  switch (f) {
    case SimulatedAdNetwork::Format::Interstitial: return "FullScreen/Interstitial";
    case SimulatedAdNetwork::Format::Rewarded: return "FullScreen/Rewarded";
    case SimulatedAdNetwork::Format::RewardedInterstitial: return "FullScreen/RewardedInterstitial";
    case SimulatedAdNetwork::Format::AppOpen: return "FullScreen/AppOpen";
  }
  return "";
}
bool Rewarding(SimulatedAdNetwork::Format f) {
  return f == SimulatedAdNetwork::Format::Rewarded || f == SimulatedAdNetwork::Format::RewardedInterstitial;
}

// The test ads' pictures are made when an ad shows, not ahead with a
// scene's art (a real network draws its own creatives).
GameObject* LoadPrefab(const std::string& name, GameObject* parent) {
  std::vector<std::string> named;
  struct Log {
    std::vector<std::string>* was = rr::Assets::spriteLog;
    std::vector<std::string>& named;
    explicit Log(std::vector<std::string>& n) : named(n) { rr::Assets::spriteLog = &named; }
    ~Log() {
      rr::Assets::spriteLog = was;
      rr::Assets::madeWhenDrawn.insert(named.begin(), named.end());
    }
  } log(named);
  try {
    std::string text = R"({"name": "ads", "objects": [{"prefab": ")" + name + "\"}]}";
    auto scene = rr::SceneLoader::LoadText(text, rr::Assets::PrefabPath(name));
    if (scene->roots.empty()) return nullptr;
    return World::Get().Instantiate(std::move(scene->roots.front()), parent);
  } catch (const std::exception& e) {
    rr::App::Log(std::string("test ads: cannot draw ") + name + ": " + e.what());
    return nullptr;
  }
}
}  // namespace

// One loaded full-screen ad: what the network knows of it.
struct SimulatedAdNetwork::FullScreen {
  SimulatedAdNetwork* net = nullptr;
  Format format = Format::Interstitial;
  std::string unit;
  bool shown = false, destroyed = false, earned = false;
  std::function<void()> onReward;
  std::weak_ptr<FullScreenAd> ad;  // the handle the service holds
};

namespace {

template <class Base>
class SimFullScreen : public Base {
 public:
  explicit SimFullScreen(std::shared_ptr<SimulatedAdNetwork::FullScreen> s) : st(std::move(s)) {}
  ResponseInfo GetResponseInfo() const override {
    return {std::string("simulated test ad (") + FormatName(st->format) + ", unit " + st->unit + ")"};
  }
  std::shared_ptr<SimulatedAdNetwork::FullScreen> st;
};

}  // namespace

// Show goes through the network, which knows what is on screen.
struct SimShow {
  static bool Show(const std::shared_ptr<SimulatedAdNetwork::FullScreen>& ad, std::function<void()> onReward);
};

namespace {
class SimInterstitial : public SimFullScreen<InterstitialAd> {
 public:
  using SimFullScreen::SimFullScreen;
  bool CanShowAd() const override { return !st->shown && !st->destroyed; }
  void Show() override { SimShow::Show(st, nullptr); }
  void Destroy() override { st->destroyed = true; }
};
class SimRewarded : public SimFullScreen<RewardedAd> {
 public:
  using SimFullScreen::SimFullScreen;
  bool CanShowAd() const override { return !st->shown; }
  void Show(std::function<void()> onReward) override { SimShow::Show(st, std::move(onReward)); }
};
class SimRewardedInterstitial : public SimFullScreen<RewardedInterstitialAd> {
 public:
  using SimFullScreen::SimFullScreen;
  void Show(std::function<void()> onReward) override { SimShow::Show(st, std::move(onReward)); }
};
class SimAppOpen : public SimFullScreen<AppOpenAd> {
 public:
  using SimFullScreen::SimFullScreen;
  void Show() override { SimShow::Show(st, nullptr); }
};
}  // namespace

// ------------------------------------------------------------ banners

struct SimulatedAdNetwork::Banner : BannerView, std::enable_shared_from_this<Banner> {
  SimulatedAdNetwork* net = nullptr;
  BannerRole role = BannerRole::Banner1;
  Tier tier = Tier::Medium;
  AdSize size = AdSize::Banner;
  NetworkAdPosition pos = NetworkAdPosition::Top;
  std::string unit, objName;
  bool shown = true, loaded = false, destroyed = false, refreshFailed = false;

  std::string What() const {
    std::string r = role == BannerRole::Banner1 ? "banner1" : role == BannerRole::Banner2 ? "banner2" : "medium-rectangle";
    return r + (tier == Tier::Medium ? " medium" : " low");
  }
  bool Fails() const {
    const AdFailures& f = net->fail;
    if (tier == Tier::Medium && f.bannerMedium) return true;
    if (tier == Tier::Low && f.bannerLow) return true;
    if (role == BannerRole::Banner1 && f.banner1) return true;
    if (role == BannerRole::Banner2 && f.banner2) return true;
    return role == BannerRole::MediumRectangle && f.mediumRectangle;
  }
  GameObject* Object() const {
    GameObject* layer = net->Layer();
    return layer ? layer->Find("Banners/" + objName) : nullptr;
  }
  // Drawn while shown and filled, at its place.
  void Draw() {
    GameObject* o = Object();
    if (!o) return;
    static const rr::Vec2 kAnchors[] = {{0.5f, 1}, {0.5f, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 0}, {0.5f, 0.5f}};
    // Anchored at the screen's edge or corner, the pivot kept at the centre
    // (the creative's own parts are laid out around it).
    rr::Vec2 a = kAnchors[std::clamp(int(pos), 0, 6)];
    rr::Vec2 size = o->rectSize();
    o->rect().anchorMin = o->rect().anchorMax = a;
    o->setAnchoredPosition({(0.5f - a.x) * size.x, (0.5f - a.y) * size.y});
    o->SetActive(shown && loaded && !destroyed);
  }
  void LoadAd(const AdRequest&) override {
    if (destroyed) return;
    net->requests_.push_back({What(), unit, net->config_.tagForChildDirectedTreatment, net->config_.tagForUnderAgeOfConsent});
    std::weak_ptr<Banner> self = weak_from_this();
    net->At(net->loadSeconds, [self] {
      if (auto b = self.lock()) b->Result(b->Fails());
    });
  }
  void Result(bool failed) {
    if (destroyed) return;
    loaded = !failed;
    Draw();
    if (failed) {
      Banner* before = net->failing_;
      net->failing_ = this;  // a view made while this failure is raised takes over its place
      if (OnBannerAdLoadFailed) OnBannerAdLoadFailed(AdError{"No fill (simulated failure of " + What() + ")"});
      net->failing_ = before;
      return;
    }
    if (OnBannerAdLoaded) OnBannerAdLoaded();
    std::weak_ptr<Banner> self = weak_from_this();
    net->At(net->refreshSeconds, [self] {
      if (auto b = self.lock()) b->Refresh();
    });
  }
  void Refresh() {
    if (destroyed || !loaded) return;
    bool failed = net->fail.refresh && !refreshFailed;
    if (failed) refreshFailed = true;
    Result(failed);
  }
  void Clicked() {
    std::weak_ptr<Banner> self = weak_from_this();
    net->At(0, [self] {
      auto b = self.lock();
      if (b && b->OnAdFullScreenContentOpened) b->OnAdFullScreenContentOpened();
      if (b && b->OnAdFullScreenContentClosed) b->OnAdFullScreenContentClosed();
    });
  }
  void Show() override {
    shown = true;
    Draw();
  }
  void Hide() override {
    shown = false;
    Draw();
  }
  void SetPosition(NetworkAdPosition p) override {
    pos = p;
    Draw();
  }
  void Destroy() override {
    destroyed = true;
    if (GameObject* o = Object()) World::Get().Destroy(o);
  }
};

// ------------------------------------------------------------ the network

SimulatedAdNetwork::SimulatedAdNetwork() {
  previous_ = g_live;
  g_live = this;
  // The app-state notifier listens to the window once for the whole run.
  static bool listening = false;
  if (!listening) {
    listening = true;
    rr::App::onPause.push_back([](bool away) {
      g_away = away;
      if (g_live) g_live->AppSignal();
    });
    rr::App::onFocus.push_back([](bool focused) {
      g_unfocused = !focused;
      if (g_live) g_live->AppSignal();
    });
  }
  g_away = g_unfocused = false;
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
  if (g_live == this) g_live = previous_;
}

void SimulatedAdNetwork::At(double delay, Later fn) {
  due_.push_back({rr::Time::realtime + delay, std::move(fn)});
}

void SimulatedAdNetwork::RunOnMainThread(std::function<void()> action) {
  if (action) At(0, std::move(action));
}

// Everything due by now, earliest first; what these schedule waits for a
// later frame.
void SimulatedAdNetwork::RunPending() {
  if (due_.empty()) return;
  double now = rr::Time::realtime + 1e-9;
  // Most frames nothing is due: nothing to sort out.
  if (std::none_of(due_.begin(), due_.end(), [now](const Due& d) { return d.at <= now; })) return;
  // Out with what is due, the rest kept in order, in lists that keep their
  // storage from one event to the next.
  std::vector<Due> ready;
  ready.swap(ready_);
  size_t kept = 0;
  for (size_t i = 0; i < due_.size(); ++i) {
    if (due_[i].at <= now) ready.push_back(std::move(due_[i]));
    else if (kept++ != i) due_[kept - 1] = std::move(due_[i]);
  }
  due_.erase(due_.begin() + long(kept), due_.end());
  // Earliest first; those due at the same time in the order they came.
  for (size_t i = 1; i < ready.size(); ++i)
    for (size_t j = i; j > 0 && ready[j].at < ready[j - 1].at; --j) std::swap(ready[j], ready[j - 1]);
  for (Due& d : ready) d.fn();
  ready.clear();
  ready_.swap(ready);
}

void SimulatedAdNetwork::Initialize(std::function<void(const AdapterStatusMap&)> done) {
  At(readyAfter, [done] {
    AdapterStatusMap map = {
        {kPrimaryAdapterMarker, AdapterState::Ready, "Ready"},
        {"com.rescueride.partners.CrossPromoAdapter", AdapterState::NotReady, "Timeout"},
    };
    if (done) done(map);
  });
}

void SimulatedAdNetwork::SetRequestConfiguration(const RequestConfiguration& c) {
  config_ = c;
  if (c.tagForChildDirectedTreatment && !loggedChildDirected_) {
    loggedChildDirected_ = true;
    rr::App::Log("ads: every request is tagged child-directed and under the age of consent");
  }
}

void SimulatedAdNetwork::SubscribeAppState(std::function<void(AppState)> fn) {
  if (fn) appStateListeners_.push_back(std::move(fn));
}

// Background while minimised or without the focus; listeners hear each change.
void SimulatedAdNetwork::AppSignal() {
  AppState now = (g_away || g_unfocused) ? AppState::Background : AppState::Foreground;
  if (now == appState_) return;
  appState_ = now;
  At(0, [this, now] {
    auto listeners = appStateListeners_;
    for (auto& fn : listeners) fn(now);
  });
}

std::shared_ptr<BannerView> SimulatedAdNetwork::CreateBanner(const std::string& unit, AdSize size, NetworkAdPosition pos) {
  auto b = std::make_shared<Banner>();
  b->net = this;
  b->unit = unit;
  b->size = size;
  b->pos = pos;
  // Which banner of the game this is, for the failures asked for: the
  // service makes its first two standard views and its first medium
  // rectangle at start-up, and a view made while a failure is raised takes
  // over the failing banner's place in the low tier.
  if (failing_) {
    b->role = failing_->role;
    b->tier = Tier::Low;
  } else if (size == AdSize::MediumRectangle) {
    b->role = BannerRole::MediumRectangle;
    b->tier = mediumRectangles_++ == 0 ? Tier::Medium : Tier::Low;
  } else {
    int n = standardBanners_++;
    b->role = n % 2 == 0 ? BannerRole::Banner1 : BannerRole::Banner2;
    b->tier = n < 2 ? Tier::Medium : Tier::Low;
  }
  b->objName = "Banner" + std::to_string(++bannerSeq_);
  if (GameObject* layer = Layer()) {
    GameObject* banners = layer->Find("Banners");
    if (GameObject* o = LoadPrefab(size == AdSize::MediumRectangle ? "TestAdMediumRect" : "TestAdBanner", banners)) {
      o->setName(b->objName);
      o->SetActive(false);
      if (auto* button = o->Get<rr::Button>()) {
        const std::weak_ptr<Banner>* self = &clickTargets_.emplace_back(b);
        button->onClick = {[self] {
          if (auto v = self->lock()) v->Clicked();
        }};
      }
    }
  }
  return b;
}

template <class Ad, class Impl>
void SimulatedAdNetwork::LoadFullScreen(Format f, const std::string& unit, bool fails, LoadResult<Ad> done) {
  requests_.push_back({FormatName(f), unit, config_.tagForChildDirectedTreatment, config_.tagForUnderAgeOfConsent});
  At(loadSeconds, [this, f, unit, fails, done] {
    if (!done) return;
    ++answered_;
    if (fails) {
      AdError e{std::string("No fill (simulated failure of the ") + FormatName(f) + " ad)"};
      done(nullptr, &e);
      return;
    }
    auto st = std::make_shared<FullScreen>();
    st->net = this;
    st->format = f;
    st->unit = unit;
    auto ad = std::make_shared<Impl>(st);
    st->ad = ad;
    done(ad, nullptr);
  });
}

void SimulatedAdNetwork::LoadInterstitial(const std::string& unit, const AdRequest&, LoadResult<InterstitialAd> done) {
  LoadFullScreen<InterstitialAd, SimInterstitial>(Format::Interstitial, unit, fail.interstitial, std::move(done));
}
void SimulatedAdNetwork::LoadRewarded(const std::string& unit, const AdRequest&, LoadResult<RewardedAd> done) {
  LoadFullScreen<RewardedAd, SimRewarded>(Format::Rewarded, unit, fail.rewarded, std::move(done));
}
void SimulatedAdNetwork::LoadRewardedInterstitial(const std::string& unit, const AdRequest&,
                                                  LoadResult<RewardedInterstitialAd> done) {
  LoadFullScreen<RewardedInterstitialAd, SimRewardedInterstitial>(Format::RewardedInterstitial, unit,
                                                                  fail.rewardedInterstitial, std::move(done));
}
void SimulatedAdNetwork::LoadAppOpen(const std::string& unit, Orientation, const AdRequest&, LoadResult<AppOpenAd> done) {
  LoadFullScreen<AppOpenAd, SimAppOpen>(Format::AppOpen, unit, fail.appOpen, std::move(done));
}

// ------------------------------------------------------------ full-screen

GameObject* SimulatedAdNetwork::Layer() {
  for (GameObject* r : World::Get().persistentRoots())
    if (r->name() == "TestAds" && !r->pendingDestroy()) return r;
  GameObject* layer = LoadPrefab("TestAds", nullptr);
  if (!layer) return nullptr;
  World::Get().DontDestroyOnLoad(layer);
  // Made ready for its shows now (the title's text, the close button's
  // handler, the paused game's step), so that putting an ad on screen takes
  // no new memory.
  for (Format f : {Format::Interstitial, Format::Rewarded, Format::RewardedInterstitial, Format::AppOpen})
    if (GameObject* screen = layer->Find(ScreenName(f))) {
      if (GameObject* title = screen->Find("Title"))
        if (auto* t = title->Get<rr::Text>()) t->text.reserve(64);
      if (GameObject* close = screen->Find("CloseButton"))
        if (auto* b = close->Get<rr::Button>()) b->onClick.reserve(1);
    }
  World::Get().whilePaused.try_emplace("ads", [](float) {});
  return layer;
}

GameObject* SimulatedAdNetwork::Screen(Format f) {
  GameObject* layer = Layer();
  return layer ? layer->Find(ScreenName(f)) : nullptr;
}

bool SimShow::Show(const std::shared_ptr<SimulatedAdNetwork::FullScreen>& ad, std::function<void()> onReward) {
  SimulatedAdNetwork::FullScreen& st = *ad;
  SimulatedAdNetwork& net = *st.net;
  std::weak_ptr<FullScreenAd> weak = st.ad;
  auto failToShow = [&](const std::string& why) {
    net.At(0, [weak, why] {
      auto failed = weak.lock();
      if (failed && failed->OnAdFullScreenContentFailed) failed->OnAdFullScreenContentFailed(AdError{why});
    });
    return false;
  };
  if (st.shown || st.destroyed) return failToShow("The ad has already been shown.");
  if (net.showing_) return failToShow("Another full-screen ad is showing.");
  GameObject* screen = net.Screen(st.format);
  if (!screen) return failToShow("The test ad cannot be drawn.");

  st.shown = true;
  st.onReward = std::move(onReward);
  net.showing_ = ad;
  net.shownFor_ = 0;
  ++net.shows_[int(st.format)];
  screen->SetActive(true);
  bool rewarding = Rewarding(st.format);
  if (GameObject* title = screen->Find("Title"))
    if (auto* t = title->Get<rr::Text>()) {
      char text[64];
      std::snprintf(text, sizeof text, "Test ad: %s", FormatName(st.format));
      t->text = text;
    }
  if (GameObject* c = screen->Find("Countdown")) c->SetActive(rewarding);
  if (GameObject* r = screen->Find("Reward")) r->SetActive(false);
  if (GameObject* close = screen->Find("CloseButton")) {
    close->setTag("Untagged");
    if (auto* b = close->Get<rr::Button>()) b->onClick = {[&net] { net.Close(); }};
  }
  net.WhilePaused(0);
  World::Get().whilePaused["ads"] = [](float dt) {
    if (g_live) g_live->WhilePaused(dt);
  };
  World::Get().Pause(true);
  char when[64];
  std::snprintf(when, sizeof when, "%.4f", rr::Time::time);
  rr::App::Logf("test ads: the %s ad covers the game at %s s", FormatName(st.format), when);
  net.At(0, [weak] {
    auto shown = weak.lock();
    if (shown && shown->OnAdFullScreenContentOpened) shown->OnAdFullScreenContentOpened();
  });
  return true;
}

// The cover's own frame: the network's events, the countdown, and the
// close button offered to the built-in player when the ad may be closed.
void SimulatedAdNetwork::WhilePaused(float realDt) {
  RunPending();
  if (!showing_) return;
  shownFor_ += realDt;
  GameObject* screen = Screen(showing_->format);
  if (!screen) return;
  GameObject* close = screen->Find("CloseButton");
  if (!Rewarding(showing_->format)) {
    if (close && shownFor_ >= lookSeconds) close->setTag(rr::Player::kCoverCloseTag);
    return;
  }
  float left = std::max(0.f, countdownSeconds - shownFor_);
  if (GameObject* ring = screen->Find("Countdown/Ring"))
    if (auto* img = ring->Get<rr::Image>()) img->fillAmount = countdownSeconds > 0 ? left / countdownSeconds : 0;
  if (GameObject* secs = screen->Find("Countdown/Seconds"))
    if (auto* t = secs->Get<rr::Text>()) t->text = std::to_string(int(std::ceil(left - 1e-4f)));
  if (left <= 0 && !showing_->earned) {
    showing_->earned = true;
    if (GameObject* c = screen->Find("Countdown")) c->SetActive(false);
    if (GameObject* r = screen->Find("Reward")) r->SetActive(true);
    if (close) close->setTag(rr::Player::kCoverCloseTag);
  }
}

void SimulatedAdNetwork::Close() {
  std::shared_ptr<FullScreen> st = showing_;
  if (!st) return;
  showing_.reset();
  if (GameObject* screen = Screen(st->format)) screen->SetActive(false);
  char when[64];
  std::snprintf(when, sizeof when, "%.4f", rr::Time::time);
  rr::App::Logf("test ads: the %s ad is closed at %s s", FormatName(st->format), when);
  World::Get().Pause(false);
  std::weak_ptr<FullScreenAd> weak = st->ad;
  // The game was paused under the ad: the reward reaches it as it comes back.
  if (st->earned && st->onReward) At(0, st->onReward);
  At(0, [weak] {
    auto ad = weak.lock();
    if (ad && ad->OnAdFullScreenContentClosed) ad->OnAdFullScreenContentClosed();
  });
}

// ------------------------------------------------------------ choice

void UseAdNetwork(const std::string& mode, const AdFailures& failures) {
  static SimulatedAdNetwork test;
  if (mode == "none") {
    AdNetwork::Set(nullptr);
    return;
  }
  test.fail = failures;
  AdNetwork::Set(&test);
}

}  // namespace platform
