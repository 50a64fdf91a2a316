// The game's mix where it runs apart from the game: in the browser, on the
// page's audio thread, so the sound plays on while the page's own thread is
// busy. The game sends each clip's samples once, by number, then plays,
// stops and turns voices by its own voice numbers; this side says which of
// them ended, so the game knows what is still sounding.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/mix.h"

namespace rr {

class CommandMix {
 public:
  explicit CommandMix(int rate = 22050, int channels = 1);
  int rate() const { return mix_.rate(); }
  int channels() const { return mix_.channels(); }

  // Room for a clip's samples (frames x channels), filled by the caller
  // before the clip plays; a clip sent again under its number replaces it.
  // nullptr when there is no memory for it (the clip stays unknown).
  int16_t* AddClip(int clip, int frames);
  // The clip's samples go, and every voice playing it ends.
  void FreeClip(int clip);
  // The game's voice starts the clip. A clip that is not here, or no free
  // voice, ends the voice at once (the game hears so at TakeEnded).
  void Play(int voice, int clip, bool loop, float volume, bool spoken);
  void Stop(int voice);
  void SetVolume(int voice, float volume);
  // Paused, the output is silent and every sound waits where it is.
  void Pause(bool paused) { paused_ = paused; }
  void Render(int16_t* out, int frames);
  // The game's voices that ended since the last call, oldest first.
  const std::vector<int>& TakeEnded();

  size_t clips() const { return clips_.size(); }

 private:
  struct Clip {
    std::unique_ptr<int16_t[]> samples;
    int frames = 0;
  };
  struct Voice {
    int game = 0;  // the game's number; 0: free
    int mix = 0;   // the mix's own
    int clip = 0;
  };
  Voice* Find(int game);
  void End(Voice& v);
  SoundMix mix_;
  std::unordered_map<int, Clip> clips_;
  Voice voices_[SoundMix::kVoices];
  std::vector<int> ended_, taken_;
  bool paused_ = false;
};

}  // namespace rr
