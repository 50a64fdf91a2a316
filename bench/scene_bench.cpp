// rr_bench --scene NAME: a real scene in a real window, frame by frame.
//
// The game runs as it does for a player (the same start-up, renderer and
// window) with the built-in player playing the scene, except that every frame
// counts 1/60 s and nothing waits between frames. After the warm-up frames,
// each frame spent in the scene is measured until the count is reached or
// the player leaves the scene. Beside it, in a child process, a bare SDL window
// of the same size only clears and presents, so the two read side by side:
//
//   CPU per frame (all threads of the process: the driver's too), draw calls
//   and pixels filled per frame (in screens), allocations per frame on the
//   game side (update and draw list) and in the renderer, peak memory, and
//   the time from start-up to the first frame on screen. Frames with
//   nothing new on screen are counted apart, their CPU split into what the
//   scene itself did then (its update and draw list: a step, the ad service
//   starting) and what the frame cost (renderer, loop, driver), which is
//   what keeping frames saves.
//
// Usage: xvfb-run -s "-screen 0 1920x1080x24" build/rr_bench --scene NAME
//          [--level N] [--washing] [--frames N] [--warmup N] [--size WxH] [--no-player]
//          [--until SCENE] [--first-run]
// --first-run: every start as the very first (no store; the game's own first
// scene, the consent form asked for): --scene 0.ConsentScene --first-run.
// --until SCENE plays on through the scenes that follow until SCENE starts
// (a whole level: --scene 5.AmbulanceWorkingScene --level 1 --until
// 4.LevelSelection) and prints the memory of each scene on the way: its
// peak (loading included) and what is left when it ends.
// RR_BENCH_TRACE=N prints where the first N game-side allocations of the
// measured frames come from. RR_BENCH_MAPS=1 (with --until) prints where
// the resident memory lies at each scene's end and in the bare windows.
#include "scene_bench.h"

#include <SDL.h>
#include <execinfo.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/runner.h"
#include "engine/sdl_backend.h"
#include "engine/world.h"
#include "shell/GameSetup.h"

namespace {

int g_traceLeft = 0;

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
double PeakMiB() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return double(ru.ru_maxrss) / 1024.0;
}

// This process's resident memory now and its high-water mark since the
// last ResetPeak (Linux's VmRSS and VmHWM), in MiB; 0 where not known.
double StatusMiB(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::atof(line.c_str() + n + 1) / 1024.0;
  return 0;
}
// RR_BENCH_MAPS=1 (with --until): where the resident memory lies at each
// scene's end, from /proc/self/smaps: the GL driver's compiler (libLLVM)
// and the other files mapped, the main heap, anonymous mappings (big
// blocks: pictures, textures, the threads' heaps), and what malloc holds.
void PrintMaps(const char* scene) {
  std::ifstream in("/proc/self/smaps");
  std::string line, name;
  double llvm = 0, files = 0, heap = 0, anon = 0, shm = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17) {
      size_t at = 0;
      for (int field = 0; field < 5 && at != std::string::npos; ++field) at = line.find(' ', line.find_first_not_of(' ', at));
      name = at == std::string::npos ? "" : line.substr(std::min(line.size(), line.find_first_not_of(' ', at)));
    } else if (line.compare(0, 4, "Rss:") == 0) {
      double kb = std::atof(line.c_str() + 4);
      if (name.find("libLLVM") != std::string::npos) llvm += kb;
      else if (name == "[heap]") heap += kb;
      else if (name.find("SYSV") != std::string::npos || name.find("/dev/shm") != std::string::npos) shm += kb;
      else if (name.empty() || name[0] == '[') anon += kb;
      else files += kb;
    }
  }
  struct mallinfo2 mi = mallinfo2();
  std::fprintf(stderr,
               "maps %-24s llvm %6.1f files %6.1f heap %6.1f anon %6.1f shm %5.1f | malloc in use %6.1f free %6.1f mmapped %6.1f "
               "(%zu blocks)\n",
               scene, llvm / 1024, files / 1024, heap / 1024, anon / 1024, shm / 1024, double(mi.uordblks) / 1048576.0,
               double(mi.fordblks) / 1048576.0, double(mi.hblkhd) / 1048576.0, mi.hblks);
}

