#include "synth_core.h"

#include <algorithm>
#include <cstdio>

namespace syn {

Buf silence(double sec) { return Buf(std::max(0, samples(sec)), 0.0f); }

// Removes the step of a saw or square edge (polyBLEP), so bright waves stay clean.
static double blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

Buf osc(double sec, const Fn& freq, Wave w, double phase) {
  Buf b = silence(sec);
  double p = phase - std::floor(phase);
  for (size_t i = 0; i < b.size(); ++i) {
    double f = freq(double(i) / SR);
    double dt = std::min(0.5, std::abs(f) / SR);
    double v = 0;
    switch (w) {
      case Wave::Sine: v = std::sin(TAU * p); break;
      case Wave::Triangle: v = 1 - 4 * std::abs(p - 0.5); break;
      case Wave::Saw: v = 2 * p - 1 - blep(p, dt); break;
      case Wave::Square: {
        double q = p + 0.5 - std::floor(p + 0.5);
        v = (p < 0.5 ? 1 : -1) + blep(p, dt) - blep(q, dt);
        break;
      }
    }
    b[i] = float(v);
    p += f / SR;
    p -= std::floor(p);
  }
  return b;
}

Buf tone(double sec, double freq, Wave w) { return osc(sec, constant(freq), w); }

Buf osc_cycles(double sec, const Fn& freq, Wave w) {
  double cycles = 0;
  int n = samples(sec);
  for (int i = 0; i < n; ++i) cycles += freq(double(i) / SR) / SR;
  double k = std::max(1.0, std::round(cycles)) / cycles;
  return osc(sec, [&](double t) { return freq(t) * k; }, w);
}

Buf white(double sec, Rng& r) {
  Buf b = silence(sec);
  for (auto& s : b) s = float(r.bi());
  return b;
}

Buf pink(double sec, Rng& r) {  // Paul Kellet's economy filter
  Buf b = silence(sec);
  double b0 = 0, b1 = 0, b2 = 0;
  for (auto& s : b) {
    double w = r.bi();
    b0 = 0.99765 * b0 + w * 0.0990460;
    b1 = 0.96300 * b1 + w * 0.2965164;
    b2 = 0.57000 * b2 + w * 1.0526913;
    s = float((b0 + b1 + b2 + w * 0.1848) * 0.25);
  }
  return b;
}

Buf brown(double sec, Rng& r) {
  Buf b = silence(sec);
  double y = 0;
  for (auto& s : b) {
    y = 0.995 * y + 0.06 * r.bi();
    s = float(y * 3.0);
  }
  return b;
}

Buf partials(double sec, double f0, std::initializer_list<Partial> ps) {
  Buf b = silence(sec);
  for (const Partial& p : ps) {
    double f = f0 * p.ratio;
    if (f >= SR * 0.45) continue;
    for (size_t i = 0; i < b.size(); ++i) {
      double t = double(i) / SR;
      b[i] += float(p.amp * std::sin(TAU * f * t) * std::exp(-t / p.tau));
    }
  }
  return b;
}

void shape(Buf& b, const Fn& gain) {
  for (size_t i = 0; i < b.size(); ++i) b[i] *= float(gain(double(i) / SR));
}

void perc(Buf& b, double attack, double tau) {
  shape(b, [=](double t) {
    if (t < attack) return std::sin(0.5 * PI * t / attack);
    return std::exp(-(t - attack) / tau);
  });
}

void adsr(Buf& b, double a, double d, double s, double r) {
  double len = seconds(b);
  shape(b, [=](double t) {
    double v = t < a ? t / a : (t < a + d ? lerp(1, s, (t - a) / d) : s);
    double left = len - t;
    if (left < r) v *= std::max(0.0, left / r);
    return v;
  });
}

void fades(Buf& b, double in, double out) {
  double len = seconds(b);
  shape(b, [=](double t) {
    double g = 1;
    if (in > 0 && t < in) g *= 0.5 - 0.5 * std::cos(PI * t / in);
    if (out > 0 && len - t < out) g *= 0.5 - 0.5 * std::cos(PI * std::max(0.0, len - t) / out);
    return g;
  });
}

enum class Kind { Low, High, Band };

// RBJ biquad with its coefficients refreshed every few samples.
static void biquad(Buf& b, const Fn& fc, double q, Kind kind) {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    if (i % 8 == 0) {
      double f = std::clamp(fc(double(i) / SR), 10.0, SR * 0.49);
      double w0 = TAU * f / SR, c = std::cos(w0), alpha = std::sin(w0) / (2 * q);
      double a0 = 1 + alpha;
      switch (kind) {
        case Kind::Low: b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2; break;
        case Kind::High: b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2; break;
        case Kind::Band: b0 = alpha, b1 = 0, b2 = -alpha; break;
      }
      b0 /= a0, b1 /= a0, b2 /= a0;
      a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    }
    double x = b[i];
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    b[i] = float(y);
  }
}

