// The menu tune: 12 bars at 120 beats a minute (24 s) in C major, a marimba
// melody over a plucked bass, a soft pad and a light shaker. Every note is
// placed with wrap-around and the echo runs as if the tune had always been
// looping, so the end flows back into the start.
#include <array>

#include "clips.h"

namespace syn {
namespace {

constexpr double kBeat = 0.5;  // seconds
constexpr int kBars = 12;
constexpr double kBar = 4 * kBeat;
constexpr int R = -1;  // rest

struct Bar {
  int root;                  // bass note
  std::array<int, 3> chord;  // pad notes
  std::array<int, 8> tune;   // melody in eighths
};

// C  G  Am F | C  G  F  G | Am Em F  G   (and round again to C)
const std::array<Bar, kBars> kSong = {{
    {48, {60, 64, 67}, {76, 79, R, 84, R, 79, 76, R}},
    {43, {59, 62, 67}, {74, 79, R, 83, R, 81, 79, R}},
    {45, {60, 64, 69}, {72, 76, 81, R, 79, 76, R, 72}},
    {41, {60, 65, 69}, {74, R, 72, R, 69, R, 72, R}},
    {48, {60, 64, 67}, {76, 79, R, 84, R, 86, 88, R}},
    {43, {59, 62, 67}, {86, R, 83, R, 79, R, 81, 83}},
    {41, {60, 65, 69}, {84, R, 81, R, 77, R, 81, R}},
    {43, {59, 62, 67}, {79, R, R, R, 74, R, 79, R}},
    {45, {60, 64, 69}, {81, R, 76, 81, R, 84, R, 83}},
    {40, {59, 64, 67}, {79, R, 76, R, 71, R, 76, R}},
    {41, {60, 65, 69}, {77, 81, R, 84, R, 81, 77, R}},
    {43, {59, 62, 67}, {79, R, 74, R, 71, R, 74, R}},
}};

Buf pad_chord(const std::array<int, 3>& notes) {  // slow-breathing sine triad
  Buf b = silence(kBar + 0.4);
  for (int n : notes) {
    mix(b, tone(seconds(b), midi(n) * 1.002));
    mix(b, tone(seconds(b), midi(n) * 0.998), 0, 0.7);
  }
  adsr(b, 0.35, 0.5, 0.7, 0.6);
  return b;
}

Buf menu_tune() {
  Buf song = silence(kBars * kBar), melody = song, bass = song, pad = song, shaker = song;
  Rng r(200);
  for (int bar = 0; bar < kBars; ++bar) {
    const Bar& b = kSong[size_t(bar)];
    double t0 = bar * kBar;
    for (int e = 0; e < 8; ++e) {
      if (b.tune[size_t(e)] == R) continue;
      double accent = (e % 2 == 0 ? 1.0 : 0.78) * r.range(0.92, 1.0);
      mix_wrap(melody, marimba(midi(b.tune[size_t(e)]), 0.9), t0 + e * kBeat / 2, accent);
    }
    mix_wrap(bass, pluck(midi(b.root), 0.9, 300 + uint64_t(bar)), t0, 1.0);
    mix_wrap(bass, pluck(midi(b.root + 7), 0.7, 400 + uint64_t(bar)), t0 + 2 * kBeat, 0.75);
    mix_wrap(bass, pluck(midi(b.root + 12), 0.3, 500 + uint64_t(bar)), t0 + 3.5 * kBeat, 0.4);
    mix_wrap(pad, pad_chord(b.chord), t0, 1.0);
    for (int e = 0; e < 8; ++e) {
      Buf s = burst(0.05, 7000, 1.2, 0.002, e % 2 ? 0.012 : 0.007, r.next());
      mix_wrap(shaker, s, t0 + e * kBeat / 2, e % 2 ? 1.0 : 0.55);
    }
  }
  melody = circular(melody, [](Buf& x) { echo(x, 0.75 * kBeat, 0.3, 0.25); });
  bass = circular(bass, [](Buf& x) { lowpass(x, 900); });
  mix(song, melody, 0, 1.0);
  mix(song, bass, 0, 0.8);
  mix(song, pad, 0, 0.05);
  mix(song, shaker, 0, 0.12);
  start_at_zero(song, 0.01);
  return song;
}

// The sleeping ambulance's lullaby: 8 bars of 3/4 at 66 beats a minute
// (about 22 s) in F major, a music-box melody over a slow sine pad, very
// quiet, looping back into itself.
constexpr double kLullBeat = 60.0 / 66;
constexpr double kLullBar = 3 * kLullBeat;
struct LullBar {
  std::array<int, 3> chord;
  std::array<int, 6> tune;  // eighths
};
// F  C  Dm Bb | F  C  Bb C
const std::array<LullBar, 8> kLullaby = {{
    {{53, 57, 60}, {72, R, 69, R, 65, R}},
    {{48, 55, 64}, {67, R, 64, 67, 72, R}},
    {{50, 57, 62}, {69, R, 65, R, 62, R}},
    {{46, 53, 62}, {65, R, 67, R, 69, R}},
    {{53, 57, 60}, {72, R, 74, 72, 69, R}},
    {{48, 55, 64}, {67, R, 64, R, 60, R}},
    {{46, 53, 62}, {62, R, 65, R, 69, R}},
    {{48, 55, 64}, {67, R, R, R, 64, R}},
}};

Buf lullaby() {
  Buf song = silence(8 * kLullBar), melody = song, pad = song;
  for (int bar = 0; bar < 8; ++bar) {
    const LullBar& b = kLullaby[size_t(bar)];
    double t0 = bar * kLullBar;
    for (int e = 0; e < 6; ++e) {
      if (b.tune[size_t(e)] == R) continue;
      mix_wrap(melody, glock(midi(b.tune[size_t(e)]), 1.4), t0 + e * kLullBeat / 2, e == 0 ? 0.9 : 0.7);
    }
    Buf chord = silence(kLullBar + 0.8);
    for (int n : b.chord) mix(chord, tone(seconds(chord), midi(n)), 0, 0.6);
    adsr(chord, 0.8, 0.6, 0.7, 0.8);
    mix_wrap(pad, chord, t0, 1.0);
  }
  melody = circular(melody, [](Buf& x) {
    lowpass(x, 3500);
    echo(x, kLullBeat, 0.35, 0.3);
  });
  mix(song, melody, 0, 0.8);
  mix(song, pad, 0, 0.06);
  start_at_zero(song, 0.01);
  return song;
}

}  // namespace

void add_music(Table& t) {
  t.push_back({"Music_Lullaby", ClipKind::Music, "quiet music-box lullaby over a slow pad, 8 bars of 3/4", lullaby});
  t.push_back({"Music_Menu", ClipKind::Music, "cheerful marimba tune over plucked bass, pad and shaker, 12 bars", menu_tune});
}

}  // namespace syn