// The high-water mark starts again from what is resident now.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// One scene of a run through several (--until): its peak, loading
// included, and what was resident when the next one began.
struct SceneMemory {
  char name[40] = {};
  double peakMiB = 0, endMiB = 0;
  int frames = 0;
};
constexpr int kMostScenes = 24;
constexpr int kMostThrough = 30 * 60 * 60;  // a run through scenes stops after 30 min of game time

struct Figures {
  int frames = 0;
  double cpuMs = 0, cpuGame = 0, cpuDraw = 0, cpuPresent = 0, wallMs = 0, drawCalls = 0, screens = 0, gameAllocs = 0, renderAllocs = 0, uploads = 0;
  double peakMiB = 0, firstFrameMs = 0;
  int allocFrames = 0;  // frames in which the game side allocated at all
  double redrawn = 0;   // screens drawn again into the kept frame
  int idleFrames = 0;   // frames that drew and presented nothing
  double idleCpuMs = 0; // their CPU, all threads
  double idleGameMs = 0; // of it the game's update and draw list (a scene's step, an ad service starting)
  char renderer[32] = {};
  bool reached = false;  // --until: the scene named started
  int scenes = 0;       // the scenes played on the way, in order
  SceneMemory memory[kMostScenes];
};

void Average(Figures& f) {
  if (f.frames == 0) return;
  double n = f.frames;
  f.cpuMs /= n;
  f.cpuGame /= n;
  f.cpuDraw /= n;
  f.cpuPresent /= n;
  f.wallMs /= n;
  f.drawCalls /= n;
  f.screens /= n;
  f.gameAllocs /= n;
  f.renderAllocs /= n;
  f.uploads /= n;
  f.redrawn /= n;
  if (f.idleFrames > 0) f.idleCpuMs /= f.idleFrames, f.idleGameMs /= f.idleFrames;
}

// A window that only clears and presents, as the floor of what a frame costs;
// with `picture`, it also draws one opaque picture over the whole window the
// cheapest way there is (no blending, one texel to a pixel): the floor of
// any scene with a background.
Figures BareWindow(int w, int h, int warmup, int frames, bool picture = false) {
  Figures f;
  double t0 = WallMs();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return f;
  SDL_Window* win = SDL_CreateWindow("Rescue Ride", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!win) return f;
  SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  if (!r) return f;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(r, &info);
  std::snprintf(f.renderer, sizeof f.renderer, "%s", info.name ? info.name : "?");
  SDL_Texture* tex = nullptr;
  if (picture) {
    int ow = w, oh = h;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    std::vector<Uint32> px(size_t(ow) * size_t(oh));
    for (int y = 0; y < oh; ++y)
      for (int x = 0; x < ow; ++x) px[size_t(y) * size_t(ow) + size_t(x)] = 0xFF000000u | Uint32(x * 255 / ow) << 16 | Uint32(y * 255 / oh) << 8 | 0x60;
    tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, ow, oh);
    if (tex) {
      SDL_UpdateTexture(tex, nullptr, px.data(), ow * 4);
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    }
  }
  for (int i = 0; i < warmup + frames; ++i) {
    double c0 = CpuMs(), w0 = WallMs();
    long a0 = BenchAllocations();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(r, 0x1D, 0x35, 0x57, 255);
    SDL_RenderClear(r);
    if (tex) SDL_RenderCopy(r, tex, nullptr, nullptr);
    SDL_RenderPresent(r);
    if (i == 0) f.firstFrameMs = WallMs() - t0;
    if (i >= warmup) {
      ++f.frames;
      f.cpuMs += CpuMs() - c0;
      f.wallMs += WallMs() - w0;
      f.drawCalls += 1;
      f.screens += 1;
      f.renderAllocs += double(BenchAllocations() - a0);
    }
  }
  if (std::getenv("RR_BENCH_MAPS")) PrintMaps(picture ? "(one picture)" : "(bare window)");
  if (tex) SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(win);
  SDL_Quit();
  f.peakMiB = PeakMiB();
  Average(f);
  return f;
}

