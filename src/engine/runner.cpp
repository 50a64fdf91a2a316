#include "engine/runner.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <SDL.h>
#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "engine/app.h"
#include "engine/art.h"
#include "engine/assets.h"
#include "engine/components.h"
#include "engine/input.h"
#include "engine/layout.h"
#include "engine/loader.h"
#include "engine/physics.h"
#include "engine/player.h"
#include "engine/render.h"
#include "engine/screen.h"
#include "engine/sdl_backend.h"
#include "engine/store.h"
#include "engine/tween.h"
#include "engine/web.h"
#include "engine/world.h"

#ifndef RR_VERSION
#define RR_VERSION "0.1.0"
#endif

namespace rr {

std::string Usage(const std::vector<GameFlag>& gameFlags) {
  std::string extra;
  for (const GameFlag& f : gameFlags) extra += f.help;
  return "usage: rescue-ride [--headless] [--scene NAME] [--level N] [--washing] [--seconds S]\n"
         "                   [--data-dir DIR] [--offline] [--trace] [--autoplay] [--screenshot FILE]\n"
         "                   [--seed N] [--window WxH] [--resize WxH] [--show-redraw] [--help] [--version]\n"
         "  --headless         no window and no audio device; a simulated clock (1/60 s a frame)\n"
         "  --scene NAME       start in that scene instead of the first one\n"
         "  --level N          play inside level N (1 to 5); the workshop in assembly mode\n"
         "  --washing          with --level: the workshop in washing mode\n"
         "  --seconds S        stop after S seconds of game time\n"
         "  --data-dir DIR     keep the settings and logs in DIR\n"
         "  --offline          behave as if there is no internet\n"
         "  --trace            print scene starts, debug-log lines and stored settings\n"
         "  --autoplay         let the built-in player play every scene\n"
         "  --screenshot FILE  save the frame at --seconds as a PNG\n"
         "  --seed N           the random numbers of an earlier run (its --trace shows the seed)\n"
         "  --window WxH       the first window's size in pixels (made smaller to fit the display)\n"
         "  --resize WxH       at half of --seconds the window changes to this size (a tablet turned)\n"
         "  --show-redraw      outline the parts of the window drawn again in each frame\n" + extra;
}

namespace {

// Plain decimal digits, as a person types a number: no sign, no spaces, no
// hex, no exponent, no leading zero ("02"); a fraction only where one is
// allowed ("0.5").
bool PlainNumber(const std::string& v, bool fraction) {
  if (v.empty() || v.size() > 12) return false;
  bool dot = false, digit = false;
  for (char c : v) {
    if (c >= '0' && c <= '9') digit = true;
    else if (c == '.' && fraction && !dot) dot = true;
    else return false;
  }
  if (v.size() > 1 && v[0] == '0' && v[1] != '.') return false;
  return digit && v.front() != '.' && v.back() != '.';
}

// "1024x768": a window size from 64 to 16384 pixels each way; false with why.
bool WindowSize(const std::string& v, int& w, int& h, std::string& why) {
  size_t x = v.find('x');
  std::string a = x == std::string::npos ? v : v.substr(0, x), b = x == std::string::npos ? "" : v.substr(x + 1);
  long lw = PlainNumber(a, false) ? std::strtol(a.c_str(), nullptr, 10) : 0;
  long lh = PlainNumber(b, false) ? std::strtol(b.c_str(), nullptr, 10) : 0;
  if (lw < 64 || lh < 64 || lw > 16384 || lh > 16384) {
    why = Printable(v) + " is not a size such as 1024x768 (64 to 16384 pixels each way)";
    return false;
  }
  w = int(lw);
  h = int(lh);
  return true;
}

// A flag of the engine's own: a switch, or one that takes a value.
struct EngineFlag {
  const char* name;
  bool takesValue;
  // Store the value (or the switch); false with why (after "name: ") when it is bad.
  std::function<bool(const std::string& value, Options& o, std::string& why)> set;
};

const std::vector<EngineFlag>& EngineFlags() {
  auto on = [](bool Options::*field) {
    return [field](const std::string&, Options& o, std::string&) { return (o.*field) = true; };
  };
  static const std::vector<EngineFlag> flags = {
      {"--headless", false, on(&Options::headless)},
      {"--washing", false, on(&Options::washing)},
      {"--offline", false, on(&Options::offline)},
      {"--trace", false, on(&Options::trace)},
      {"--autoplay", false, on(&Options::autoplay)},
      {"--show-redraw", false, on(&Options::showRedraw)},
      {"--help", false, on(&Options::help)},
      {"-h", false, on(&Options::help)},
      {"--version", false, on(&Options::version)},
      {"--scene", true,
       [](const std::string& v, Options& o, std::string& why) {
         o.scene = v;
         if (SceneLoader::ValidSceneName(v)) return true;
         why = Printable(v) + " is not a scene name";
         return false;
       }},
      {"--data-dir", true,
       [](const std::string& v, Options& o, std::string&) {
         o.dataDir = v;
         return true;
       }},
      {"--screenshot", true,
       [](const std::string& v, Options& o, std::string&) {
         o.screenshot = v;
         return true;
       }},
      {"--level", true,
       [](const std::string& v, Options& o, std::string& why) {
         if (!PlainNumber(v, false) || v.size() != 1 || v[0] < '1' || v[0] > '5') {
           why = Printable(v) + " is not a level from 1 to 5";
           return false;
         }
         o.level = v[0] - '0';
         return true;
       }},
      {"--seconds", true,
       [](const std::string& v, Options& o, std::string& why) {
         char* end = nullptr;
         double s = std::strtod(v.c_str(), &end);
         if (!PlainNumber(v, true) || !end || *end || !(s >= 0) || s > 1e7) {
           why = Printable(v) + " is not a number of seconds";
           return false;
         }
         o.seconds = s;
         return true;
       }},
      {"--seed", true,
       [](const std::string& v, Options& o, std::string& why) {
         char* end = nullptr;
         unsigned long long n = std::strtoull(v.c_str(), &end, 10);
         if (!PlainNumber(v, false) || !end || *end || n > 0xffffffffull) {
           why = Printable(v) + " is not a seed from 0 to 4294967295";
           return false;
         }
         o.seed = int64_t(n);
         return true;
       }},
      {"--window", true,
       [](const std::string& v, Options& o, std::string& why) { return WindowSize(v, o.width, o.height, why); }},
      {"--resize", true,
       [](const std::string& v, Options& o, std::string& why) { return WindowSize(v, o.resizeW, o.resizeH, why); }},
  };
  return flags;
}

// The longest value any flag takes (a folder or file name at most).
constexpr size_t kLongestValue = 4096;

}  // namespace

std::string Printable(const std::string& v, size_t most) {
  std::string out = "\"";
  size_t shown = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if (shown >= most) {
      out += "...\" (" + std::to_string(v.size()) + " characters)";
      return out;
    }
    unsigned char c = static_cast<unsigned char>(v[i]);
    ++shown;
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c == '"' || c == '\\') (out += '\\') += char(c);
    else if (c < 0x20 || c == 0x7f || c >= 0x80) {
      // Control bytes and anything that is not plain ASCII, byte by byte:
      // the line stays one line on every terminal.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else out += char(c);
  }
  return out + "\"";
}

