// The kept frame shows what a full drawing would. Real scenes are played by
// the built-in player through the game's own start-up and main loop,
// headless on the fixed clock; every frame is drawn by a renderer that
// keeps its frame and draws only the regions that changed, and every few
// frames a second renderer draws the same draw list in full. The two
// pictures must agree within 2 of 255 in every channel of every pixel.
//
// The suite draws with SDL's software renderer. RR_KEPT_FRAMES_GL=1, with
// a display (xvfb-run), draws both into windows of the GPU's renderer
// instead, where pictures are also drawn in parts (what later opaque
// layers hide is cut away) and frames that change much go straight to the
// screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "engine/app.h"
#include "engine/render.h"
#include "engine/runner.h"
#include "engine/screen.h"
#include "engine/sdl_backend.h"
#include "engine/world.h"
#include "shell/GameManager.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "support.h"

namespace {

struct SceneCase {
  const char* scene;
  int level;
  bool washing;
  bool played;  // the built-in player plays it (else it is only watched)
  int refitAt = 0;  // at this frame the canvas gets another fit (a narrower screen's), the window its size
  bool slides = false;  // its scenery slides in: drawn once and moved as one picture
};

std::string Name(const SceneCase& c) {
  std::string n = c.scene;
  if (c.level > 0) n += " --level " + std::to_string(c.level);
  if (c.washing) n += " --washing";
  return n;
}

constexpr int kW = 960, kH = 540;   // half the reference size: the same layout, art drawn at its own size
constexpr int kEvery = 10;         // frames between comparisons
constexpr int kMostFrames = 20 * 60;  // a scene not done by then is cut off

struct Result {
  int compared = 0, frames = 0, idle = 0, partial = 0;
  int bakesBefore = 0, bakesAfter = 0;  // bases made before and after the new fit
  int slides = 0;                       // pictures made of what slides together
  std::vector<std::string> differ;  // "frame N: K pixels, worst D"
  int status = -1;
};

Result Play(const SceneCase& c) {
  Result out;
  std::string data = rrtest::TempDir("kept");
  rr::GameHooks hooks = game::Hooks();
  std::vector<std::string> args = {"--headless", "--scene", c.scene, "--data-dir", data,
                                   "--seconds", std::to_string(kMostFrames / 60)};
  if (c.played) args.push_back("--autoplay");
  if (c.level > 0) {
    args.push_back("--level");
    args.push_back(std::to_string(c.level));
  }
  if (c.washing) args.push_back("--washing");
  rr::Options opt;
  std::string error;
  if (!rr::ParseOptions(args, opt, error, hooks.flags)) {
    out.differ.push_back("bad options: " + error);
    return out;
  }
  std::unique_ptr<rr::SdlRenderer> kept, full;
  SDL_Window* windows[2] = {nullptr, nullptr};
  const bool gl = std::getenv("RR_KEPT_FRAMES_GL") && std::getenv("DISPLAY");
  rr::DrawList list;
  std::vector<uint32_t> a, b;
  int frame = 0;
  bool wasIn = false;
  opt.probe = [&](rr::FrameStage s) {
    rr::World& w = rr::World::Get();
    if (s == rr::FrameStage::Update && !kept) {
      rr::Screen::Resize(kW, kH);
      if (gl && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        for (SDL_Window*& win : windows) win = SDL_CreateWindow("kept frames", 0, 0, kW, kH, 0);
      kept = std::make_unique<rr::SdlRenderer>(windows[0], kW, kH);
      kept->KeepFrames(true);
      full = std::make_unique<rr::SdlRenderer>(windows[1], kW, kH);
      full->KeepFrames(false);
    }
    if (s != rr::FrameStage::Done) return;
    bool in = w.activeSceneName() == c.scene;
    if (wasIn && !in) {
      rr::App::Quit();  // the player went on to the next scene
      return;
    }
    wasIn = wasIn || in;
    if (!in) return;
    if (c.refitAt > 0 && frame == c.refitAt) rr::Screen::Resize(kW * 3 / 4, kH);
    list.Build();
    kept->Draw(list);
    const rr::RenderStats& st = rr::SdlRenderer::stats;
    (c.refitAt > 0 && frame >= c.refitAt ? out.bakesAfter : out.bakesBefore) += st.bakes;
    out.slides += st.slides;
    ++out.frames;
    if (!st.presented) ++out.idle;
    else if (st.redrawn < double(kW) * kH) ++out.partial;
    // What the screen shows now goes out after the comparison.
    struct Shown {
      rr::SdlRenderer* r;
      ~Shown() { r->Present(); }
    } shown{kept.get()};
    if (++frame % kEvery) return;
    full->Draw(list);
    int aw = 0, ah = 0, bw = 0, bh = 0;
    ASSERT_TRUE(kept->ReadFrame(a, aw, ah));
    ASSERT_TRUE(full->ReadFrame(b, bw, bh));
    ASSERT_EQ(a.size(), b.size());
    ++out.compared;
    int bad = 0, worst = 0;
    rr::PixelRect box{aw, ah, 0, 0};  // where they differ
    for (size_t i = 0; i < a.size(); ++i) {
      int d = 0;
      for (int sh = 0; sh < 24; sh += 8) d = std::max(d, std::abs(int((a[i] >> sh) & 255) - int((b[i] >> sh) & 255)));
      worst = std::max(worst, d);
      if (d <= 2) continue;
      ++bad;
      int x = int(i % size_t(aw)), y = int(i / size_t(aw));
      box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
    }
    if (bad > 0 && out.differ.size() < 8) {
      out.differ.push_back("frame " + std::to_string(frame) + ": " + std::to_string(bad) + " pixels, worst " +
                           std::to_string(worst) + ", within x " + std::to_string(box.x0) + ".." +
                           std::to_string(box.x1) + " y " + std::to_string(box.y0) + ".." + std::to_string(box.y1));
      // RR_KEPT_FRAMES_DIR=DIR keeps the first pair of pictures that differ.
      if (const char* dir = std::getenv("RR_KEPT_FRAMES_DIR"); dir && out.differ.size() == 1) {
        kept->SavePng(std::string(dir) + "/kept.png");
        full->SavePng(std::string(dir) + "/full.png");
      }
    }
  };
  game::GameManager::Instance().Reset();
  game::AdsManager::ResetClassState();
  game::LoadingMenuScene::sceneName.clear();
  rr::App::quitRequested = false;
  out.status = rr::Run(opt, hooks, nullptr);
  kept.reset();
  full.reset();
  for (SDL_Window* win : windows)
    if (win) SDL_DestroyWindow(win);
  if (windows[0]) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  rr::App::quitRequested = false;
  game::GameManager::Instance().Reset();
  game::LoadingMenuScene::sceneName.clear();
  rr::Screen::Resize(1920, 1080);
  std::filesystem::remove_all(data);
  return out;
}

class KeptFrames : public ::testing::TestWithParam<SceneCase> {};

TEST_P(KeptFrames, ShowWhatAFullDrawingShows) {
  const SceneCase& c = GetParam();
  Result r = Play(c);
  EXPECT_EQ(r.status, 0) << Name(c);
  EXPECT_GE(r.compared, 30) << Name(c) << ": too little of the scene was played";
  std::string differ;
  for (auto& l : r.differ) differ += "\n  " + l;
  EXPECT_TRUE(r.differ.empty()) << Name(c) << ": the kept frame differs from a full drawing" << differ;
  // What held still was drawn once into a base, and drawn again after the new fit.
  if (c.refitAt > 0) {
    EXPECT_GT(r.bakesBefore, 0) << Name(c) << ": nothing was drawn once into a base";
    EXPECT_GT(r.bakesAfter, 0) << Name(c) << ": no new base after the new fit";
  }
  if (c.slides) {
    EXPECT_GT(r.slides, 0) << Name(c) << ": what slides together was never drawn as one picture";
  }
  // And it was worth keeping: most frames drew less than the whole screen.
  // (The GPU's renderer draws a frame whole, straight to the screen, where
  // that costs less than the regions and the copy of the kept frame.)
  if (!std::getenv("RR_KEPT_FRAMES_GL")) {
    EXPECT_GT(r.partial + r.idle, r.frames / 2) << Name(c) << ": " << r.partial << " partial and " << r.idle
                                                << " idle frames of " << r.frames;
  }
}

const SceneCase kScenes[] = {
    {"2.MainMenuScene", -1, false, false},
    {"5.AmbulanceWorkingScene", 1, true, true, 300},
    {"6.PetrolPumpScene", 1, false, true, 0, true},
    {"Level1", 1, false, true},
    {"14.Level4ClinicsScene", 4, false, true},
};

INSTANTIATE_TEST_SUITE_P(RealScenes, KeptFrames, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return rrtest::CaseName(Name(info.param)); });

}  // namespace
