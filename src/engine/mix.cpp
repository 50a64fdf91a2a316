#include "engine/mix.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace rr {

SoundMix::Voice* SoundMix::Find(int id) {
  if (id <= 0) return nullptr;
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

int SoundMix::Play(const int16_t* samples, int frames, bool loop, float volume, bool spoken) {
  if (!samples || frames <= 0) return -1;
  std::lock_guard<std::mutex> g(lock_);
  for (Voice& v : voices_)
    if (v.id == 0) {
      v = {next_++, samples, frames, 0, loop, spoken, std::clamp(volume, 0.f, 1.f)};
      if (next_ <= 0) next_ = 1;
      return v.id;
    }
  return -1;
}

void SoundMix::Stop(int voice) {
  std::lock_guard<std::mutex> g(lock_);
  if (Voice* v = Find(voice)) *v = {};
}

void SoundMix::SetVolume(int voice, float volume) {
  std::lock_guard<std::mutex> g(lock_);
  if (Voice* v = Find(voice)) v->volume = std::clamp(volume, 0.f, 1.f);
}

bool SoundMix::Playing(int voice) {
  std::lock_guard<std::mutex> g(lock_);
  return Find(voice) != nullptr;
}

void SoundMix::StopAll() {
  std::lock_guard<std::mutex> g(lock_);
  for (Voice& v : voices_) v = {};
}

void SoundMix::StopSamples(const int16_t* samples) {
  std::lock_guard<std::mutex> g(lock_);
  for (Voice& v : voices_)
    if (v.data == samples) v = {};
}

bool SoundMix::Uses(const int16_t* samples) {
  std::lock_guard<std::mutex> g(lock_);
  for (const Voice& v : voices_)
    if (v.data == samples) return true;
  return false;
}

void SoundMix::Configure(int rate, int channels) {
  std::lock_guard<std::mutex> g(lock_);
  rate_ = rate > 0 ? rate : 22050;
  channels_ = channels == 2 ? 2 : 1;
  // Ducking comes in over 40 ms and lets go over 350 ms; the limiter lets
  // go over 150 ms.
  duckIn_ = 1 - std::exp(-1.f / (0.04f * float(rate_)));
  duckOut_ = 1 - std::exp(-1.f / (0.35f * float(rate_)));
  release_ = std::exp(-1.f / (0.15f * float(rate_)));
}

void SoundMix::Render(int16_t* out, int frames) {
  std::lock_guard<std::mutex> g(lock_);
  constexpr int kBlock = 64;
  const int ch = channels_;
  for (int start = 0; start < frames; start += kBlock) {
    const int n = std::min(kBlock, frames - start);
    bool speaking = false;
    for (const Voice& v : voices_)
      if (v.id && v.spoken) speaking = true;
    const float target = speaking ? kDuck : 1.f;
    for (int i = 0; i < n; ++i) {
      duck_ += (target - duck_) * (target < duck_ ? duckIn_ : duckOut_);
      float sum[2] = {0, 0};
      for (Voice& v : voices_) {
        if (!v.id) continue;
        const float gain = (v.loop ? duck_ : 1.f) * v.volume * (1.f / 32768.f);
        for (int c = 0; c < ch; ++c) sum[c] += float(v.data[v.pos * ch + c]) * gain;
        if (++v.pos >= v.frames) {
          if (v.loop) v.pos = 0;
          else v = {};
        }
      }
      // The sum waits kAhead frames, so the limiter turns down before a
      // peak arrives rather than after it has gone out.
      float delayed[2];
      for (int c = 0; c < ch; ++c) {
        delayed[c] = ahead_[aheadPos_][c];
        ahead_[aheadPos_][c] = sum[c];
      }
      aheadPos_ = (aheadPos_ + 1) % kAhead;
      float top = 0;
      for (const auto& a : ahead_)
        for (int c = 0; c < ch; ++c) top = std::max(top, std::abs(a[c]));
      top = std::max({top, std::abs(delayed[0]), ch == 2 ? std::abs(delayed[1]) : 0.f});
      env_ = std::max(top, env_ * release_);
      const float gain = env_ > kLimit ? kLimit / env_ : 1.f;
      for (int c = 0; c < ch; ++c) {
        float y = delayed[c] * gain;
        // A soft shoulder above the limit: whatever the envelope has not
        // caught bends towards the ceiling and never reaches full scale.
        if (float a = std::abs(y); a > kLimit) {
          const float room = kCeiling - kLimit;
          y = std::copysign(kLimit + room * std::tanh((a - kLimit) / room), y);
        }
        const int s = int(std::lround(y * 32767.f));
        const int mag = std::abs(s);
        if (mag >= 32767) ++clipped_;
        peak_ = std::max(peak_, mag);
        out[(start + i) * ch + c] = int16_t(std::clamp(s, -32768, 32767));
      }
    }
  }
}

}  // namespace rr
