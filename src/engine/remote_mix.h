// The game's side of a mix that runs elsewhere (CommandMix, on the browser's
// audio thread): each clip goes over once, under a number; voices are
// numbered here, so a voice plays, stops and turns at once without waiting
// for an answer, and the other side says when one ended by itself.
#pragma once
#include <cstdint>

#include "engine/mix.h"

namespace rr {

// Where the commands go: the page's audio thread, or (tests) a CommandMix.
class MixLink {
 public:
  virtual ~MixLink() = default;
  virtual void Clip(int clip, const int16_t* samples, int frames) = 0;
  virtual void FreeClip(int clip) = 0;
  virtual void Play(int voice, int clip, bool loop, float volume, bool spoken) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual void Pause(bool paused) = 0;
};

class RemoteMix {
 public:
  explicit RemoteMix(MixLink& link) : link_(link) {}
  // Sends the samples (they may go once this returns); the clip's number.
  int AddClip(const int16_t* samples, int frames);
  // Its voices end with it.
  void FreeClip(int clip);
  // As SoundMix::Play: the voice's number, or -1 when every voice is busy.
  int Play(int clip, bool loop, float volume, bool spoken);
  void Stop(int voice);
  void SetVolume(int voice, float volume);
  bool Playing(int voice) const;
  bool Uses(int clip) const;
  void Pause(bool paused);
  // The other side's word: the voice ended by itself.
  void Ended(int voice);

 private:
  struct Voice {
    int id = 0;  // 0: free
    int clip = 0;
  };
  MixLink& link_;
  Voice voices_[SoundMix::kVoices];
  int nextVoice_ = 1, nextClip_ = 1;
};

}  // namespace rr