struct SceneRun {
  std::string scene;
  int level = -1;
  bool washing = false, player = true;
  int w = 1280, h = 720, warmup = 60, frames = 600;
  int starts = 5;  // start-ups timed for the first frame (each in a process of its own)
  std::string dataDir;  // the game's data folder; empty: a fresh one, removed after
  std::string until;    // play on through the next scenes until this one starts
  bool firstRun = false;  // start as on the first day: the first scene, no store, consent asked
};

Figures PlayScene(const SceneRun& run, const char* argv0, std::string& left) {
  Figures f;
  std::string data = !run.dataDir.empty() ? run.dataDir
                     : (std::filesystem::temp_directory_path() / ("rr-scene-bench-" + std::to_string(::getpid()))).string();
  rr::GameHooks hooks = game::Hooks();
  // A first run starts as a player's first start does: at the game's first
  // scene, with no store yet and the consent form asked for.
  std::vector<std::string> args = {"--data-dir", data, "--seconds",
                                   std::to_string(run.until.empty() ? (run.warmup + run.frames) / 60 + 600 : kMostThrough / 60 + 60)};
  if (run.firstRun) args.insert(args.end(), {"--consent", "required"});
  else args.insert(args.end(), {"--scene", run.scene});
  if (run.player) args.push_back("--autoplay");
  if (run.level > 0) {
    args.push_back("--level");
    args.push_back(std::to_string(run.level));
  }
  if (run.washing) args.push_back("--washing");
  rr::Options opt;
  std::string error;
  if (!rr::ParseOptions(args, opt, error, hooks.flags)) {
    std::fprintf(stderr, "rr_bench: %s\n", error.c_str());
    return f;
  }
  opt.width = run.w;
  opt.height = run.h;
  opt.fixedClock = true;
  // Each scene's memory, from its start (the old scene's objects gone, its
  // pictures not yet) to the next one's.
  const bool through = !run.until.empty();
  auto sceneStarted = [&f, &run](const std::string& name) {
    if (f.scenes == 0) std::snprintf(f.memory[f.scenes++].name, sizeof f.memory[0].name, "(start-up)");
    {
      SceneMemory& m = f.memory[f.scenes - 1];
      m.peakMiB = StatusMiB("VmHWM");
      m.endMiB = StatusMiB("VmRSS");
      if (std::getenv("RR_BENCH_MAPS")) PrintMaps(m.name);
    }
    if (name == run.until) {
      f.reached = true;
      return;
    }
    if (f.scenes < kMostScenes) std::snprintf(f.memory[f.scenes++].name, sizeof f.memory[0].name, "%s", name.c_str());
    ResetPeak();
  };
  if (through) {
    auto before = hooks.beforeStart;
    hooks.beforeStart = [before, sceneStarted](const rr::Options& o) {
      if (before) before(o);
      auto& hooksList = rr::World::Get().onSceneStarted;
      hooksList.insert(hooksList.begin(), sceneStarted);
    };
  }
  int frame = 0;
  bool measuring = false, wasIn = false;
  double c0 = 0, w0 = 0, cs = 0, cGame = 0, cDraw = 0;
  long a0 = 0, frameAllocs = 0;
  double t0 = WallMs();
  opt.probe = [&](rr::FrameStage s) {
    long a = BenchAllocations();
    switch (s) {
      case rr::FrameStage::Update: {
        bool in = rr::World::Get().activeSceneName() == run.scene;
        measuring = in && frame >= run.warmup;
        if (wasIn && !in && left.empty()) left = rr::World::Get().activeSceneName();
        wasIn = wasIn || in;
        c0 = CpuMs();
        w0 = WallMs();
        if (measuring && g_traceLeft > 0 && !std::getenv("RR_BENCH_TRACE_RENDER")) g_traceAllocs = true;
        a0 = a;
        break;
      }
      case rr::FrameStage::Draw:
        cGame = CpuMs() - c0;
        cs = CpuMs();
        g_traceAllocs = measuring && g_traceLeft > 0 && std::getenv("RR_BENCH_TRACE_RENDER");
        if (measuring) f.gameAllocs += double(a - a0);
        frameAllocs += a - a0;
        a0 = a;
        break;
      case rr::FrameStage::Build:
        if (measuring) f.gameAllocs += double(a - a0);
        frameAllocs = a - a0;
        a0 = a;
        break;
      case rr::FrameStage::Present:
        g_traceAllocs = false;
        cDraw = CpuMs() - cs;
        cs = CpuMs();
        break;
      case rr::FrameStage::Done: {
        g_traceAllocs = false;
        if (frame == 0) f.firstFrameMs = WallMs() - t0;
        ++frame;
        if (measuring) {
          const rr::RenderStats& st = rr::SdlRenderer::stats;
          ++f.frames;
          if (frameAllocs > 0) ++f.allocFrames;
          f.cpuMs += CpuMs() - c0;
          f.cpuGame += cGame;
          f.cpuDraw += cDraw;
          f.cpuPresent += CpuMs() - cs;
          f.wallMs += WallMs() - w0;
          f.renderAllocs += double(a - a0);
          f.drawCalls += st.drawCalls;
          f.screens += st.width > 0 ? st.pixels / (double(st.width) * double(st.height)) : 0;
          f.uploads += st.uploads;
          f.redrawn += st.width > 0 ? st.redrawn / (double(st.width) * double(st.height)) : 0;
          if (!st.presented) {
            ++f.idleFrames;
            f.idleCpuMs += CpuMs() - c0;
            f.idleGameMs += cGame;
          }
        }
        if (through) {
          if (f.scenes > 0) ++f.memory[f.scenes - 1].frames;
          if (f.reached || frame >= kMostThrough) rr::App::Quit();
        } else if (f.frames >= run.frames || !left.empty()) {
          rr::App::Quit();
        }
        break;
      }
    }
  };
  int status = rr::Run(opt, hooks, argv0);
  if (run.dataDir.empty()) std::filesystem::remove_all(data);
  if (status != 0) std::fprintf(stderr, "rr_bench: the game stopped with status %d\n", status);
  f.peakMiB = PeakMiB();
  Average(f);
  return f;
}

}  // namespace

