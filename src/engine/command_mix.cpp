/*
 * Carries out the game's numbered requests on a SoundMix, keeping a table that pairs the game's
 * voice number with the mix's id and the clip in use. A voice leaves the table when it is stopped
 * or replaced, when its clip is freed, or when Render finds that it has run out. Those ends, and
 * starts that fail, go into one list that TakeEnded hands over.
 */
#include "engine/command_mix.h"

#include <cstring>
#include <new>

namespace rr {

CommandMix::CommandMix(int rate, int channels) : mix_(rate, channels) {
  // Reported between two renders: at most every voice, twice over.
  ended_.reserve(2 * SoundMix::kVoices);
  taken_.reserve(2 * SoundMix::kVoices);
}

// Free slots hold game 0, so the guard keeps a request for 0 from matching one.
CommandMix::Voice* CommandMix::Find(int game) {
  if (game <= 0) return nullptr;
  for (Voice& v : voices_)
    if (v.game == game) return &v;
  return nullptr;
}

void CommandMix::End(Voice& v) {
  mix_.Stop(v.mix);
  ended_.push_back(v.game);
  v = {};
}

int16_t* CommandMix::AddClip(int clip, int frames) {
  if (clip <= 0 || frames <= 0) return nullptr;
  // Voices reading the old samples must end before those samples are released.
  FreeClip(clip);
  // On the audio thread a failed allocation must not end the sound: the
  // clip stays unknown and its voices end at once.
  const size_t n = size_t(frames) * size_t(mix_.channels());
  std::unique_ptr<int16_t[]> s(new (std::nothrow) int16_t[n]());
  if (!s) return nullptr;
  Clip& c = clips_[clip];
  c.frames = frames;
  c.samples = std::move(s);
  return c.samples.get();
}

void CommandMix::FreeClip(int clip) {
  auto it = clips_.find(clip);
  if (it == clips_.end()) return;
  for (Voice& v : voices_)
    if (v.game && v.clip == clip) End(v);
  clips_.erase(it);
}

void CommandMix::Play(int voice, int clip, bool loop, float volume, bool spoken) {
  if (voice <= 0) return;
  // Ending the old voice first frees its slot, so a number can restart even when the table is
  // full.
  if (Voice* old = Find(voice)) End(*old);
  auto it = clips_.find(clip);
  Voice* free = nullptr;
  for (Voice& v : voices_)
    if (!v.game) {
      free = &v;
      break;
    }
  const Clip* c = it == clips_.end() ? nullptr : &it->second;
  const int id = free && c ? mix_.Play(c->samples.get(), c->frames, loop, volume, spoken) : -1;
  if (id <= 0) {
    ended_.push_back(voice);
    return;
  }
  *free = {voice, id, clip};
}

void CommandMix::Stop(int voice) {
  if (Voice* v = Find(voice)) End(*v);
}

void CommandMix::SetVolume(int voice, float volume) {
  if (Voice* v = Find(voice)) mix_.SetVolume(v->mix, volume);
}

void CommandMix::Render(int16_t* out, int frames) {
  if (paused_) {
    std::memset(out, 0, size_t(frames) * size_t(mix_.channels()) * sizeof(int16_t));
    return;
  }
  mix_.Render(out, frames);
  for (Voice& v : voices_)
    if (v.game && !mix_.Playing(v.mix)) {
      ended_.push_back(v.game);
      v = {};
    }
}

const std::vector<int>& CommandMix::TakeEnded() {
  // The swap reuses both reserved buffers; the returned list keeps its contents until the next
  // call.
  taken_.swap(ended_);
  ended_.clear();
  return taken_;
}

}  // namespace rr
