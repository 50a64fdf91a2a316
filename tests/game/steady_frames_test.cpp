// Play takes no heap memory. Each real scene is played by the built-in
// player through the game's own start-up and main loop, headless on the fixed
// clock; its taps and drags, and a child's tap on the settings button, come
// as pointer events at screen positions. After the scene's first second every
// frame counts, its update and a draw-list build: taps, drags and drops,
// popups opening and closing, banners loading and swapping, a test ad shown
// and closed, debug and ad-event lines, sounds started, hints, tweens, the
// bars filling. Left out are only the frame in which the scene changes, a
// frame that saves to the settings store (a write to disk, which makes its
// own records), a frame in which the ad network is asked for an ad or
// answers with one (its request, and the new ad object it hands over: the
// ad SDK's work, as a file's is SQLite's), the ad service's start, once a
// launch (the network set up, its banners made and first loaded: measuring
// begins kAdsSettle frames after it came up, or at kAdsWait when it waits
// for consent), and what the built-in player's own code takes (its scripts
// work out where to press next: that is the player's work, not the game's).
//
// The count is of operator new on this thread only, switched on around the
// measured work. Under the address sanitizer, which brings its own operator
// new, the check is skipped. RR_STEADY_TRACE=N prints the call stacks of the
// first N allocations counted (resolve them with addr2line -e rr_tests).
#include <gtest/gtest.h>

#include <execinfo.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "platform/SimulatedAdNetwork.h"
#include "engine/app.h"
#include "engine/input.h"
#include "engine/player.h"
#include "engine/render.h"
#include "engine/store.h"
#include "engine/runner.h"
#include "engine/world.h"
#include "shell/GameManager.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "support.h"

#if defined(__SANITIZE_ADDRESS__)
#define RR_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RR_COUNT_ALLOCATIONS 0
#else
#define RR_COUNT_ALLOCATIONS 1
#endif
#else
#define RR_COUNT_ALLOCATIONS 1
#endif

namespace {
thread_local bool t_counting = false;
thread_local long t_allocations = 0;
int g_traceLeft = 0;
}  // namespace

// The call stacks of this frame's allocations, printed once the frame
// turns out to be one that is measured.
struct Stack {
  int depth;
  void* pc[24];
};
Stack g_stacks[64];
int g_stackCount = 0;

#if RR_COUNT_ALLOCATIONS
#include "../../bench/counting_new.h"
void CountAllocation() {
  if (!t_counting || rr::Player::Working()) return;
  ++t_allocations;
  if (g_traceLeft > 0 && g_stackCount < 64) {
    t_counting = false;
    Stack& st = g_stacks[g_stackCount++];
    st.depth = backtrace(st.pc, 24);
    t_counting = true;
  }
}
#endif

void PrintStacks(int frame) {
  for (int i = 0; i < g_stackCount && g_traceLeft > 0; ++i, --g_traceLeft) {
    std::fprintf(stderr, "---- allocation in frame %d\n", frame);
    backtrace_symbols_fd(g_stacks[i].pc, g_stacks[i].depth, 2);
  }
}

