#include "instruments.h"

#include <algorithm>

namespace syn {

Buf marimba(double f, double dur) {
  double body = 0.5 * std::pow(440.0 / f, 0.35);  // low bars ring longer
  Buf b = partials(dur, f, {{1, 1.0, body}, {3.93, 0.28, body * 0.18}, {9.2, 0.06, 0.012}});
  perc(b, 0.002, 1e9);
  fades(b, 0, std::min(0.05, dur * 0.3));
  return b;
}

Buf glock(double f, double dur) {
  Buf b = partials(dur, f, {{1, 1.0, 0.45}, {2.76, 0.32, 0.16}, {5.4, 0.14, 0.07}, {8.93, 0.05, 0.03}});
  perc(b, 0.0015, 1e9);
  fades(b, 0, std::min(0.05, dur * 0.3));
  return b;
}

Buf chime(double f, double dur) {
  Buf b = partials(dur, f, {{1, 1.0, 0.7}, {2.0, 0.45, 0.45}, {3.0, 0.22, 0.3}, {4.16, 0.16, 0.18}, {5.43, 0.08, 0.1}});
  perc(b, 0.003, 1e9);
  fades(b, 0, std::min(0.08, dur * 0.3));
  return b;
}

Buf pluck(double f, double dur, uint64_t seed) {
  Rng r(seed);
  Buf b = silence(dur);
  double period = SR / f;
  size_t n = size_t(period) + 2;
  Buf line(n * 4, 0.0f);
  for (size_t i = 0; i < size_t(period); ++i) line[i] = float(r.bi());
  // soften the excitation so the string sounds round, not wiry
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 1; i < size_t(period); ++i) line[i] = 0.5f * (line[i] + line[i - 1]);
  std::vector<float> y(b.size() + n + 2, 0.0f);
  for (size_t i = 0; i < size_t(period); ++i) y[i] = line[i];
  for (size_t i = size_t(period); i < y.size(); ++i) {
    double pos = double(i) - period;
    size_t k = size_t(pos);
    double fr = pos - double(k);
    double a = y[k] * (1 - fr) + y[k + 1] * fr;
    double c = k ? y[k - 1] * (1 - fr) + y[k] * fr : a;
    y[i] = float(0.996 * 0.5 * (a + c));
  }
  for (size_t i = 0; i < b.size(); ++i) b[i] = y[i];
  fades(b, 0.001, std::min(0.05, dur * 0.3));
  return b;
}

Buf blip(double f0, double f1, double dur, Wave w) {
  Buf b = osc(dur, glide(f0, f1, dur * 0.7), w);
  if (w != Wave::Sine) lowpass(b, f1 * 3);
  perc(b, 0.003, dur / 4);
  fades(b, 0, dur * 0.2);
  return b;
}

Buf thump(double f, double dur) {
  Buf b = osc(dur, glide(f * 2.2, f, dur * 0.25));
  perc(b, 0.002, dur / 4);
  fades(b, 0, dur * 0.2);
  return b;
}

Buf tick(double fc, double dur, uint64_t seed) {
  Buf b = burst(dur, fc, 1.5, 0.0005, dur / 6, seed);
  fades(b, 0, dur * 0.3);
  return b;
}

Buf drop(double f, double dur) {
  Buf b = osc(dur, [=](double t) { return f * (1 + 1.6 * std::pow(clamp01(t / (dur * 0.5)), 1.5)); });
  perc(b, 0.001, dur / 5);
  fades(b, 0, dur * 0.2);
  return b;
}

Buf whoosh(double dur, double f0, double f1, uint64_t seed) {
  Rng r(seed);
  Buf b = pink(dur, r);
  bandpass(b, glide(f0, f1, dur), 1.4);
  Buf c = b;
  lowpass(c, 1500);
  mix(b, c, 0, 0.5);
  shape(b, [=](double t) {
    double x = t / dur, peak = 0.45;  // swells in, trails off
    return x < peak ? std::pow(std::sin(0.5 * PI * x / peak), 2) : std::pow(std::cos(0.5 * PI * (x - peak) / (1 - peak)), 2);
  });
  return b;
}

Buf burst(double dur, double fc, double q, double attack, double tau, uint64_t seed) {
  Rng r(seed);
  Buf b = white(dur, r);
  bandpass(b, fc, q);
  perc(b, attack, tau);
  return b;
}

Buf engine(double sec, const Fn& firingHz, double rough, uint64_t seed) {
  Rng r(seed);
  Buf b = silence(sec), hiss = silence(sec);
  double p = 0, amp = 1;
  long stroke = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double f = firingHz(double(i) / SR);
    p += f / SR;
    if (p >= 1) {
      p -= 1;
      ++stroke;
      amp = (1 - rough * 0.45 * r.uni()) * (stroke % 2 ? 0.85 : 1.0);
    }
    double pulse = (1 - std::exp(-p * 60)) * std::exp(-p * 9) * amp;
    b[i] = float(pulse);
    hiss[i] = float(pulse * r.bi());
  }
  highpass(b, 20);
  // the exhaust's ring gives each stroke its "brr" in the range small speakers play
  Buf body = b;
  bandpass(body, [&](double t) { return std::clamp(firingHz(t) * 8, 300.0, 1100.0); }, 2.5);
  lowpass(b, [&](double t) { return std::min(2200.0, firingHz(t) * 7); }, 0.9);
  mix(b, body, 0, 2.5);
  highpass(b, 70);
  bandpass(hiss, 900, 0.8);
  mix(b, hiss, 0, 0.35 * rough);
  return b;
}

Buf crackles(double sec, double rate, double lo, double hi, uint64_t seed) {
  Rng r(seed);
  Buf b = silence(sec);
  int count = int(sec * rate);
  for (int k = 0; k < count; ++k) {
    double at = r.uni() * sec, a = r.uni();
    Buf c = burst(0.02, r.range(lo, hi), 2.0, 0.0003, r.range(0.0008, 0.004), r.next());
    mix(b, c, at, 0.2 + 0.8 * a * a);
  }
  b.resize(size_t(samples(sec)));
  return b;
}

Buf sparkle(double dur, int count, int lowNote, int highNote, uint64_t seed) {
  static const int penta[] = {0, 2, 4, 7, 9};
  std::vector<int> notes;
  for (int n = lowNote; n <= highNote; ++n)
    if (std::find(std::begin(penta), std::end(penta), n % 12) != std::end(penta)) notes.push_back(n);
  Rng r(seed);
  Buf b = silence(dur);
  for (int k = 0; k < count; ++k) {
    double at = dur * 0.55 * k / std::max(1, count - 1) + r.range(0, 0.02);
    double ring = std::max(0.05, dur - at);
    mix(b, glock(midi(notes[size_t(r.pick(int(notes.size())))]), ring), at, 1.0 - 0.5 * k / count);
  }
  b.resize(size_t(samples(dur)));
  return b;
}

Buf voice(Voice v, double f, double dur, uint64_t seed) {
  switch (v) {
    case Voice::Marimba: return marimba(f, dur);
    case Voice::Glock: return glock(f, dur);
    case Voice::Chime: return chime(f, dur);
    case Voice::Pluck: return pluck(f, dur, seed);
  }
  return {};
}

Buf play(Voice v, std::initializer_list<Note> notes) {
  Buf b;
  uint64_t seed = 11;
  for (const Note& n : notes) mix(b, voice(v, midi(n.note), n.dur, seed++), n.at, n.amp);
  return b;
}

}  // namespace syn