void TraceAllocation() {
  g_traceAllocs = false;
  void* frames[24];
  int n = backtrace(frames, 24);
  std::fprintf(stderr, "---- allocation %d\n", g_traceLeft);
  backtrace_symbols_fd(frames, n, 2);
  if (--g_traceLeft > 0) g_traceAllocs = true;
}

// Run fn in a process of its own and read back what it gives (a plain
// value: a number or the figures).
template <class T, class Fn>
T InChild(Fn fn) {
  T v{};
  int fds[2];
  if (pipe(fds) != 0) return v;
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    T got = fn();
    ssize_t n = write(fds[1], &got, sizeof got);
    _exit(n == ssize_t(sizeof got) ? 0 : 1);
  }
  close(fds[1]);
  if (pid < 0 || read(fds[0], &v, sizeof v) != ssize_t(sizeof v)) v = T{};
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  // The X server tears the last client's window down for a moment after it
  // exits; a window opened at once starts 25 to 30 ms slower.
  SDL_Delay(1000);
  return v;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) * 0.5;
}

// --until: the memory of every scene from the first to the one named, in
// one process, against the bare window and the one-picture window.
int MemoryThrough(const SceneRun& run, const char* argv0) {
  Figures bare = InChild<Figures>([&] { return BareWindow(run.w, run.h, run.warmup, 60); });
  Figures floor = InChild<Figures>([&] { return BareWindow(run.w, run.h, run.warmup, 60, true); });
  std::string left;
  Figures s = PlayScene(run, argv0, left);
  std::printf("rr_bench --scene %s%s%s --until %s: %dx%d window, renderer %s, %s\n", run.scene.c_str(),
              run.level > 0 ? (" --level " + std::to_string(run.level)).c_str() : "", run.washing ? " --washing" : "",
              run.until.c_str(), run.w, run.h, bare.renderer,
              run.player ? "the built-in player playing" : "nobody playing");
  std::printf("bare window peak %.1f MiB; one full-screen picture %.1f MiB (the driver's own on a first textured draw)\n",
              bare.peakMiB, floor.peakMiB);
  std::printf("%-28s %8s %10s %10s %12s\n", "scene", "frames", "peak MiB", "end MiB", "peak - one picture");
  // (The peak is counted again from each scene's start, so the process's
  // own figure no longer says it: the highest of the scenes' does.)
  double most = 0, peak = 0;
  for (int i = 0; i < s.scenes; ++i) {
    const SceneMemory& m = s.memory[i];
    peak = std::max(peak, m.peakMiB);
    if (i > 0) most = std::max(most, m.peakMiB - floor.peakMiB);
    std::printf("%-28s %8d %10.1f %10.1f %12.1f\n", m.name, m.frames, m.peakMiB, m.endMiB, m.peakMiB - floor.peakMiB);
  }
  std::printf("peak memory MiB, the whole run %.1f (goal < 130); the most a scene takes above one picture %.1f (goal <= 40)\n",
              peak, most);
  if (!s.reached) std::printf("(%s was not reached)\n", run.until.c_str());
  return s.reached ? 0 : 1;
}

