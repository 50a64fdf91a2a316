// Small reusable voices built on the toolkit: mallets, bells, blips, whooshes,
// engines, crackles and note sequences. Clips combine these.
#pragma once
#include <initializer_list>

#include "synth_core.h"

namespace syn {

Buf marimba(double f, double dur);          // soft wooden mallet
Buf glock(double f, double dur);            // bright little bell
Buf chime(double f, double dur);            // rounder, longer bell
Buf pluck(double f, double dur, uint64_t seed);  // plucked string (Karplus-Strong)
Buf blip(double f0, double f1, double dur, Wave w = Wave::Sine);  // pitched blip with a glide
Buf thump(double f, double dur);            // soft low knock, pitch falling onto f
Buf tick(double fc, double dur, uint64_t seed);  // tiny noise click around fc
Buf drop(double f, double dur);             // water drop: a sine bending upward
Buf whoosh(double dur, double f0, double f1, uint64_t seed);  // band of air sweeping f0 -> f1
// Shaped noise burst: band around fc, attack then exponential fall.
Buf burst(double dur, double fc, double q, double attack, double tau, uint64_t seed);
// Engine: firing pulses at firingHz(t), with per-stroke roughness 0..1.
Buf engine(double sec, const Fn& firingHz, double rough, uint64_t seed);
// Random crackles (fire, hot oil): `rate` per second, clicks between lo and hi Hz.
Buf crackles(double sec, double rate, double lo, double hi, uint64_t seed);
// A scatter of glockenspiel pings from a major pentatonic between two notes.
Buf sparkle(double dur, int count, int lowNote, int highNote, uint64_t seed);

enum class Voice { Marimba, Glock, Chime, Pluck };
struct Note {
  double at;     // seconds
  double note;   // MIDI note
  double dur;    // ring time
  double amp = 1;
};
Buf play(Voice v, std::initializer_list<Note> notes);
Buf voice(Voice v, double f, double dur, uint64_t seed = 1);

}  // namespace syn
