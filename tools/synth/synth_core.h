// The little sound toolkit every clip of the game is built from: oscillators,
// noise, envelopes, filters, mixing, loop closing, levels and the WAV writer.
// Everything is mono float at 22050 Hz; nothing here touches a global state.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace syn {

constexpr int SR = 22050;
constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2 * PI;

using Buf = std::vector<float>;
using Fn = std::function<double(double)>;  // a value over time (seconds)

inline int samples(double sec) { return int(std::lround(sec * SR)); }
inline double seconds(const Buf& b) { return double(b.size()) / SR; }
inline double midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }
inline double db(double d) { return std::pow(10.0, d / 20.0); }
inline double lerp(double a, double b, double x) { return a + (b - a) * x; }
inline double clamp01(double x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }
// Exponential glide from a to b over len seconds, holding b afterwards.
inline Fn glide(double a, double b, double len) {
  return [=](double t) { return a * std::pow(b / a, clamp01(t / len)); };
}
inline Fn constant(double v) { return [v](double) { return v; }; }

// Deterministic noise source: every clip seeds its own, so the set is
// byte-identical from run to run.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint64_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return s_;
  }
  double uni() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0,1)
  double bi() { return uni() * 2 - 1; }                                          // [-1,1)
  double range(double a, double b) { return a + (b - a) * uni(); }
  int pick(int n) { return int(uni() * n); }

 private:
  uint64_t s_;
};

// ---- sources ---------------------------------------------------------------
enum class Wave { Sine, Triangle, Saw, Square };  // saw and square band-limited

Buf silence(double sec);
Buf osc(double sec, const Fn& freq, Wave w = Wave::Sine, double phase = 0);
Buf tone(double sec, double freq, Wave w = Wave::Sine);
// Like osc, but nudges the pitch so a whole number of cycles fills the clip
// (a tonal loop that wraps without a seam).
Buf osc_cycles(double sec, const Fn& freq, Wave w = Wave::Sine);
Buf white(double sec, Rng& r);
Buf pink(double sec, Rng& r);
Buf brown(double sec, Rng& r);

// A sum of sine partials, each with its own exponential decay (bells, pans).
struct Partial {
  double ratio, amp, tau;
};
Buf partials(double sec, double f0, std::initializer_list<Partial> ps);

// ---- envelopes (in place) --------------------------------------------------
void shape(Buf& b, const Fn& gain);                          // multiply by gain(t)
void perc(Buf& b, double attack, double tau);                // quick rise, exponential fall
void adsr(Buf& b, double a, double d, double s, double r);   // release ends the buffer
void fades(Buf& b, double in, double out);                   // raised-cosine edges
inline double hann(double t, double len) {                   // 0..1..0 over len
  return t <= 0 || t >= len ? 0.0 : 0.5 - 0.5 * std::cos(TAU * t / len);
}

// ---- filters (in place); the cutoff may move over time --------------------
void lowpass(Buf& b, const Fn& fc, double q = 0.707);
void highpass(Buf& b, const Fn& fc, double q = 0.707);
void bandpass(Buf& b, const Fn& fc, double q);
inline void lowpass(Buf& b, double fc, double q = 0.707) { lowpass(b, constant(fc), q); }
inline void highpass(Buf& b, double fc, double q = 0.707) { highpass(b, constant(fc), q); }
inline void bandpass(Buf& b, double fc, double q) { bandpass(b, constant(fc), q); }

// ---- mixing ----------------------------------------------------------------
void mix(Buf& dst, const Buf& src, double at = 0, double gain = 1);  // grows dst as needed
void mix_wrap(Buf& dst, const Buf& src, double at, double gain = 1); // wraps past the end
void scale(Buf& b, double g);
void softclip(Buf& b, double drive);
void echo(Buf& b, double delay, double feedback, double wet);  // keeps the length
void pad_to(Buf& b, double sec);

// ---- loops -----------------------------------------------------------------
// Folds the last `xfade` seconds onto the start with an equal-power crossfade,
// so the end runs straight into the beginning; the buffer shrinks by xfade.
void close_loop(Buf& b, double xfade);
// Turns a closed loop so it starts on a rising zero crossing (still seamless);
// `within` > 0 only looks that many seconds into the loop.
void start_at_zero(Buf& b, double within = 0);
// Largest jump between neighbouring samples across the seam, relative to the
// largest jump anywhere inside the clip (about 1 or less is click-free).
double seam_jump(const Buf& b);

// ---- levels and output -----------------------------------------------------
struct Level {
  double peak;  // largest sample
  double rms;   // rms over the sounding part (20 ms windows within 30 dB of the loudest)
  double loud;  // the same rms weighted like an ear on a small speaker (no deep bass, brights count more)
};
Level measure(const Buf& b);
// Scales to `loudDb` of loudness, but never past `peakDb`; when the peaks
// would stop it short, a look-ahead limiter first takes up to `maxLimitDb`
// off the few tallest peaks.
void normalise(Buf& b, double peakDb, double loudDb, double maxLimitDb = 0);
// Smoothly turns down whatever rises above `ceiling` (2 ms look-ahead).
void limit(Buf& b, double ceiling);
bool write_wav(const std::string& path, const Buf& b);

}  // namespace syn
