// The browser build's platform layer (WebAssembly through emscripten): the
// page drives the frames, the page's size is the window, a hidden page is an
// app in the background, and the settings store lives in the browser's
// IndexedDB. On the desktop every call here does nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace rr {
class MixLink;
}

namespace rr::web {

#ifdef __EMSCRIPTEN__
inline constexpr bool kBrowser = true;
// Where the store and logs live: a folder the page keeps in IndexedDB.
std::string DataDir();
// Says once when the browser will not keep the data (private mode, no
// IndexedDB, a full quota); from then the game runs on what it has in
// memory. Sends every committed store write on to IndexedDB.
void PrepareStore();
// A scene loads once the page has its files (they come in packs, fetched in
// the background); until then the running scene goes on and the page shows
// its loading bar.
void WaitForScenePacks();
// Every pack the scene needs is in (asks, and fetches nothing).
bool ScenePacksIn(const std::string& name);
// The packs the first scene needs are in (they come after the wasm).
bool StartPacksIn();
// The built-in player's finger goes through the page when it asks for it
// (Module.rrFinger, the browser test): the page touches the screen where the
// player would have pressed, so its play takes the browser's real touch path.
void TouchThroughThePage();
// The page's size in CSS pixels (the window's size in the browser).
void PageSize(int& w, int& h);
// Hand the loop to the page's animation frames; step returns false to stop.
void RunFrames(std::function<bool()> step);
// Told at once when the page is hidden (true) or shown again (false), even
// though no frame runs while it is hidden.
// A page held upright counts as hidden too (the page shows the
// turn-the-phone picture over the game): fn hears true while either holds.
void OnPageHidden(std::function<void(bool)> fn);
// The page was held upright (true) or turned back (false).
void SetPortrait(bool upright);
// A frame reached the screen (the page takes its loading bar away).
void FrameShown();
// Notes the time a step of start-up was reached (the page's rrTimes[name],
// milliseconds since navigation, which the browser test reports).
void Mark(const char* name);
// How long the game's own work took in the last frames (at most 120), ms.
int FrameWorkSamples();
double FrameWork(int i);
// The sound output: the game's mix runs on the page's audio thread
// (web/audio.js: an AudioWorklet from the first touch on, running the mix
// built as its own small wasm, rescue-ride-mix.wasm), so it plays on while
// this thread is busy. The clips and commands go there through the link;
// ended hears, on this thread, each voice that ended there by itself.
// nullptr when the page cannot play sound. StopAudio lets go of it.
MixLink* StartAudio(int rate, int channels, std::function<void(int voice)> ended);
void StopAudio();
#else
inline constexpr bool kBrowser = false;
inline std::string DataDir() { return {}; }
inline void PrepareStore() {}
inline void WaitForScenePacks() {}
inline bool ScenePacksIn(const std::string&) { return true; }
inline bool StartPacksIn() { return true; }
inline void TouchThroughThePage() {}
inline void PageSize(int&, int&) {}
inline void RunFrames(std::function<bool()>) {}
inline void OnPageHidden(std::function<void(bool)>) {}
inline void FrameShown() {}
inline void Mark(const char*) {}
inline MixLink* StartAudio(int, int, std::function<void(int)>) { return nullptr; }
inline void StopAudio() {}
#endif

}  // namespace rr::web