std::string OneLine(const std::string& m) {
  std::string out;
  for (char ch : m) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\n') out += "\\n";
    else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else out += ch;
  }
  return out;
}

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error,
                  const std::vector<GameFlag>& gameFlags) {
  for (const GameFlag& f : gameFlags) o.game[f.name] = f.fallback;
  std::set<std::string> given;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto mine = std::find_if(EngineFlags().begin(), EngineFlags().end(), [&](const EngineFlag& f) { return a == f.name; });
    auto game = std::find_if(gameFlags.begin(), gameFlags.end(), [&](const GameFlag& f) { return f.name == a; });
    if (mine == EngineFlags().end() && game == gameFlags.end()) {
      error = "unknown option " + Printable(a);
      return false;
    }
    // "-h" and "--help" are one flag.
    std::string key = a == "-h" ? "--help" : a;
    if (!given.insert(key).second) {
      error = a + " is given twice";
      return false;
    }
    bool takesValue = mine != EngineFlags().end() ? mine->takesValue : true;
    std::string v, why;
    if (takesValue) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      if (v.empty()) {
        error = a + ": the value is empty";
        return false;
      }
      if (v.size() > kLongestValue) {
        error = a + ": the value is too long (" + std::to_string(v.size()) + " characters)";
        return false;
      }
    }
    bool ok = true;
    if (mine != EngineFlags().end()) {
      ok = mine->set(v, o, why);
    } else {
      ok = !game->check || game->check(v, why);
      if (ok) o.game[a] = v;
    }
    if (!ok) {
      error = a + ": " + why;
      return false;
    }
  }
  if (o.washing && o.level < 0) {
    error = "--washing goes with --level";
    return false;
  }
  // Window sizes want a window; a resize happens halfway through a run of known length.
  for (const char* sized : {"--window", "--resize"})
    if (given.count(sized) && o.headless) {
      error = std::string(sized) + " does not go with --headless (there is no window)";
      return false;
    }
  if (given.count("--resize") && !given.count("--seconds")) {
    error = "--resize goes with --seconds";
    return false;
  }
  // Flags that cannot go together.
  for (const GameFlag& f : gameFlags)
    for (const FlagClash& c : f.clashes)
      if (given.count(f.name) && given.count(c.other) && (c.value.empty() || o.game[f.name] == c.value)) {
        error = f.name + (c.value.empty() ? "" : " " + c.value) + " does not go with " + c.other;
        return false;
      }
  return true;
}

