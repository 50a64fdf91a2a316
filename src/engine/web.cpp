// The browser build's platform layer; see web.h. The page's side of it
// (IndexedDB, the loading bar, the audio context) is in web/.
#ifdef __EMSCRIPTEN__
#include "engine/web.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/art.h"
#include "engine/player.h"
#include "engine/remote_mix.h"
#include "engine/screen.h"
#include "engine/store.h"
#include "engine/world.h"

namespace rr::web {

namespace {

std::function<bool()> g_step;
std::function<void(bool)> g_hidden;
// The game holds still while the page is hidden or held upright (the page
// shows the turn-the-phone picture over it then).
bool g_pageHidden = false, g_portrait = false;
bool g_shown = false;
// The time the game's own work took in the last frames (update and drawing
// calls, not the browser's compositing), in milliseconds.
double g_work[120] = {};
int g_workCount = 0;
// The sound output: what hears the voices that ended on the audio thread.
std::function<void(int)> g_audioEnded;

// The commands, on to web/audio.js (which holds them until its audio
// thread has started, at the first touch).
class PageLink : public MixLink {
 public:
  void Clip(int clip, const int16_t* samples, int frames) override {
    EM_ASM({ Module.rrAudioClip($0, $1, $2); }, clip, samples, frames);
  }
  void FreeClip(int clip) override { EM_ASM({ Module.rrAudioSend({ op: 'free', clip: $0 }); }, clip); }
  void Play(int voice, int clip, bool loop, float volume, bool spoken) override {
    EM_ASM({ Module.rrAudioSend({ op: 'play', voice: $0, clip: $1, loop: $2, volume: $3, spoken: $4 }); }, voice, clip,
           loop, volume, spoken);
  }
  void Stop(int voice) override { EM_ASM({ Module.rrAudioSend({ op: 'stop', voice: $0 }); }, voice); }
  void SetVolume(int voice, float volume) override {
    EM_ASM({ Module.rrAudioSend({ op: 'volume', voice: $0, volume: $1 }); }, voice, volume);
  }
  void Pause(bool paused) override { EM_ASM({ Module.rrAudioSend({ op: 'pause', paused: $0 }); }, paused); }
};
PageLink g_pageLink;

void Frame() {
  // Nothing may escape into the page: a fault in a frame is reported (once)
  // and the next frame comes as usual.
  static bool reported = false;
  double t0 = emscripten_get_now();
  try {
    if (!g_step()) emscripten_cancel_main_loop();
    // Art wanted later is decoded a little in each frame (the next scene's).
    ArtPrefetch::Step(8);
    g_work[g_workCount++ % 120] = emscripten_get_now() - t0;
  } catch (const std::exception& e) {
    if (!reported) std::fprintf(stderr, "rescue-ride: a frame failed: %s\n", e.what());
    reported = true;
  }
}

void Away() {
  bool away = g_pageHidden || g_portrait;
  if (g_hidden) g_hidden(away);
  // Sounds wait with the game: the audio context stops while it is away.
  EM_ASM({ if (Module.rrAudioAway) Module.rrAudioAway($0); }, away);
}

EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  g_pageHidden = e->hidden != 0;
  Away();
  return 0;
}

}  // namespace

int FrameWorkSamples() { return g_workCount < 120 ? g_workCount : 120; }
double FrameWork(int i) { return g_work[i]; }

std::string DataDir() { return "/data"; }

void PrepareStore() {
  const char* problem = emscripten_run_script_string("Module.rrStoreProblem || ''");
  if (problem && *problem) {
    std::fprintf(stderr, "rescue-ride: settings store: %s; progress is kept only until the page closes\n", problem);
    App::Log(std::string("settings store: ") + problem + "; progress is kept only until the page closes");
  }
  Settings::onCommitted = [] { EM_ASM({ if (Module.rrPersist) Module.rrPersist(); }); };
}

void Mark(const char* name) {
  // Also a mark of the page's own timeline (a browser's performance trace shows it).
  EM_ASM({
    var k = UTF8ToString($0);
    if (window.rrTimes) window.rrTimes[k] = performance.now();
    if (performance.mark) performance.mark('rescue-ride ' + k);
  }, name);
}

void WaitForScenePacks() {
  // When each scene first started (the browser test's figures).
  World::Get().onSceneStarted.push_back([](const std::string& name) {
    EM_ASM({
      var k = 'scene ' + UTF8ToString($0);
      if (window.rrTimes && !window.rrTimes[k]) window.rrTimes[k] = performance.now();
    }, name.c_str());
  });
  World::Get().sceneReady = [](const std::string& name) {
    return EM_ASM_INT({ return Module.rrSceneReady ? Module.rrSceneReady(UTF8ToString($0)) : 1; }, name.c_str()) != 0;
  };
}

