// The game's own mix of every sound playing: the voices summed in floating
// point, the repeating sounds (engines, water, the siren, the music) ducked
// while someone speaks, and the sum through a soft limiter, so that tools
// heard together never clip the output. The sound device's callback asks it
// for samples; a test or a recording asks the same (Render) without one.
#pragma once
#include <cstdint>
#include <mutex>
#include <string_view>

namespace rr {

// Whether a clip is one of the spoken lines ("CoolSound", "Cheer2", ...):
// while one plays the loops make room for it. A folder before the name (a
// language's own recording) is ignored.
bool IsSpokenClip(std::string_view id);

class SoundMix {
 public:
  static constexpr int kVoices = 32;
  static constexpr float kDuck = 0.35f;    // loops under speech (about -9 dB)
  static constexpr float kLimit = 0.79f;   // the limiter holds the sum below -2 dBFS
  static constexpr float kCeiling = 0.97f; // and nothing ever reaches full scale

  // The output's rate and channels (1 or 2, interleaved); the clips come in
  // the same form. The clips are made at 22050 Hz in mono; a browser's
  // device may ask for its own rate and two channels.
  explicit SoundMix(int rate = 22050, int channels = 1) { Configure(rate, channels); }
  void Configure(int rate, int channels);
  int rate() const { return rate_; }
  int channels() const { return channels_; }

  // The samples stay owned by the caller and must outlive the voice.
  // Returns the voice's id (> 0), or -1 when every voice is busy or the
  // clip is empty.
  int Play(const int16_t* samples, int frames, bool loop, float volume, bool spoken);
  void Stop(int voice);
  void SetVolume(int voice, float volume);
  bool Playing(int voice);
  void StopAll();
  // Every voice playing these samples (a clip about to be let go of).
  void StopSamples(const int16_t* samples);
  // Whether any voice is playing these samples.
  bool Uses(const int16_t* samples);
  // Mix the next `frames` frames (frames x channels samples) into out,
  // overwriting it: the output device's callback, or a recording.
  void Render(int16_t* out, int frames);

  // Since the start: samples written at full scale, and the largest |sample|.
  long clipped() const { return clipped_; }
  int peak() const { return peak_; }

 private:
  struct Voice {
    int id = 0;  // 0: free
    const int16_t* data = nullptr;
    int frames = 0, pos = 0;
    bool loop = false, spoken = false;
    float volume = 1;
  };
  Voice* Find(int id);
  std::mutex lock_;  // the device's thread renders while the game plays and stops
  Voice voices_[kVoices];
  int next_ = 1;
  int rate_ = 22050, channels_ = 1;
  float duckIn_ = 0, duckOut_ = 0, release_ = 0;
  float duck_ = 1;  // the loops' gain now, gliding towards kDuck or 1
  float env_ = 0;   // the limiter's envelope
  static constexpr int kAhead = 32;  // 1.5 ms: the limiter sees a peak coming
  float ahead_[kAhead][2] = {};
  int aheadPos_ = 0;
  long clipped_ = 0;
  int peak_ = 0;
};

}  // namespace rr