void lowpass(Buf& b, const Fn& fc, double q) { biquad(b, fc, q, Kind::Low); }
void highpass(Buf& b, const Fn& fc, double q) { biquad(b, fc, q, Kind::High); }
void bandpass(Buf& b, const Fn& fc, double q) { biquad(b, fc, q, Kind::Band); }

void mix(Buf& dst, const Buf& src, double at, double gain) {
  size_t off = size_t(std::max(0, samples(at)));
  if (dst.size() < off + src.size()) dst.resize(off + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[off + i] += float(src[i] * gain);
}

void mix_wrap(Buf& dst, const Buf& src, double at, double gain) {
  if (dst.empty()) return;
  size_t n = dst.size(), off = size_t(samples(at)) % n;
  for (size_t i = 0; i < src.size(); ++i) dst[(off + i) % n] += float(src[i] * gain);
}

void scale(Buf& b, double g) {
  for (auto& s : b) s = float(s * g);
}

void softclip(Buf& b, double drive) {
  double norm = std::tanh(drive);
  for (auto& s : b) s = float(std::tanh(s * drive) / norm);
}

void echo(Buf& b, double delay, double feedback, double wet) {
  size_t d = size_t(std::max(1, samples(delay)));
  Buf line(b.size(), 0.0f);
  for (size_t i = 0; i < b.size(); ++i) {
    double fb = i >= d ? line[i - d] : 0.0;
    line[i] = float(b[i] + fb * feedback);
    b[i] = float(b[i] + wet * fb);
  }
}

void pad_to(Buf& b, double sec) {
  if (b.size() < size_t(samples(sec))) b.resize(size_t(samples(sec)), 0.0f);
}

void close_loop(Buf& b, double xfade) {
  size_t x = size_t(samples(xfade));
  if (x == 0 || b.size() <= 2 * x) return;
  size_t len = b.size() - x;
  for (size_t i = 0; i < x; ++i) {
    double w = (i + 0.5) / double(x) * 0.5 * PI;
    b[i] = float(b[i] * std::sin(w) + b[len + i] * std::cos(w));
  }
  b.resize(len);
}

void start_at_zero(Buf& b, double within) {
  size_t n = b.size(), best = 0;
  size_t last = within > 0 ? std::min(n, size_t(samples(within))) : n;
  double bestV = 1e9;
  for (size_t i = 0; i < last; ++i) {
    float prev = b[(i + n - 1) % n];
    if (prev < 0 && b[i] >= 0 && b[i] - prev < bestV) bestV = b[i] - prev, best = i;
  }
  std::rotate(b.begin(), b.begin() + long(best), b.end());
}

double seam_jump(const Buf& b) {
  if (b.size() < 2) return 0;
  double inner = 1e-9;
  for (size_t i = 1; i < b.size(); ++i) inner = std::max(inner, double(std::abs(b[i] - b[i - 1])));
  return std::abs(b.front() - b.back()) / inner;
}

static double active_rms(const Buf& b) {
  const size_t w = SR / 50;
  std::vector<double> win;
  for (size_t i = 0; i < b.size(); i += w) {
    double sum = 0;
    size_t end = std::min(b.size(), i + w);
    for (size_t j = i; j < end; ++j) sum += double(b[j]) * b[j];
    win.push_back(sum / double(end - i));
  }
  double top = win.empty() ? 0 : *std::max_element(win.begin(), win.end());
  double sum = 0;
  int count = 0;
  for (double m : win)
    if (m >= top * 1e-3) sum += m, ++count;
  return count ? std::sqrt(sum / count) : 0;
}

Level measure(const Buf& b) {
  Level l{0, active_rms(b), 0};
  for (float s : b) l.peak = std::max(l.peak, double(std::abs(s)));
  // roughly how ears and small speakers weigh it: no deep bass, a little
  // extra for the bright 1.5 kHz and up where the ear is keenest
  Buf mid = b;
  highpass(mid, 180);
  highpass(mid, 180);
  Buf bright = mid;
  highpass(bright, 1500);
  mix(mid, bright, 0, 0.6);
  l.loud = active_rms(mid);
  return l;
}

void limit(Buf& b, double ceiling) {
  const size_t n = b.size(), ahead = size_t(samples(0.002));
  std::vector<double> need(n, 1.0), g(n, 1.0);
  for (size_t i = 0; i < n; ++i) {
    double a = std::abs(b[i]);
    if (a > ceiling) need[i] = ceiling / a;
  }
  // hold each needed gain over the look-ahead window on both sides
  for (size_t i = 0; i < n; ++i)
    if (need[i] < 1)
      for (size_t j = i > ahead ? i - ahead : 0; j <= std::min(n - 1, i + ahead); ++j) g[j] = std::min(g[j], need[i]);
  // release forward, attack backward: the gain glides and never overshoots
  const double rel = std::exp(-1.0 / (0.06 * SR)), att = std::exp(-1.0 / (0.001 * SR));
  double env = 1;
  for (size_t i = 0; i < n; ++i) g[i] = env = std::min(g[i], env * rel + (1 - rel));
  env = 1;
  for (size_t i = n; i-- > 0;) g[i] = env = std::min(g[i], env * att + (1 - att));
  for (size_t i = 0; i < n; ++i) b[i] = float(b[i] * g[i]);
}

void normalise(Buf& b, double peakDb, double loudDb, double maxLimitDb) {
  Level l = measure(b);
  if (l.peak <= 0 || l.loud <= 0) return;
  double want = db(loudDb) / l.loud;
  if (maxLimitDb > 0 && l.peak * want > db(peakDb)) {
    limit(b, std::max(db(peakDb) / want, l.peak * db(-maxLimitDb)));
    l = measure(b);
    want = db(loudDb) / l.loud;
  }
  scale(b, std::min(want, db(peakDb) / l.peak));
}

static void put(std::FILE* f, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(int((v >> (8 * i)) & 0xFF), f);
}

bool write_wav(const std::string& path, const Buf& b) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  uint32_t data = uint32_t(b.size() * 2);
  std::fputs("RIFF", f), put(f, 36 + data, 4), std::fputs("WAVEfmt ", f);
  put(f, 16, 4), put(f, 1, 2), put(f, 1, 2), put(f, SR, 4), put(f, SR * 2, 4);
  put(f, 2, 2), put(f, 16, 2), std::fputs("data", f), put(f, data, 4);
  for (float s : b) {
    long v = std::lround(std::clamp(double(s), -1.0, 1.0) * 32767.0);
    put(f, uint32_t(int16_t(v)) & 0xFFFF, 2);
  }
  return std::fclose(f) == 0;
}

}  // namespace syn