namespace {

// Where the settings live when no --data-dir is given; `guessed` when
// neither XDG_DATA_HOME nor HOME says.
std::string DefaultDataDir(bool& guessed) {
  guessed = false;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (std::filesystem::path(x) / "rescue-ride").string();
  if (const char* h = std::getenv("HOME"); h && *h)
    return (std::filesystem::path(h) / ".local" / "share" / "rescue-ride").string();
  guessed = true;
  std::error_code ec;
  std::filesystem::path here = std::filesystem::absolute("rescue-ride-data", ec);
  return ec ? std::string("rescue-ride-data") : here.string();
}

// The file systems that hold no files of ours (the kernel's views of itself).
const char* SpecialFileSystem(const std::string& dir) {
  struct statfs st {};
  if (::statfs(dir.c_str(), &st) != 0) return nullptr;
  static const struct {
    unsigned long magic;
    const char* name;
  } special[] = {{0x9fa0, "proc"},         {0x62656572, "sysfs"},   {0x64626720, "debugfs"},
                 {0x74726163, "tracefs"},  {0x27e0eb, "cgroup"},    {0x63677270, "cgroup2"},
                 {0x1cd1, "devpts"},       {0x73636673, "securityfs"}, {0xcafe4a11, "bpf"},
                 {0x6165676c, "pstore"},   {0x62656570, "configfs"}, {0xde5e81e4, "efivarfs"},
                 {0x65735543, "fusectl"}};
  for (const auto& s : special)
    if ((unsigned long)(st.f_type) == s.magic) return s.name;
  return nullptr;
}

}  // namespace

bool CheckDataFolder(const std::string& dir, std::string& why) {
  namespace fs = std::filesystem;
  if (dir.size() > 4000) {
    why = "its name is too long (" + std::to_string(dir.size()) + " characters)";
    return false;
  }
  for (const auto& part : fs::path(dir))
    if (part.native().size() > 255) {
      why = "a folder name in it is too long (" + std::to_string(part.native().size()) + " characters)";
      return false;
    }
  std::error_code ec;
  fs::file_status st = fs::status(dir, ec);
  if (fs::exists(st) && !fs::is_directory(st)) {
    why = "it is not a folder";
    return false;
  }
  if (!fs::exists(st) && !fs::create_directories(dir, ec) && ec) {
    why = "it cannot be made (" + ec.message() + ")";
    return false;
  }
  if (const char* special = SpecialFileSystem(dir)) {
    why = std::string("it is on the kernel's ") + special + " file system, which holds no saved files";
    return false;
  }
  // Whether a file can be made there, as the store will make its own.
  std::string probe = (fs::path(dir) / (".rescue-ride-probe-" + std::to_string(::getpid()))).string();
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) {
    why = std::string("nothing can be written there (") + std::strerror(errno) + ")";
    return false;
  }
  bool wrote = ::write(fd, "x", 1) == 1;
  int err = errno;
  ::close(fd);
  ::unlink(probe.c_str());
  if (!wrote) {
    why = std::string("nothing can be written there (") + std::strerror(err) + ")";
    return false;
  }
  return true;
}

