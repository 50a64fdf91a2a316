// rr_bench: the engine under a stress scene, frame by frame.
//
// The scene (bench/stress.json): 1,000 stars (64 x 64, 40 columns, 48 apart across and 40 down), each with a
// preset tween to (+200, +50) and back, out-quad, 1.0 + (i mod 7) x 0.1 s a
// way, for ever; 200 trigger areas (50 x 50, 20 columns, 96 across and 108
// down), each nudged along x by sin(0.05 x frame + k) x 6 at every physics
// step, counting the contact entries. 60 frames a second, physics at 50 steps
// a second; 120 warm-up frames, then 3,000 measured ones.
//
// Prints the mean cost per frame of the update (input, physics, behaviours,
// routines, tweens), of the draw-list build and of the software rasterisation
// of a 1920 x 1080 frame, the allocations per frame in each, the contact
// entries and the peak memory.  Usage: rr_bench [frames] [--no-raster]
// With --scene NAME it measures a real scene in a window instead (scene_bench.cpp).
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <new>
#include <string>

#include "engine/assets.h"
#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/loader.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/runner.h"
#include "engine/sdl_backend.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "counting_new.h"
#include "scene_bench.h"

// ------------------------------------------------------------ counting allocations
namespace {
std::atomic<long> g_allocs{0};
}
long BenchAllocations() { return g_allocs.load(std::memory_order_relaxed); }
void CountAllocation() {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (g_traceAllocs) TraceAllocation();
}

namespace {

using Clock = std::chrono::steady_clock;

// One trigger area of the stress scene: nudged every physics step.
class BenchMover : public rr::Behaviour {
 public:
  static inline long entries = 0;
  void Describe(rr::Fields& f) override { f.value("K", K); }
  void FixedUpdate() override {
    rr::Vec3 p = gameObject()->localPosition();
    p.x += std::sin(0.05f * float(rr::Time::frameCount) + float(K)) * 6.f;
    gameObject()->setLocalPosition(p);
  }
  void OnTriggerEnter2D(rr::BoxTrigger*) override { ++entries; }

 private:
  int K = 0;
};

// The stress scene, read from its file next to this source.
std::string StressScene(std::string& path) {
  path = RR_BENCH_SCENE;
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--scene") return SceneBench(argc, argv);
  int frames = 3000;
  bool raster = true;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--no-raster") raster = false;
    else frames = std::max(1, std::atoi(argv[i]));
  }
  const int warmup = 120;
  std::string data = (std::filesystem::temp_directory_path() / ("rr-bench-" + std::to_string(::getpid()))).string();
  rr::InitHeadless(data);
  rr::Assets::Locate(nullptr);
  rr::Registry::Add<BenchMover>("BenchMover");
  std::string path;
  std::string text = StressScene(path);
  if (text.empty()) {
    std::fprintf(stderr, "rr_bench: cannot read the stress scene %s\n", path.c_str());
    return 2;
  }
  rr::World& w = rr::World::Get();
  w.sceneFactory = [&](const std::string&) { return rr::SceneLoader::LoadText(text, path); };
  try {
    w.LoadSceneNow("Stress");
  } catch (const rr::SceneError& e) {
    std::fprintf(stderr, "rr_bench: %s\n", e.what());
    return 2;
  }
  rr::DrawList list;
  rr::SdlRenderer renderer(nullptr, 1920, 1080);
  if (raster && !renderer.ok()) std::fprintf(stderr, "rr_bench: no software renderer; rasterisation not measured\n");
  raster = raster && renderer.ok();

  Clock::duration tUpdate{}, tBuild{}, tRaster{};
  long aUpdate = 0, aBuild = 0, aRaster = 0;
  long contactsBefore = 0, moverBefore = 0;
  for (int f = 0; f < warmup + frames; ++f) {
    bool measured = f >= warmup;
    if (f == warmup) {
      contactsBefore = rr::Physics::ContactEntries();
      moverBefore = BenchMover::entries;
    }
    long a0 = g_allocs.load();
    auto t0 = Clock::now();
    w.Frame(1.f / 60.f);
    auto t1 = Clock::now();
    long a1 = g_allocs.load();
    list.Build();
    auto t2 = Clock::now();
    long a2 = g_allocs.load();
    if (raster) renderer.Draw(list);
    auto t3 = Clock::now();
    long a3 = g_allocs.load();
    if (measured) {
      tUpdate += t1 - t0;
      tBuild += t2 - t1;
      tRaster += t3 - t2;
      aUpdate += a1 - a0;
      aBuild += a2 - a1;
      aRaster += a3 - a2;
    }
  }
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("rr_bench: %d frames after %d warm-up, %zu draw commands, %d tweens, %zu trigger areas\n", frames, warmup,
              list.cmds.size(), rr::Tweens::ActiveCount(), rr::Physics::TriggerCount());
  std::printf("update            %8.4f ms/frame  %8.2f allocations/frame  (goal 0.25 ms, 0 allocations)\n",
              Ms(tUpdate) / frames, double(aUpdate) / frames);
  std::printf("draw-list build   %8.4f ms/frame  %8.2f allocations/frame  (goal 0.25 ms, 0 allocations)\n",
              Ms(tBuild) / frames, double(aBuild) / frames);
  if (raster)
    std::printf("rasterise 1920x1080 %6.4f ms/frame  %8.2f allocations/frame  (software renderer)\n", Ms(tRaster) / frames,
                double(aRaster) / frames);
  std::printf("contact entries   %ld (%ld told to behaviours)\n", rr::Physics::ContactEntries() - contactsBefore,
              BenchMover::entries - moverBefore);
  std::printf("peak memory       %.1f MB\n", double(ru.ru_maxrss) / 1024.0);
  // The same play gives the same picture: a sum over the last frame's draw list.
  double sum = 0;
  for (const auto& d : list.cmds) sum += d.m.tx + d.m.ty * 3 + d.m.a + d.color.a;
  for (size_t k = 0; k < 200; ++k)
    if (auto* o = w.Find("Canvas/Area" + std::to_string(k))) sum += o->localPosition().x * 7;
  std::printf("state checksum    %.3f\n", sum);
  rr::ShutdownHeadless();
  std::filesystem::remove_all(data);
  return 0;
}
