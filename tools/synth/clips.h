// The clip table: every sound file the game loads, who makes it and how it
// is levelled. Each source file adds its own group of clips.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "instruments.h"

namespace syn {

enum class ClipKind { OneShot, Loop, Music };

struct Clip {
  std::string name;  // file name without ".wav", as the scenes refer to it
  ClipKind kind;
  std::string what;  // one line for the clip list
  std::function<Buf()> make;
};
using Table = std::vector<Clip>;

void add_ui(Table& t);        // buttons, pop-ups, rewards, jingles
void add_effects(Table& t);   // workshop, clinic and rescue one-shots
void add_vehicles(Table& t);  // engines, sirens, horns, crashes
void add_loops(Table& t);     // water, air, machines, crying, steps, fire
void add_music(Table& t);     // the menu tune

// Renders `sec` seconds of a loop plus `xfade` more, folds the overlap onto
// the start and turns it to begin on a zero crossing.
inline Buf seamless(double sec, double xfade, const std::function<Buf(double)>& make) {
  Buf b = make(sec + xfade);
  b.resize(size_t(samples(sec + xfade)), 0.0f);
  close_loop(b, xfade);
  start_at_zero(b);
  return b;
}

// Runs an effect (a filter, an echo) over a loop as if it had always been
// repeating, so the effect leaves no seam where the loop wraps.
inline Buf circular(const Buf& b, const std::function<void(Buf&)>& fx) {
  Buf two = b;
  two.insert(two.end(), b.begin(), b.end());
  fx(two);
  return Buf(two.begin() + long(b.size()), two.end());
}

}  // namespace syn