namespace {

DrawList g_list;
// The sprites the scene loading last names, and those named outside any
// scene load (the objects that survive loads, prefabs made by code): before
// the first scene starts (what start-up makes, kept for every scene), or
// while a scene runs (remembered for that scene's next visit, with what
// its frames had to load on the spot).
std::string g_loadedScene;
std::vector<std::string> g_sceneSprites, g_otherSprites, g_startSprites;
std::map<std::string, std::vector<std::string>> g_learnedSprites;
std::vector<std::string> g_ranSprites;  // named while the last scene ran (until the next one was read)
std::string g_runningScene;
bool g_sceneRan = false;
// A scene is being read ahead in frames (the browser's) until it starts.
bool g_readingAhead = false;

void HookWorld() {
  World& w = World::Get();
  g_otherSprites.clear();
  g_startSprites.clear();
  g_ranSprites.clear();
  g_learnedSprites.clear();
  g_runningScene.clear();
  g_sceneRan = false;
  g_readingAhead = false;
  Assets::spriteLog = &g_otherSprites;
  w.sceneFactory = [](const std::string& name) {
    // What was named until now belongs to the scene running (or start-up);
    // what is named from here to the new scene's start, to the new one.
    g_ranSprites.insert(g_ranSprites.end(), g_otherSprites.begin(), g_otherSprites.end());
    g_otherSprites.clear();
    std::vector<std::string> ids;
    Assets::spriteLog = &ids;
    try {
      auto scene = SceneLoader::LoadFile(name);
      Assets::spriteLog = &g_otherSprites;
      g_loadedScene = name;
      g_sceneSprites = std::move(ids);
      return scene;
    } catch (...) {
      Assets::spriteLog = &g_otherSprites;
      throw;
    }
  };
  w.inputStep = [] {
    if (!Input::pending()) {
      // Headless, the list is built only for a finger: its room is made
      // when the scene (or a new tree) comes, not at the first touch.
      g_list.KeepRoom();
      return;
    }
    // The raycast needs this frame's positions.
    g_list.Build();
    Input::Process(g_list);
  };
  w.physicsStep = [](float dt) { Physics::Step(dt); };
  w.animationStep = [](float dt) {
    for (size_t i = 0; i < Animator::all.size(); ++i) {
      Animator* a = Animator::all[i];
      if (a->isActiveAndEnabled()) a->Tick(dt);
    }
    for (size_t i = 0; i < OnOffAnimation::all.size(); ++i) {
      OnOffAnimation* a = OnOffAnimation::all[i];
      if (a->isActiveAndEnabled()) a->Tick(dt);
    }
    for (size_t i = 0; i < ParticleSystem::all.size(); ++i) {
      ParticleSystem* p = ParticleSystem::all[i];
      if (p->isActiveAndEnabled()) p->Simulate(dt);
    }
  };
  w.onSceneStarted.push_back([](const std::string&) { Input::Reset(); });
}

// The scene to read ahead (World::ReadAhead) once its files are in and
// nothing else loads; the sprites its start will want (as PreloadEachScene
// gathers them) are decoded behind the frames, and in the browser their
// big pictures become textures one a frame.
std::string g_readAhead;
void ReadAheadWhenFree(World& w, SdlRenderer* r) {
  if (g_readingAhead && r) r->UploadAhead();
  if (g_readAhead.empty() || !r || w.loadPending() || r->drawingSmallCopies() || !web::ScenePacksIn(g_readAhead)) return;
  std::string name = std::move(g_readAhead);
  g_readAhead.clear();
  if (name == w.activeSceneName() || !w.Prepare(name)) return;
  g_readingAhead = web::kBrowser;
  std::vector<std::string> ids = g_startSprites;
  if (auto it = g_learnedSprites.find(name); it != g_learnedSprites.end()) ids.insert(ids.end(), it->second.begin(), it->second.end());
  ids.insert(ids.end(), g_sceneSprites.begin(), g_sceneSprites.end());
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  ArtPrefetch::StartInFrames(std::move(ids), r->artScale());
}

// The screen's next picture is the new scene's: its art is made as it
// starts, not on its first draw. Only what start-up made and what this
// scene has shown is loaded: the art of what a scene left behind made by
// code (a full-screen ad, a popup) goes with it.
void PreloadEachScene(SdlRenderer* r) {
  World::Get().onSceneStarted.push_back([r](const std::string& name) {
    auto add = [](std::vector<std::string>& to, const std::vector<std::string>& from) {
      for (const std::string& id : from)
        if (!Assets::madeWhenDrawn.count(id)) to.push_back(id);
      std::sort(to.begin(), to.end());
      to.erase(std::unique(to.begin(), to.end()), to.end());
    };
    if (!g_sceneRan) {
      add(g_startSprites, g_ranSprites);
      add(g_startSprites, g_otherSprites);  // the survivors made for a start inside a scene
    } else {
      std::vector<std::string>& learned = g_learnedSprites[g_runningScene];
      add(learned, g_ranSprites);
      add(learned, r->TakeMissed());
    }
    g_ranSprites.clear();
    g_readingAhead = false;
    std::vector<std::string>& mine = g_learnedSprites[name];
    add(mine, g_otherSprites);  // made by code as the scene woke
    g_otherSprites.clear();
    g_sceneRan = true;
    g_runningScene = name;
    std::vector<std::string> ids = g_startSprites;
    add(ids, mine);
    if (name == g_loadedScene) add(ids, g_sceneSprites);
    // The big pictures are made as large as the screen shows them now.
    DrawList shown;
    shown.Build(true);
    r->Preload(ids, &shown);
#if defined(__GLIBC__)
    // The last scene's pictures, its objects and the new one's file went
    // through the heap (the decoding threads' too): what is free in it goes
    // back to the system, not kept for later.
    malloc_trim(0);
#endif
  });
}

}  // namespace

void InitHeadless(const std::string& dataDir) {
  World::Reset();
  Physics::Reset();
  Input::Reset();
  Audio::events.clear();
  Audio::record = true;  // tests look at what was played
  Screen::Resize(1920, 1080);
  HookWorld();
  Settings::Open(dataDir);
}

void StepFrames(int frames) {
  for (int i = 0; i < frames; ++i) World::Get().Frame(1.f / 60.f);
}

void StepSeconds(float seconds) { StepFrames(int(std::lround(seconds * 60.f))); }

void ShutdownHeadless() {
  World::Reset();
  Physics::Reset();
  Input::Reset();
  Settings::Close();
}

namespace {

// The first window fits inside the display's usable area (no taskbar or
// dock over it) with the shape asked for: on a 1024-wide screen a 16:9
// window is 1024 wide at most, less the window's frame.
void FitToDisplay(int& w, int& h) {
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) return;
  float s = std::min({1.f, float(r.w) / float(w), float(r.h) / float(h)});
  if (s >= 1) return;
  s *= 0.94f;  // room for the title bar and the frame
  w = std::max(64, int(float(w) * s));
  h = std::max(64, int(float(h) * s));
}

