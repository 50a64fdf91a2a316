// Steady play takes no heap memory. Each real scene is played by the
// built-in player through the game's own start-up and main loop, headless on
// the fixed clock. After its first second, every frame in which nothing
// happened but the play going on (the scene did not change, no finger came
// down or lifted, nothing was written to the debug log or saved, nothing
// was built, the player did not begin a new move) must allocate nothing in
// its update and in a draw-list build. Frames with those events may
// allocate (a popup opening, a banner loading, the areas of a washing step
// being made, a finished level saved); animation, tweens, hints, dragging
// and the bars filling may not.
//
// The count is of operator new on this thread only, switched on around the
// measured work. Under the address sanitizer, which brings its own operator
// new, the check is skipped.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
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
}  // namespace

#if RR_COUNT_ALLOCATIONS
#include "../../bench/counting_new.h"
void CountAllocation() {
  if (t_counting) ++t_allocations;
}
#endif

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
};

std::string Name(const SceneCase& c) {
  std::string n = c.scene;
  if (c.level > 0) n += " --level " + std::to_string(c.level);
  if (c.washing) n += " --washing";
  if (!c.played) n += " unplayed";
  return n;
}

// What one scene's play came to.
struct Play {
  int quiet = 0;                  // frames measured
  std::vector<std::string> loud;  // "frame N: K allocations" for those that allocated
  std::string left;               // the scene the player went on to
  int status = -1;
};

constexpr int kWarmUp = 60;         // the scene's first second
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
  rr::Options opt;
  std::string error;
  if (!rr::ParseOptions(args, opt, error, hooks.flags)) {
    out.left = "bad options: " + error;
    return out;
  }

  int frame = 0;
  bool inScene = false;
  size_t logLines = 0;
  uint64_t touches = 0, steps = 0, additions = 0, writes = 0;
  bool held = false;
  rr::DrawList list;
  auto playerSteps = [] { return rr::Player::instance ? rr::Player::instance->stepsQueued() : 0; };
  opt.probe = [&](rr::FrameStage s) {
    rr::World& w = rr::World::Get();
    if (s == rr::FrameStage::Update) {
      inScene = w.activeSceneName() == c.scene;
      logLines = rr::App::logLines.size();
      touches = rr::Input::touchCount();
      held = rr::Input::held();
      steps = playerSteps();
      additions = rr::GameObject::additions();
      writes = rr::Settings::writes();
      t_allocations = 0;
      t_counting = true;
      return;
    }
    if (s != rr::FrameStage::Done) return;
    list.Build();  // the draw list the window would draw from
    t_counting = false;
    long made = t_allocations;
    bool stillIn = w.activeSceneName() == c.scene;
    bool quiet = inScene && stillIn && frame >= kWarmUp && rr::App::logLines.size() == logLines &&
                 rr::Input::touchCount() == touches && rr::Input::held() == held && playerSteps() == steps &&
                 rr::GameObject::additions() == additions && rr::Settings::writes() == writes;
    if (quiet) {
      ++out.quiet;
      if (made > 0 && out.loud.size() < 12)
        out.loud.push_back("frame " + std::to_string(frame) + ": " + std::to_string(made) + " allocations");
    }
    if (inScene && !stillIn) {
      out.left = w.activeSceneName();
      rr::App::Quit();
    }
    if (++frame >= frames) rr::App::Quit();
  };

  game::GameManager::Instance().Reset();
  game::AdsManager::ResetClassState();
  game::LoadingMenuScene::sceneName.clear();
  rr::App::keepLog = true;
  rr::App::logLines.clear();
  rr::App::quitRequested = false;
  out.status = rr::Run(opt, hooks, nullptr);
  t_counting = false;
  rr::App::keepLog = false;
  rr::App::logLines.clear();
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
  Play p = PlayScene(c);
  EXPECT_EQ(p.status, 0) << Name(c);
  // Enough of the scene played for the check to mean something.
  EXPECT_GT(p.quiet, 120) << Name(c) << ": only " << p.quiet << " quiet frames";
  std::string loud;
  for (auto& l : p.loud) loud += "\n  " + l;
  EXPECT_TRUE(p.loud.empty()) << Name(c) << " allocated in frames where only play went on:" << loud;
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
};

INSTANTIATE_TEST_SUITE_P(RealScenes, SteadyFrames, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return rrtest::CaseName(Name(info.param)); });

}  // namespace