namespace {

struct SceneCase {
  const char* scene;
  int level;  // -1: none
  bool washing;
  // The built-in player plays it (until it moves on, or for at most
  // kMostFrames); a scene it would leave at once is watched unplayed
  // instead, as a child who only looks, for this many seconds. (Level
  // selection is watched: its play script works out which card to press
  // in a frame of its own, and that is the player's work, not the game's.)
  bool played;
  int seconds = 0;
  // "spec": the ad service shows an interstitial whenever a step asks, so
  // its pause cover and test ad come up (and the player closes them) in play.
  const char* pacing = nullptr;
  // The loading scene that the player's play leads to is measured too (its
  // bar, the interstitial it asks for, the banners it swaps).
  bool onward = false;
};

// Where a child taps for the settings popup, in the scenes that have one.
const char* const kSettingsButtons[] = {"Canvas/SettingsBtn", "Canvas/SettingsButton"};
constexpr int kSettingsAt = 4 * 60;  // the child taps it after four seconds in the scene
constexpr int64_t kChildFinger = 5;  // a finger of the child's own, beside the player's

std::string Name(const SceneCase& c) {
  std::string n = c.scene;
  if (c.level > 0) n += " --level " + std::to_string(c.level);
  if (c.washing) n += " --washing";
  if (c.pacing) n += std::string(" --ad-pacing ") + c.pacing;
  if (!c.played) n += " unplayed";
  if (c.onward) n += " onward";
  return n;
}

// What one scene's play came to.
struct Play {
  int measured = 0;               // frames measured
  int events = 0;                 // of them, frames with a finger down or up, a log line or a pause
  bool settingsTapped = false;
  bool covered = false;           // the game stood still under an ad's cover
  std::vector<std::string> loud;  // "frame N (what happened): K allocations" for those that allocated
  std::vector<std::string> scenes;  // the scenes measured, in order
  int status = -1;
};

constexpr int kWarmUp = 60;            // a scene's first second
constexpr int kAdsSettle = 120;        // frames from the ad service's start to its first banners shown
constexpr int kAdsWait = 150;          // an ad service not up by then waits for consent
constexpr int kMostFrames = 180 * 60;  // a scene not done by then is cut off

Play PlayScene(const SceneCase& c) {
  Play out;
  std::string data = rrtest::TempDir("steady");
  rr::GameHooks hooks = game::Hooks();
  int frames = c.played ? kMostFrames : c.seconds * 60;
  std::vector<std::string> args = {"--headless", "--scene", c.scene, "--data-dir", data,
                                   "--seconds", std::to_string(frames / 60 + 30)};
  if (c.played) args.push_back("--autoplay");
  // The consent scene stays only while its form waits for a grown-up.
  if (c.scene == std::string("0.ConsentScene")) args.insert(args.end(), {"--consent", "required"});
  if (c.level > 0) {
    args.push_back("--level");
    args.push_back(std::to_string(c.level));
  }
  if (c.washing) args.push_back("--washing");
  if (c.pacing) args.insert(args.end(), {"--ad-pacing", c.pacing});
  rr::Options opt;
  std::string error;
  if (!rr::ParseOptions(args, opt, error, hooks.flags)) {
    out.scenes.push_back("bad options: " + error);
    return out;
  }

  int frame = 0, sceneFrame = 0, adsUp = 0;
  std::string measuring = c.scene;  // the scene measured now
  bool inScene = false, wasPaused = false, tapping = false;
  uint64_t touches = 0, writes = 0;
  size_t adAsks = 0;  // the ad network's requests and answers so far
  auto adsAsked = [] {
    auto* net = dynamic_cast<platform::SimulatedAdNetwork*>(&platform::AdNetwork::Get());
    return net ? net->requests().size() + size_t(net->loadsAnswered()) : 0;
  };
  int held = 0;
  size_t logs = 0;
  rr::Vec2 tapAt;
  rr::DrawList list;
  rr::App::onLine = [&logs](std::string_view) { ++logs; };
  opt.probe = [&](rr::FrameStage s) {
    rr::World& w = rr::World::Get();
    if (s == rr::FrameStage::Update) {
      inScene = w.activeSceneName() == measuring;
      // The child's tap on the settings button: down now, up a few frames on.
      if (inScene && sceneFrame == kSettingsAt && !out.settingsTapped)
        for (const char* path : kSettingsButtons)
          if (rr::GameObject* b = w.Find(path); b && rr::Input::Reachable(b) && rr::Input::ScreenPointOf(b, tapAt)) {
            rr::Input::Push({rr::PointerInput::Type::Down, tapAt, kChildFinger});
            out.settingsTapped = tapping = true;
            break;
          }
      if (tapping && sceneFrame == kSettingsAt + 4) {
        rr::Input::Push({rr::PointerInput::Type::Up, tapAt, kChildFinger});
        tapping = false;
      }
      touches = rr::Input::touchCount();
      held = rr::Input::fingersDown();
      writes = rr::Settings::writes();
      adAsks = adsAsked();
      wasPaused = w.paused();
      game::AdsManager* ads = game::AdsManager::Instance;
      adsUp = ads && ads->initialized() ? adsUp + 1 : 0;
      logs = 0;
      t_allocations = 0;
      g_stackCount = 0;
      t_counting = true;
      return;
    }
    if (s != rr::FrameStage::Done) return;
    list.Build();  // the draw list the window would draw from
    t_counting = false;
    long made = t_allocations;
    bool stillIn = w.activeSceneName() == measuring;
    bool adsSettled = adsUp > kAdsSettle || (adsUp == 0 && sceneFrame >= kAdsWait);
    if (inScene && stillIn && sceneFrame >= kWarmUp && adsSettled && rr::Settings::writes() == writes &&
        adsAsked() == adAsks) {
      ++out.measured;
      std::string what;
      auto note = [&what](const char* e) { what += what.empty() ? e : std::string(", ") + e; };
      if (rr::Input::touchCount() != touches) note("a finger down");
      if (rr::Input::fingersDown() < held) note("a finger up");
      if (logs > 0) note("a log line");
      if (w.paused() || wasPaused) note("under a cover");
      if (!what.empty()) ++out.events;
      if (made > 0) PrintStacks(frame);
      out.covered = out.covered || w.paused();
      if (made > 0 && out.loud.size() < 12)
        out.loud.push_back("frame " + std::to_string(frame) + " of " + measuring + (what.empty() ? "" : " (" + what + ")") +
                           ": " + std::to_string(made) + " allocations");
    }
    if (inScene) {
      if (out.scenes.empty() || out.scenes.back() != measuring) out.scenes.push_back(measuring);
      ++sceneFrame;
    }
    if (inScene && !stillIn) {
      // On into the loading scene, if asked; anywhere else the play ends.
      if (c.onward && measuring == c.scene && w.activeSceneName() == "LoadingMenu") {
        measuring = "LoadingMenu";
        sceneFrame = 0;
      } else {
        out.scenes.push_back(w.activeSceneName());
        rr::App::Quit();
      }
    }
    if (++frame >= frames) rr::App::Quit();
  };

  game::GameManager::Instance().Reset();
  game::AdsManager::ResetClassState();
  game::LoadingMenuScene::sceneName.clear();
  rr::App::keepLog = false;
  rr::App::quitRequested = false;
  out.status = rr::Run(opt, hooks, nullptr);
  t_counting = false;
  rr::App::onLine = nullptr;
  rr::App::quitRequested = false;
  game::GameManager::Instance().Reset();
  game::LoadingMenuScene::sceneName.clear();
  std::filesystem::remove_all(data);
  return out;
}

void PrintTo(const SceneCase& c, std::ostream* os) { *os << Name(c); }

class SteadyFrames : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SteadyFrames, AllocateNothing) {
  if (!RR_COUNT_ALLOCATIONS) GTEST_SKIP() << "the address sanitizer brings its own operator new";
  const SceneCase& c = GetParam();
  if (const char* t = std::getenv("RR_STEADY_TRACE")) g_traceLeft = std::atoi(t);
  Play p = PlayScene(c);
  EXPECT_EQ(p.status, 0) << Name(c);
  std::string scenes;
  for (auto& s : p.scenes) scenes += " " + s;
  // Enough of the scene played for the check to mean something, events included.
  EXPECT_GT(p.measured, 120) << Name(c) << ": only " << p.measured << " frames measured";
  // Every level scene is played with taps and drags, and has a settings
  // button that the child's tap reached.
  if (c.level > 0) {
    EXPECT_GT(p.events, 4) << Name(c) << ": only " << p.events << " frames with events";
    EXPECT_TRUE(p.settingsTapped) << Name(c) << ": the settings button was not there to tap";
  }
  if (c.pacing) {
    EXPECT_TRUE(p.covered) << Name(c) << ": no full-screen ad came up";
  }
  if (c.onward) {
    EXPECT_GE(p.scenes.size(), 2u) << Name(c) << ": went through" << scenes;
  }
  std::string loud;
  for (auto& l : p.loud) loud += "\n  " + l;
  EXPECT_TRUE(p.loud.empty()) << Name(c) << " allocated in play:" << loud;
}