// Everything the main loop keeps from frame to frame. It lives on the heap:
// in the browser the loop is driven by the page's animation frames after
// Run has handed control back, so nothing it uses may sit on Run's stack.
struct Loop {
  Options opt;
  World& w = World::Get();
  SDL_Window* window = nullptr;
  std::string windowIcon;
  std::unique_ptr<SdlRenderer> renderer;
  std::unique_ptr<MixerBackend> mixer;
  // What stands in for the sound until it opens.
  std::unique_ptr<AudioBackend> soundStandIn;
  bool soundOpen = false;
  std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
  double coveredTime = 0;
  bool shot = false, resized = false;
  int status = 0;
  // In the background the game holds still: no frames, no drawing (a phone
  // may have taken the screen away), until the app comes back.
  bool background = false;

  void ToBackground(bool away) {
    if (away) Settings::Flush();
    if (away == background) return;
    background = away;
    if (mixer) mixer->Pause(away || w.paused());  // sounds and music wait where they are
    for (auto& fn : App::onPause) fn(away);
  }
  // The first frame is on the screen: what it did not need starts now.
  bool shown = false;
  void FirstFrameShown();
  // The sound output (once; the recorder where there is none).
  void OpenSound();
  void HandleEvent(const SDL_Event& e);
  // The build table (false, said, when it cannot be read).
  bool ReadBuildTable();
  // The game's own start and its first scene; false (said) when that fails.
  bool BeginPlay(const GameHooks& hooks);
  // One frame; false when the game is over.
  bool Step();
  void Shutdown();
};

void Loop::OpenSound() {
  if (soundOpen) return;
  soundOpen = true;
  mixer = std::make_unique<MixerBackend>();
  if (mixer->ok()) {
    Audio::SetBackend(mixer.get());
    if (background || w.paused()) mixer->Pause(true);  // held as the game is
    World::Get().onSceneStarted.push_back([m = mixer.get()](const std::string&) { m->ForgetUnused(); });
  } else {
    Audio::SetBackend(nullptr);
  }
  web::Mark("audio");
}

// Until the sound opens after the first frame (Loop::FirstFrameShown),
// this stands in; a sound asked for before then opens it at once. Before
// anything plays there is no voice to stop or change
// and no clip to forget; a pause is kept for the output when it opens.
class SoundWhenAsked : public AudioBackend {
 public:
  explicit SoundWhenAsked(Loop& l) : loop_(l) {}
  int Play(const std::string& clip, bool loop, float volume) override {
    loop_.OpenSound();
    AudioBackend& out = Audio::Backend();
    if (paused_) out.Pause(true);
    return out.Play(clip, loop, volume);
  }
  void Stop(int) override {}
  void SetVolume(int, float) override {}
  bool Playing(int) override { return false; }
  void Pause(bool paused) override { paused_ = paused; }

 private:
  Loop& loop_;
  bool paused_ = false;
};

void Loop::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: App::Quit(); break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        int pw = 0, ph = 0;
        renderer->OutputSize(pw, ph);
        Refit(pw, ph);
        renderer->Invalidate();  // a new shape: everything is drawn again
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        renderer->Expose();  // the window shows its kept frame again
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        Settings::Flush();
        for (auto& fn : App::onFocus) fn(false);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        for (auto& fn : App::onFocus) fn(true);
      } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        // On the desktop, a minimised window is an app in the background.
        ToBackground(true);
      } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
        ToBackground(false);
      }
      break;
    case SDL_KEYDOWN: HandleWindowKey(e, window); break;
    // The driver lost what the renderer drew into (the kept frame).
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: renderer->Invalidate(); break;
    case SDL_APP_WILLENTERBACKGROUND: ToBackground(true); break;
    case SDL_APP_DIDENTERFOREGROUND: ToBackground(false); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: {
      // A finger is handled as touch only, never also as a mouse.
      if ((e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which) == SDL_TOUCH_MOUSEID) break;
      if (e.type != SDL_MOUSEMOTION && e.button.button != SDL_BUTTON_LEFT) break;
      int ww, wh, pw, ph;
      SDL_GetWindowSize(window, &ww, &wh);
      renderer->OutputSize(pw, ph);
      float sx = ww > 0 ? float(pw) / float(ww) : 1, sy = wh > 0 ? float(ph) / float(wh) : 1;
      Vec2 px = e.type == SDL_MOUSEMOTION ? Vec2{float(e.motion.x) * sx, float(e.motion.y) * sy}
                                          : Vec2{float(e.button.x) * sx, float(e.button.y) * sy};
      Input::Push({e.type == SDL_MOUSEBUTTONDOWN ? PointerInput::Type::Down
                   : e.type == SDL_MOUSEBUTTONUP ? PointerInput::Type::Up
                                                 : PointerInput::Type::Move,
                   px, -1});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      int pw, ph;
      renderer->OutputSize(pw, ph);
      Vec2 px{e.tfinger.x * float(pw), e.tfinger.y * float(ph)};
      Input::Push({e.type == SDL_FINGERDOWN ? PointerInput::Type::Down
                   : e.type == SDL_FINGERUP ? PointerInput::Type::Up
                                            : PointerInput::Type::Move,
                   px, int64_t(e.tfinger.fingerId)});
      break;
    }
    default: break;
  }
}

