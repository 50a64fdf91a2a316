// The game's mix as its own small wasm (rescue-ride-mix.wasm), run by
// web/audio.js on the page's audio thread: the same mix the desktop plays
// (engine/mix.h behind engine/command_mix.h), fed with the clips and
// commands the game posts, rendering whenever the output wants samples.
// Built standalone: no JavaScript of emscripten's, nothing imported but
// what web/audio.js stands in for.
#include <emscripten.h>

#include <vector>

#include "engine/command_mix.h"

namespace {
rr::CommandMix* g_mix = nullptr;
std::vector<int16_t> g_out;
// Where the voices that ended are given out: their count, then their numbers.
std::vector<int> g_ended;
}  // namespace

extern "C" {
// Made once, before anything else: the mix's rate and channels, and the
// most frames one render asks for. 0 when there is no memory for it.
EMSCRIPTEN_KEEPALIVE int rr_mix_open(int rate, int channels, int mostFrames) {
  if (g_mix || mostFrames <= 0) return g_mix ? 1 : 0;
  g_mix = new rr::CommandMix(rate, channels);
  g_out.assign(size_t(mostFrames) * size_t(g_mix->channels()), 0);
  g_ended.reserve(2 * rr::SoundMix::kVoices + 1);
  return 1;
}
// Room for a clip's samples, which the caller copies in; 0 without memory.
EMSCRIPTEN_KEEPALIVE int16_t* rr_mix_clip(int clip, int frames) { return g_mix ? g_mix->AddClip(clip, frames) : nullptr; }
EMSCRIPTEN_KEEPALIVE void rr_mix_free_clip(int clip) {
  if (g_mix) g_mix->FreeClip(clip);
}
EMSCRIPTEN_KEEPALIVE void rr_mix_play(int voice, int clip, int loop, float volume, int spoken) {
  if (g_mix) g_mix->Play(voice, clip, loop != 0, volume, spoken != 0);
}
EMSCRIPTEN_KEEPALIVE void rr_mix_stop(int voice) {
  if (g_mix) g_mix->Stop(voice);
}
EMSCRIPTEN_KEEPALIVE void rr_mix_volume(int voice, float volume) {
  if (g_mix) g_mix->SetVolume(voice, volume);
}
EMSCRIPTEN_KEEPALIVE void rr_mix_pause(int paused) {
  if (g_mix) g_mix->Pause(paused != 0);
}
// The next frames (at most mostFrames), interleaved 16-bit samples.
EMSCRIPTEN_KEEPALIVE int16_t* rr_mix_render(int frames) {
  if (!g_mix || frames <= 0 || size_t(frames) * size_t(g_mix->channels()) > g_out.size()) return nullptr;
  g_mix->Render(g_out.data(), frames);
  return g_out.data();
}
// The voices that ended since the last call: their count, then their numbers.
EMSCRIPTEN_KEEPALIVE const int* rr_mix_ended() {
  g_ended.clear();
  g_ended.push_back(0);
  if (g_mix)
    for (int v : g_mix->TakeEnded()) g_ended.push_back(v);
  g_ended[0] = int(g_ended.size()) - 1;
  return g_ended.data();
}
}
