// The sound output behind audio sources: SDL_mixer in a window, a recorder
// headless (the same calls, nothing opened).
#pragma once
#include <string>
#include <vector>

namespace rr {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Start a voice; returns its handle (or -1 when nothing could play).
  virtual int Play(const std::string& clip, bool loop, float volume) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual bool Playing(int voice) = 0;
  virtual void Pause(bool paused) { (void)paused; }
  // The clip's file has changed (a spoken line in another language): the
  // next play reads it again.
  virtual void Forget(const std::string& clip) { (void)clip; }
};

struct AudioEvent {
  std::string what;  // "play", "loop", "stop", "volume"
  std::string clip;
  float volume = 1;
};

class Audio {
 public:
  static AudioBackend& Backend();
  static void SetBackend(AudioBackend* b);  // not owned; nullptr = recorder
  // Everything asked of the sound output, in order, kept only when asked for
  // (the tests' engine does): a long game in a window keeps nothing.
  static inline std::vector<AudioEvent> events;
  static inline bool record = false;
  static void Note(const std::string& what, const std::string& clip, float volume) {
    if (record && events.size() < 100000) events.push_back({what, clip, volume});
  }
};

}  // namespace rr