bool Loop::Step() {
  if (App::quitRequested) return false;
  float dt = 1.f / 60.f, whole = dt;
  if (!opt.headless) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    if (background) {
      if (!web::kBrowser) SDL_WaitEventTimeout(nullptr, 250);
      last = std::chrono::steady_clock::now();
      return true;
    }
    auto now = std::chrono::steady_clock::now();
    // At most 60 frames a second: where the display gives no vsync (or
    // lies about it) nothing else holds the loop back, and an idle menu
    // would draw as fast as the CPU can. With vsync at 60 Hz the present
    // has waited already and this sleeps for nothing. (The browser paces
    // its animation frames itself.)
    constexpr double kFrame = 1.0 / 60.0;
    double spent = std::chrono::duration<double>(now - last).count();
    if (!web::kBrowser && spent < kFrame - 0.001 && !opt.fixedClock && shown) {
      SDL_Delay(Uint32((kFrame - spent) * 1000.0));
      now = std::chrono::steady_clock::now();
    }
    dt = std::chrono::duration<float>(now - last).count();
    last = now;
    whole = opt.fixedClock ? float(kFrame) : std::max(dt, 0.f);
    dt = opt.fixedClock ? float(kFrame) : std::clamp(dt, 0.f, 0.1f);
  }
  // --resize: the window changes shape halfway, as a turned tablet's does;
  // the game hears it as any other change of the window's size.
  if (window && opt.resizeW > 0 && !resized && Time::time >= opt.seconds * 0.5) {
    resized = true;
    SDL_SetWindowSize(window, opt.resizeW, opt.resizeH);
  }
  if (opt.probe) opt.probe(FrameStage::Update);
  w.Frame(dt, whole);
  ReadAheadWhenFree(w, renderer.get());
  // Headless with nobody to close a cover (no built-in player), the time
  // under it counts too, or the run would never end.
  if (opt.headless && w.paused() && !Player::instance) coveredTime += dt;
  bool atEnd = opt.seconds >= 0 && Time::time + coveredTime >= opt.seconds - 1e-6;
  bool justShown = false;
  if (renderer && (!opt.headless || (atEnd && !opt.screenshot.empty()))) {
    if (opt.probe) opt.probe(FrameStage::Build);
    g_list.Build();
    if (opt.probe) opt.probe(FrameStage::Draw);
    // The screenshot's frame is drawn whole, whatever the frames before kept.
    if (atEnd && !opt.screenshot.empty() && !shot) renderer->Invalidate();
    renderer->Draw(g_list);
    if (atEnd && !opt.screenshot.empty() && !shot) {
      shot = true;
      if (!renderer->SavePng(opt.screenshot)) {
        std::fprintf(stderr, "rescue-ride: cannot save the screenshot %s\n", opt.screenshot.c_str());
        status = 2;
      }
    }
    if (opt.probe) opt.probe(FrameStage::Present);
    renderer->Present();
    web::FrameShown();
    justShown = !shown && !opt.headless;
    shown = true;
  }
  if (opt.probe) opt.probe(FrameStage::Done);
  if (justShown) FirstFrameShown();
  return !atEnd && !App::quitRequested;
}

// The sound opens once the first frame is on the screen (the audio device
// takes a while to open; in the browser the page then fetches the mix's own
// small wasm, and makes its audio context at the first touch, as browsers
// require), or at the first sound asked for before that; the window's icon
// comes then too.
void Loop::FirstFrameShown() {
  if (!web::kBrowser) SetWindowIcon(window, windowIcon);
  OpenSound();
}

bool Loop::ReadBuildTable() {
  try {
    w.buildScenes = SceneLoader::LoadBuildTable();
    return true;
  } catch (const SceneError& e) {
    std::fprintf(stderr, "rescue-ride: %s\n", e.what());
    status = 2;
    return false;
  }
}

bool Loop::BeginPlay(const GameHooks& hooks) {
  if (hooks.beforeStart) hooks.beforeStart(opt);
  if (opt.autoplay) {
    auto go = std::make_unique<GameObject>("AutoPlayer");
    go->Add<Player>();
    web::TouchThroughThePage();
    GameObject* playerObj = w.Instantiate(std::move(go));
    w.DontDestroyOnLoad(playerObj);
    w.onSceneStarted.push_back([](const std::string& s) {
      if (Player::instance) Player::instance->SceneStarted(s);
    });
  }
  try {
    if (!opt.scene.empty()) {
      if (hooks.createSurvivors) hooks.createSurvivors();
      w.LoadSceneNow(opt.scene);
    } else {
      if (w.buildScenes.empty()) throw SceneError("the build-index table is empty");
      w.LoadSceneNow(w.buildScenes[0]);
    }
    web::Mark("firstScene");
  } catch (const SceneError& e) {
    std::fprintf(stderr, "rescue-ride: %s\n", e.what());
    status = 2;
    return false;
  }
  // The first frame's clock starts now, not with start-up.
  last = std::chrono::steady_clock::now();
  return true;
}