const SceneCase kScenes[] = {
    {"0.ConsentScene", -1, false, false, 20},
    {"1.SplashScene", -1, false, true},
    {"2.MainMenuScene", -1, false, false, 20},
    {"4.LevelSelection", -1, false, false, 20},
    {"5.AmbulanceWorkingScene", 1, false, true},
    {"5.AmbulanceWorkingScene", 1, true, true},
    {"6.PetrolPumpScene", 1, false, true},
    {"Level1", 1, false, true},
    {"Level2", 2, false, true},
    {"Level3", 3, false, true},
    {"Level4", 4, false, true},
    {"Level5", 5, false, true},
    {"8.Level1ClinicsScene", 1, false, true},
    {"10.Level2ClinicsScene", 2, false, true},
    {"12.Level3ClinicsScene", 3, false, true},
    {"14.Level4ClinicsScene", 4, false, true},
    {"16.Level5ClinicsScene", 5, false, true},
    // Full-screen ads in play, and the loading scene after it.
    {"Level4", 4, false, true, 0, "spec", true},
    {"10.Level2ClinicsScene", 2, false, true, 0, "spec", true},
};

INSTANTIATE_TEST_SUITE_P(RealScenes, SteadyFrames, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return rrtest::CaseName(Name(info.param)); });

}  // namespace