bool ScenePacksIn(const std::string& name) {
  return EM_ASM_INT({ return Module.rrScenePacksIn ? Module.rrScenePacksIn(UTF8ToString($0)) : 1; }, name.c_str()) != 0;
}

bool StartPacksIn() { return EM_ASM_INT({ return Module.rrStartPacksIn ? Module.rrStartPacksIn() : 1; }) != 0; }

void TouchThroughThePage() {
  if (!EM_ASM_INT({ return Module.rrFinger ? 1 : 0; })) return;
  Player::finger = [](const PointerInput& e) {
    EM_ASM({ Module.rrFinger($0, $1, $2, $3); }, int(e.type), e.screen.x, e.screen.y, int(e.finger));
  };
}

void PageSize(int& w, int& h) {
  double cw = 0, ch = 0;
  if (emscripten_get_element_css_size("#canvas", &cw, &ch) == EMSCRIPTEN_RESULT_SUCCESS && cw >= 1 && ch >= 1) {
    w = int(cw);
    h = int(ch);
  }
}

void RunFrames(std::function<bool()> step) {
  g_step = std::move(step);
  // 0 frames a second: the browser's animation frames set the pace.
  emscripten_set_main_loop(Frame, 0, 0);
}

void OnPageHidden(std::function<void(bool)> fn) {
  g_hidden = std::move(fn);
  emscripten_set_visibilitychange_callback(nullptr, 0, Visibility);
  // A page opened upright starts under the turn-the-phone picture.
  g_portrait = EM_ASM_INT({ return Module.rrPortrait ? 1 : 0; }) != 0;
  if (g_portrait) Away();
}

void SetPortrait(bool upright) {
  if (upright == g_portrait) return;
  g_portrait = upright;
  Away();
}

MixLink* StartAudio(int rate, int channels, std::function<void(int)> ended) {
  if (!EM_ASM_INT({ return Module.rrAudioStart ? 1 : 0; })) return nullptr;
  g_audioEnded = std::move(ended);
  EM_ASM({ Module.rrAudioStart($0, $1); }, rate, channels);
  return &g_pageLink;
}

void StopAudio() {
  g_audioEnded = nullptr;
  EM_ASM({ if (Module.rrAudioStop) Module.rrAudioStop(); });
}

void FrameShown() {
  // When each scene was first on the screen (the browser test's figures).
  static std::string drawn;
  if (const std::string& now = World::Get().activeSceneName(); now != drawn) {
    drawn = now;
    EM_ASM({
      var k = 'drawn ' + UTF8ToString($0);
      if (window.rrTimes && !window.rrTimes[k]) window.rrTimes[k] = performance.now();
    }, drawn.c_str());
  }
  if (g_shown) return;
  g_shown = true;
  EM_ASM({ if (Module.rrFirstFrame) Module.rrFirstFrame(); });
}

}  // namespace rr::web

// What the page (and the browser test) may ask the running game.
extern "C" {
// The active scene's name.
EMSCRIPTEN_KEEPALIVE const char* rr_web_scene() {
  static std::string name;
  name = rr::World::Get().activeSceneName();
  return name.c_str();
}
// "x y" of an active object's centre in canvas pixels, or "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* rr_web_locate(const char* path) {
  static std::string at;
  at.clear();
  rr::GameObject* o = path ? rr::World::Get().Find(path) : nullptr;
  if (o && o->activeInHierarchy()) {
    rr::Vec2 p = rr::Screen::ToScreen(rr::Player::WorldCentre(o));
    at = std::to_string(p.x) + " " + std::to_string(p.y);
  }
  return at.c_str();
}
// The mean time of the game's own work in the last 120 frames, milliseconds.
EMSCRIPTEN_KEEPALIVE double rr_web_frame_work_ms() {
  int n = rr::web::FrameWorkSamples();
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += rr::web::FrameWork(i);
  return n ? sum / n : 0;
}
// The page is held upright (1) or turned back (0): the game holds still under
// the turn-the-phone picture, then goes on where it was.
EMSCRIPTEN_KEEPALIVE void rr_web_portrait(int upright) {
  rr::web::SetPortrait(upright != 0);
}
// A voice ended by itself on the audio thread (web/audio.js hears it there).
EMSCRIPTEN_KEEPALIVE void rr_web_audio_ended(int voice) {
  if (rr::web::g_audioEnded) rr::web::g_audioEnded(voice);
}
// Game time since the start, in seconds (it holds while the game is away).
EMSCRIPTEN_KEEPALIVE double rr_web_time() { return rr::Time::time; }
// A stored whole number, or fallback when the store has none.
EMSCRIPTEN_KEEPALIVE int rr_web_setting(const char* key, int fallback) {
  return key && rr::Settings::HasKey(key) ? rr::Settings::GetInt(key, fallback) : fallback;
}
}
#endif