// The texts under an object, at the size in pixels they will be drawn at
// on a screen of this scale (their objects' scales taken in).
void TextsUnder(const GameObject& o, float scale, std::vector<TextAhead>& texts) {
  scale *= o.localScale().x;
  if (const Text* t = o.Get<Text>(); t && !t->text.empty())
    texts.push_back({t->text, std::max(6, int(std::lround(t->fontSize * scale))), t->bold});
  for (const GameObject* c : o.children()) TextsUnder(*c, scale, texts);
}

// The sprites a prefab names, added to ids, and its texts at a screen
// scale (none when it cannot be read: whoever shows it says so then).
void PrefabArt(const std::string& prefab, float scale, std::vector<std::string>& ids, std::vector<TextAhead>& texts) {
  std::vector<std::string>* log = Assets::spriteLog;
  Assets::spriteLog = &ids;
  try {
    auto scene =
        SceneLoader::LoadText(R"({"name": "ahead", "objects": [{"prefab": ")" + prefab + "\"}]}", Assets::PrefabPath(prefab));
    for (const auto& root : scene->roots) TextsUnder(*root, scale, texts);
  } catch (const SceneError&) {
  }
  Assets::spriteLog = log;
}

// What comes before the first scene can start: the store, the game's
// types, the scenes' table and, in a window on the desktop, the first scene
// read ahead with its art decoding on other threads. On a thread of its
// own (`apart`) this runs while SDL, the window and its GL context start;
// Join waits for it, and is false when the table could not be read (said).
// Until then this thread touches neither the store nor the world.
class GetReady {
 public:
  GetReady(Loop& loop, const GameHooks& hooks, bool apart) : loop_(loop), hooks_(hooks) {
    if (apart) {
      // Texts are set on that thread (the window's renderer would start
      // the font library too, at the same time).
      if (TTF_WasInit() == 0) TTF_Init();
      worker_ = std::thread([this] { ok_ = Run(true); });
    }
    else ok_ = Run(false);
  }
  ~GetReady() { Join(); }
  bool Join() {
    if (worker_.joinable()) worker_.join();
    return ok_;
  }

 private:
  bool Run(bool window) {
    web::PrepareStore();
    Settings::Open(App::dataDir);
    web::Mark("store");
    if (hooks_.registerTypes) hooks_.registerTypes();
    HookWorld();
    web::WaitForScenePacks();
    // In the browser the scenes come with the first pack, which arrives
    // while the store, the window and the sound start (BeginPlay reads them).
    if (!web::kBrowser && !loop_.ReadBuildTable()) return false;
    IMG_Init(IMG_INIT_PNG);
    if (window) {
      World& w = loop_.w;
      const Options& opt = loop_.opt;
      const std::string& first = !opt.scene.empty() ? opt.scene : w.buildScenes.empty() ? std::string() : w.buildScenes[0];
      std::vector<TextAhead> texts;
      if (!first.empty() && w.Prepare(first)) {
        std::vector<std::string> ids = g_sceneSprites;
        // The screen's scale as the window asked for will have it.
        float aspect = float(opt.width) / float(opt.height);
        float scale = aspect >= Screen::kRefW / Screen::kRefH ? float(opt.height) / Screen::kRefH : float(opt.width) / Screen::kRefW;
        if (hooks_.shownAtStart)
          for (const std::string& prefab : hooks_.shownAtStart(first)) PrefabArt(prefab, scale, ids, texts);
        ArtPrefetch::Start(std::move(ids), SdlRenderer::ArtScale(opt.height));
      }
      // The font files are checked once, before the first text is set.
      FontPath(false);
      FontPath(true);
      SetTextsAhead(texts);
    }
    return true;
  }

  Loop& loop_;
  const GameHooks& hooks_;
  std::thread worker_;
  bool ok_ = false;
};

void Loop::Shutdown() {
  ArtPrefetch::Drop();
  Settings::Flush();
  World::Reset();
  Physics::Reset();
  Audio::SetBackend(nullptr);
  mixer.reset();
  renderer.reset();
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
  Settings::Close();
}

}  // namespace

