/*
 * Decides whether a full-screen ad may be shown, from the scenes, ad closes and background stays
 * it has been told about. The events update a small record, and Interstitial and AppOpen read it
 * without changing it, answering with a verdict and a reason. Times are passed in by the caller,
 * so play time and wall time must not be mixed. Reasons built by Why share one buffer and last
 * only until the next one is built.
 */
#include "ads/AdPacing.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/app.h"
#include "platform/Device.h"

namespace game {

namespace {

const char* const kLoading = "LoadingMenu";

// Scenes outside every level: the way in, the menu and level selection.
bool Menu(const std::string& scene) {
  return scene == "0.ConsentScene" || scene == "1.SplashScene" || scene == "2.MainMenuScene" ||
         scene == "4.LevelSelection";
}


// Kept outside the class so that it applies to every AdPacing made later by FromConfig.
int g_chosen = -1;  // the mode from the command line, or -1

}  // namespace

AdPacing AdPacing::FromConfig() {
  AdPacing p;
  std::string mode = platform::ConfigString("adPacing");
  if (g_chosen >= 0) p.mode = Mode(g_chosen);
  else if (mode == "spec") p.mode = Mode::Spec;
  else if (!mode.empty() && mode != "families")
    rr::App::Log("assets/config.json: \"adPacing\" is \"" + mode + "\", not \"families\" or \"spec\"; the families pacing it is");
  p.gapSeconds = float(platform::ConfigNumber("interstitialGapSeconds", kDefaultGapSeconds, 0, 3600));
  return p;
}

bool AdPacing::ModeNamed(const std::string& name, Mode& mode, std::string& why) {
  if (name == "spec") mode = Mode::Spec;
  else if (name == "families") mode = Mode::Families;
  else {
    why = "\"" + name + "\" is not families or spec";
    return false;
  }
  return true;
}

bool AdPacing::ChooseMode(const std::string& name, std::string& why) {
  // Parsed into a local first, so an unknown name leaves an earlier choice as it was.
  Mode m;
  if (!ModeNamed(name, m, why)) return false;
  g_chosen = int(m);
  return true;
}

void AdPacing::ClearChosenMode() { g_chosen = -1; }

void AdPacing::SceneStarted(const std::string& name, double playTime) {
  // Counting one start twice would raise loadingScenes_ and set before_ to the scene itself.
  if (name == scene_ && playTime == sceneStart_) return;  // told twice of one start
  before_ = scene_;
  scene_ = name;
  sceneStart_ = playTime;
  if (name == kLoading) {
    ++loadingScenes_;
    // On the way out of the menu the child is not in a level yet; every
    // other hand-off happens inside one (level selection starts it).
    insideLevel_ = before_ != "2.MainMenuScene";
  } else {
    insideLevel_ = !Menu(name);
  }
}

void AdPacing::FullScreenClosed(double playTime) {
  anyClosed_ = true;
  lastClose_ = playTime;
}

void AdPacing::CameBack(double wallTime) {
  // A negative awaySince_ means no departure was recorded, which counts as 0 s away. Leaving at
  // 100 and returning at 125 gives 25 s, under the 30 s an app-open ad needs.
  awayFor_ = awaySince_ >= 0 ? wallTime - awaySince_ : 0;
  awaySince_ = -1;
}

std::string_view AdPacing::Why(const char* format, ...) const {
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(why_, sizeof why_, format, args);
  va_end(args);
  // vsnprintf returns the length the full text would have had, so a cut text must be capped: 250
  // characters wanted gives a view of 191, the 192-byte buffer less its terminator.
  return n < 0 ? std::string_view() : std::string_view(why_, std::min(size_t(n), sizeof why_ - 1));
}

std::string_view AdPacing::TooSoon(double playTime) const {
  // Before any ad has closed there is no gap to keep. With a gap of 150, a close at 400 blocks
  // until 550.
  if (anyClosed_ && playTime - lastClose_ < gapSeconds)
    return Why("%.1f s of play since the last full-screen ad closed (at least %.1f s)", playTime - lastClose_,
               double(gapSeconds));
  return {};
}

// The lasting reasons come first and decline; only the two that pass by themselves, a finger and a
// new scene, answer Wait.
AdPacing::Answer AdPacing::Interstitial(double playTime, bool fingerDown) const {
  if (platform::BannersOnly()) return {Verdict::Decline, "a grown-up chose fewer ads (banners only)"};
  if (!families()) return {};
  if (scene_ != kLoading) return {Verdict::Decline, Why("not at a break between two scenes (asked in %s)", scene_.c_str())};
  // The count includes the running scene, so it is 1 during the first loading scene.
  if (loadingScenes_ <= 1) return {Verdict::Decline, "the first scene change after launch"};
  if (Menu(before_)) return {Verdict::Decline, Why("on the way into play (from %s)", before_.c_str())};
  if (std::string_view why = TooSoon(playTime); !why.empty()) return {Verdict::Decline, why};
  if (fingerDown) return {Verdict::Wait, "a finger is down"};
  if (playTime - sceneStart_ < kSceneSettleSeconds) return {Verdict::Wait, "the scene has only just begun"};
  return {};
}

AdPacing::Answer AdPacing::AppOpen(double playTime, bool fingerDown, bool childDirected) const {
  if (platform::BannersOnly()) return {Verdict::Decline, "a grown-up chose fewer ads (banners only)"};
  if (!families()) return {};
  if (childDirected) return {Verdict::Decline, "a child-directed game shows no app-open ad"};
  if (awayFor_ < kAppOpenAwaySeconds)
    return {Verdict::Decline, Why("only %.1f s in the background (at least %.1f s)", awayFor_, kAppOpenAwaySeconds)};
  if (insideLevel_) return {Verdict::Decline, Why("inside a level (%s)", scene_.c_str())};
  if (std::string_view why = TooSoon(playTime); !why.empty()) return {Verdict::Decline, why};
  // Declined where Interstitial would wait, because OnAppStateChanged asks just once per return.
  if (fingerDown) return {Verdict::Decline, "a finger is down"};
  if (playTime - sceneStart_ < kSceneSettleSeconds) return {Verdict::Decline, "the scene has only just begun"};
  return {};
}

}  // namespace game