int SceneBench(int argc, char** argv) {
  SceneRun run;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--scene") run.scene = next();
    else if (a == "--level") run.level = std::atoi(next().c_str());
    else if (a == "--washing") run.washing = true;
    else if (a == "--no-player") run.player = false;
    else if (a == "--full-redraw") rr::SdlRenderer::keepFrames = false;
    else if (a == "--frames") run.frames = std::max(1, std::atoi(next().c_str()));
    else if (a == "--warmup") run.warmup = std::max(0, std::atoi(next().c_str()));
    else if (a == "--starts") run.starts = std::max(1, std::atoi(next().c_str()));
    else if (a == "--until") run.until = next();
    else if (a == "--first-run") run.firstRun = true;
    else if (a == "--size") {
      std::string v = next();
      if (std::sscanf(v.c_str(), "%dx%d", &run.w, &run.h) != 2 || run.w < 64 || run.h < 64) {
        std::fprintf(stderr, "rr_bench: --size takes WIDTHxHEIGHT, not \"%s\"\n", v.c_str());
        return 2;
      }
    } else {
      std::fprintf(stderr,
                   "usage: rr_bench --scene NAME [--level N] [--washing] [--frames N] [--warmup N] [--size WxH] "
                   "[--no-player] [--starts N] [--full-redraw] [--until SCENE] [--first-run]\n");
      return 2;
    }
  }
  if (run.scene.empty()) {
    std::fprintf(stderr, "rr_bench: --scene needs a scene name\n");
    return 2;
  }
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
    std::fprintf(stderr, "rr_bench: --scene draws in a window: run it under xvfb-run -s \"-screen 0 1920x1080x24\"\n");
    return 2;
  }
  if (const char* t = std::getenv("RR_BENCH_TRACE")) g_traceLeft = std::atoi(t);
  if (!run.until.empty()) return MemoryThrough(run, argv[0]);

  // The bare window first, in its own process: its peak memory is its own.
  Figures bare = InChild<Figures>([&] { return BareWindow(run.w, run.h, run.warmup, run.frames); });
  if (bare.frames == 0) std::fprintf(stderr, "rr_bench: the bare window did not report\n");
  // The same window drawing one full-screen picture, for what any scene
  // with a background costs at the least on this renderer.
  Figures floor = InChild<Figures>([&] { return BareWindow(run.w, run.h, run.warmup, std::min(run.frames, 300), true); });

  // Start-up times move by tens of milliseconds from one start to the next:
  // the bare window and the scene start in turn, each in a fresh process,
  // and the medians are compared. The game starts as on any day but the
  // first: its settings store is there already (made by an uncounted start).
  // With --first-run every start is a first one: no store, the game's first
  // scene (the consent form, asked for).
  std::vector<double> sceneFirst, bareFirst;
  SceneRun once = run;
  once.warmup = 0;
  once.frames = 1;
  once.dataDir = (std::filesystem::temp_directory_path() / ("rr-scene-bench-starts-" + std::to_string(::getpid()))).string();
  once.firstRun = run.firstRun;
  auto start = [&] {
    std::string gone;
    if (once.firstRun) std::filesystem::remove_all(once.dataDir);
    return PlayScene(once, argv[0], gone).firstFrameMs;
  };
  InChild<double>(start);
  for (int i = 0; i < run.starts; ++i) {
    bareFirst.push_back(InChild<double>([&] { return BareWindow(run.w, run.h, 0, 1).firstFrameMs; }));
    sceneFirst.push_back(InChild<double>(start));
  }
  std::filesystem::remove_all(once.dataDir);

  std::string left;
  Figures s = PlayScene(run, argv[0], left);
  std::printf("rr_bench --scene %s%s%s: %dx%d window, renderer %s, %d frames measured after %d warm-up%s%s%s\n",
              run.scene.c_str(), run.level > 0 ? (" --level " + std::to_string(run.level)).c_str() : "",
              run.washing ? " --washing" : "", run.w, run.h, bare.renderer, s.frames, run.warmup,
              run.player ? ", the built-in player playing" : ", nobody playing", left.empty() ? "" : "; the player left for ",
              left.c_str());
  std::printf("%-30s %12s %12s %8s\n", "", "scene", "bare window", "ratio");
  auto row = [](const char* what, double a, double b, const char* goal) {
    if (b > 0) std::printf("%-30s %12.3f %12.3f %7.2fx  %s\n", what, a, b, a / b, goal);
    else std::printf("%-30s %12.3f %12.3f %8s  %s\n", what, a, b, "", goal);
  };
  row("CPU ms/frame (all threads)", s.cpuMs, bare.cpuMs, "");
  if (floor.frames > 0) {
    row("  with one full-screen picture", floor.cpuMs, bare.cpuMs, "(the floor of a scene with a background)");
    row("  scene against that picture", s.cpuMs, floor.cpuMs, "(goal <= 1.5x)");
  }
  row("  game (update, draw list)", s.cpuGame, 0, "");
  row("  renderer (quads, calls)", s.cpuDraw, 0, "");
  row("  present (the GPU's work)", s.cpuPresent, bare.cpuMs, "");
  row("wall ms/frame", s.wallMs, bare.wallMs, "");
  row("draw calls/frame", s.drawCalls, bare.drawCalls, "(goal < 20)");
  row("pixels filled/frame (screens)", s.screens, bare.screens, "");
  row("redrawn area/frame (screens)", s.redrawn, 0, rr::SdlRenderer::keepFrames ? "(regions drawn again into the kept frame)" : "(--full-redraw)");
  std::printf("%-30s %12d %12s %8s  %s\n", "  frames with nothing new", s.idleFrames, "", "",
              "(nothing drawn, nothing presented)");
  if (s.idleFrames > 0) {
    row("  CPU ms in such a frame", s.idleCpuMs, bare.cpuMs, "");
    row("    the game's update, draw list", s.idleGameMs, 0, "(what the scene itself does then)");
    row("    the frame (renderer, loop)", s.idleCpuMs - s.idleGameMs, bare.cpuMs, "(goal <= 0.3x)");
  }
  row("allocations/frame, game side", s.gameAllocs, 0, "(goal 0)");
  std::printf("%-30s %12d %12s %8s  %s\n", "  frames that allocated", s.allocFrames, "", "",
              "(the rest allocate nothing)");
  row("allocations/frame, renderer", s.renderAllocs, bare.renderAllocs, "");
  row("texture uploads/frame", s.uploads, 0, "(goal 0)");
  row("peak memory MiB", s.peakMiB, bare.peakMiB, "(goal < 120)");
  if (floor.frames > 0) row("  with one full-screen picture", floor.peakMiB, bare.peakMiB, "(the GL driver's own on a first textured draw)");
  std::string label = "first frame ms (median of " + std::to_string(run.starts) + ")";
  row(label.c_str(), Median(sceneFirst), Median(bareFirst), "(goal <= 1.2x)");
  return s.frames > 0 ? 0 : 1;
}