int Run(const Options& opt, const GameHooks& hooks, const char* argv0) {
#if defined(__GLIBC__)
  // Pictures are decoded, packed and let go at every scene load. glibc
  // would otherwise raise its mmap threshold after the first big free and
  // serve later pictures from the heap, which it never gives back: the
  // game's memory then only grows from scene to scene (194 MiB after the
  // fuel station rather than 161). Big blocks stay mapped, and go back to
  // the system when freed.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  if (opt.help) {
    std::fputs(Usage(hooks.flags).c_str(), stdout);
    return 0;
  }
  if (opt.version) {
    std::printf("rescue-ride %s\n", RR_VERSION);
    return 0;
  }
  web::Mark("main");
  App::trace = opt.trace;
  App::offline = opt.offline;
  // The random numbers (the grown-ups' gate's) differ from launch to
  // launch; --seed repeats a run whose trace gave its seed.
  unsigned seed = opt.seed >= 0 ? unsigned(opt.seed) : App::EntropySeed();
  App::Seed(seed);
  App::Trace("seed " + std::to_string(seed));
  bool guessed = false;
  App::dataDir = opt.dataDir.empty() ? (web::kBrowser ? web::DataDir() : DefaultDataDir(guessed)) : opt.dataDir;
  if (guessed) {
    std::string line = "neither XDG_DATA_HOME nor HOME is set: the settings are kept in " + Printable(App::dataDir, 400);
    std::fprintf(stderr, "rescue-ride: %s\n", line.c_str());
    App::Log(line);
  }
  // A folder that cannot hold the store is the command line's (or the
  // environment's) mistake: said at once, not found out at the first save.
  if (std::string why; !web::kBrowser && !CheckDataFolder(App::dataDir, why)) {
    std::fprintf(stderr, "rescue-ride: the data folder %s cannot hold the settings: %s\n",
                 Printable(App::dataDir).c_str(), why.c_str());
    return 2;
  }
  Assets::Locate(argv0);
  auto loop = std::make_unique<Loop>();
  loop->opt = opt;
  World& w = loop->w;
  // Should start-up stop before the first scene runs (no display, no
  // window), what was read ahead is let go.
  struct ReadAhead {
    ~ReadAhead() {
      World::Get().Unprepare();
      ArtPrefetch::Drop();
      ForgetTextsAhead();
    }
  } readAhead;
  w.onLoadError = [](const std::string& msg) {
    std::fprintf(stderr, "rescue-ride: %s\n", msg.c_str());
    App::Log("error: " + msg);
  };
  w.onLoadFailed = hooks.loadFailed;
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, "Rescue Ride");
  // In a window on the desktop the store, the scenes' table and the first
  // scene are made ready on a thread of their own while SDL, the window and
  // its GL context start on this one; the two meet before anything reads a
  // setting or the window shows the scene.
  GetReady ready(*loop, hooks, !opt.headless && !web::kBrowser);

  // Window or surface.
  if (!opt.headless) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
      std::fprintf(stderr, "rescue-ride: cannot open a window: %s (try --headless)\n", SDL_GetError());
      return 2;
    }
    // With no display SDL falls back to drawing nowhere, and the game would
    // play on unseen for ever: say so and stop, unless that was asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && *asked)) {
      std::fprintf(stderr,
                   "rescue-ride: cannot open a window: no display found (DISPLAY and WAYLAND_DISPLAY are not set); "
                   "run it in a desktop session or under xvfb-run, or pass --headless\n");
      SDL_Quit();
      return 2;
    }
    int width = opt.width, height = opt.height;
    if (web::kBrowser) web::PageSize(width, height);  // in the browser the window is the page
    else FitToDisplay(width, height);
    // The page's canvas draws flat pictures: no depth buffer to make and clear.
    if (web::kBrowser) SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    loop->window = SDL_CreateWindow("Rescue Ride", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!loop->window) {
      std::fprintf(stderr, "rescue-ride: cannot open a window: %s (try --headless)\n", SDL_GetError());
      return 2;
    }
    SdlRenderer::showRedraw = opt.showRedraw;
    loop->renderer = std::make_unique<SdlRenderer>(loop->window, 0, 0);
    loop->renderer->SmallFirst();
    if (!ready.Join()) return 2;
    loop->renderer->TakeTextsAhead();
    PreloadEachScene(loop->renderer.get());
    w.readAhead = [](const std::string& name) { g_readAhead = name; };
    web::Mark("window");

    // The first scene was read for the reference canvas: it is laid out
    // again for the window it will be drawn in.
    int pw = 0, ph = 0;
    loop->renderer->OutputSize(pw, ph);
    Refit(pw, ph);
    loop->soundStandIn = std::make_unique<SoundWhenAsked>(*loop);
    Audio::SetBackend(loop->soundStandIn.get());
    loop->windowIcon = hooks.windowIcon;
    App::urlOpener = [](const std::string& url) { SDL_OpenURL(url.c_str()); };
  } else {
    if (!ready.Join()) return 2;
    Screen::Resize(1920, 1080);
    if (!opt.screenshot.empty()) {
      loop->renderer = std::make_unique<SdlRenderer>(nullptr, 1920, 1080);
      PreloadEachScene(loop->renderer.get());
    }
  }

  if (web::kBrowser && !opt.headless) {
    // The page drives the frames; the loop lives on until the tab closes.
    // Its first frames wait (behind the page's loading bar) for the first
    // pack, then the first scene starts.
    Loop* l = loop.release();
    web::OnPageHidden([l](bool hidden) { l->ToBackground(hidden); });
    web::RunFrames([l, hooks, begun = false]() mutable {
      if (!begun) {
        if (!web::StartPacksIn()) return true;
        begun = true;
        if (!l->ReadBuildTable() || !l->BeginPlay(hooks)) return false;
      }
      return l->Step();
    });
    return 0;
  }
  bool started = loop->BeginPlay(hooks);
  while (started && loop->Step()) {
  }
  int status = loop->status;
  loop->Shutdown();
  return status;
}

}  // namespace rr
