// Steady loops: air, water, machines, crying, footsteps, fire and hot oil.
// Noise beds are filtered as if already repeating and every event is placed
// with wrap-around, so each loop runs into itself without a seam.
#include "clips.h"

namespace syn {
namespace {

// White noise of exactly `sec`, shaped by `fx` as if it had always looped.
Buf noise_loop(double sec, uint64_t seed, const std::function<void(Buf&)>& fx) {
  Rng r(seed);
  return circular(white(sec, r), fx);
}

// Calls `event(k, rng)` `count` times and drops each result somewhere in `b`.
void scatter(Buf& b, int count, uint64_t seed, const std::function<Buf(int, Rng&)>& event) {
  Rng r(seed);
  double sec = seconds(b);
  for (int k = 0; k < count; ++k) {
    double at = r.uni() * sec, gain = r.range(0.3, 1.0);
    mix_wrap(b, event(k, r), at, gain);
  }
}

// A level that breathes `cycles` times per loop, between lo and 1.
Fn swell(double sec, int cycles, double lo) {
  return [=](double t) { return lerp(lo, 1.0, 0.5 - 0.5 * std::cos(TAU * cycles * t / sec)); };
}

Buf finish(Buf b) {
  start_at_zero(b);
  return b;
}

Buf blower() {  // a big fan: broad air, blade flutter and a low motor hum
  Buf b = noise_loop(2, 71, [](Buf& x) { bandpass(x, 700, 0.6); lowpass(x, 2500); });
  shape(b, [](double t) { return 1 + 0.12 * std::sin(TAU * 30 * t); });
  Buf hum = osc_cycles(2, constant(118), Wave::Saw);
  hum = circular(hum, [](Buf& x) { lowpass(x, 500); });
  mix(b, hum, 0, 0.15);
  return finish(b);
}

Buf dryer() {  // hair dryer: hissy air over a small motor whine
  Buf b = noise_loop(2, 72, [](Buf& x) { highpass(x, 900); lowpass(x, 5500); });
  Buf whine = osc_cycles(2, constant(352), Wave::Saw);
  whine = circular(whine, [](Buf& x) { lowpass(x, 1400); });
  mix(b, whine, 0, 0.12);
  return finish(b);
}

Buf shower() {  // fine spray with droplets pattering
  Buf b = noise_loop(2.5, 73, [](Buf& x) { highpass(x, 1800); lowpass(x, 8000); });
  scale(b, 0.7);
  Buf low = noise_loop(2.5, 74, [](Buf& x) { lowpass(x, 400); });
  mix(b, low, 0, 0.25);
  scatter(b, 160, 75, [](int, Rng& r) { return tick(r.range(2500, 6500), 0.015, r.next()); });
  return finish(b);
}

Buf soap() {  // foamy squish full of tiny bubbles
  Buf b = noise_loop(2, 76, [](Buf& x) { bandpass(x, 1300, 1.2); });
  shape(b, swell(2, 4, 0.3));
  scale(b, 0.5);
  scatter(b, 36, 77, [](int, Rng& r) { return drop(r.range(1100, 2800), 0.05); });
  return finish(b);
}

Buf polish() {  // rubbing strokes back and forth, four a second
  Buf b = noise_loop(2, 78, [](Buf& x) { bandpass(x, 1800, 1.0); lowpass(x, 4000); });
  shape(b, [](double t) { return 0.15 + std::pow(std::abs(std::sin(PI * 4 * t)), 1.5); });
  return finish(b);
}

Buf oxygen() {  // nebulizer hiss with a faint compressor hum
  Buf b = noise_loop(2, 79, [](Buf& x) { highpass(x, 2200); lowpass(x, 9000); });
  shape(b, swell(2, 1, 0.8));
  Buf hum = osc_cycles(2, constant(100));
  mix(b, hum, 0, 0.06);
  return finish(b);
}

Buf bp_machine() {  // the cuff pump: four chuffs of a little motor
  Buf b = noise_loop(2, 80, [](Buf& x) { lowpass(x, 300); });
  scale(b, 0.05);
  for (int k = 0; k < 4; ++k) {
    Buf motor = tone(0.2, 90, Wave::Saw);
    highpass(motor, 150);
    lowpass(motor, 900);
    Buf puff = burst(0.2, 900, 0.7, 0.02, 0.06, 81 + uint64_t(k));
    mix(motor, puff, 0, 0.8);
    fades(motor, 0.02, 0.08);
    mix_wrap(b, motor, k * 0.5, 1.0);
  }
  return finish(b);
}

Buf xray() {  // mains buzz of the scanner with a faint high whine
  Buf b = osc_cycles(1, constant(100), Wave::Saw);
  b = circular(b, [](Buf& x) { lowpass(x, 1100); });
  mix(b, osc_cycles(1, constant(50)), 0, 0.15);
  mix(b, osc_cycles(1, constant(3000)), 0, 0.03);
  shape(b, swell(1, 2, 0.85));
  return finish(b);
}

Buf laser_working() {  // warm sci-fi hum with a slow shimmer on top
  Buf b = osc_cycles(2, constant(220));
  mix(b, osc_cycles(2, constant(330)), 0, 0.5);
  mix(b, osc_cycles(2, constant(440)), 0, 0.25);
  shape(b, [](double t) { return 0.8 + 0.2 * std::sin(TAU * 8 * t); });
  Buf shimmer = osc_cycles(2, [](double t) { return 1250 + 200 * std::sin(TAU * 0.5 * t); });
  mix(b, shimmer, 0, 0.08);
  return finish(b);
}

Buf refuel() {  // liquid rushing down the hose with gurgles
  Buf b = noise_loop(2, 82, [](Buf& x) { lowpass(x, 900, 0.9); highpass(x, 80); });
  Buf hiss = noise_loop(2, 83, [](Buf& x) { highpass(x, 3000); });
  mix(b, hiss, 0, 0.15);
  scatter(b, 30, 84, [](int, Rng& r) { return drop(r.range(250, 600), 0.07); });
  return finish(b);
}

Buf oil() {  // hot oil: a sizzle full of little pops
  Buf b = noise_loop(2, 85, [](Buf& x) { highpass(x, 3000); lowpass(x, 9000); });
  shape(b, [](double t) { return 0.6 + 0.2 * std::sin(TAU * 3 * t) + 0.1 * std::sin(TAU * 7 * t); });
  scale(b, 0.6);
  scatter(b, 120, 86, [](int, Rng& r) { return burst(0.02, r.range(1500, 6000), 2, 0.0003, r.range(0.0008, 0.004), r.next()); });
  return finish(b);
}

// One "wa-aah" of a crying child: a breathy buzz through moving mouth
// resonances, the pitch climbing in, wobbling and sagging at the end.
Buf wail(double dur, double f0, double f1, uint64_t seed) {
  Rng r(seed);
  const double onset = std::min(0.12, dur * 0.4);
  double wob = r.range(0, TAU);
  Fn pitch = [=](double t) {
    double x = clamp01(t / dur);
    double rise = 0.85 + 0.15 * clamp01(t / onset);
    return lerp(f0, f1, x * x) * rise * (1 + 0.035 * std::sin(TAU * 7 * t + wob) + 0.01 * std::sin(TAU * 17 * t));
  };
  Buf src = osc(dur, pitch, Wave::Saw);
  Buf air = white(dur, r);
  lowpass(air, 5000);
  mix(src, air, 0, 0.25);
  auto open = [=](double lo, double hi) {  // "w" closed lips opening to "aa"
    return [=](double t) { return lerp(lo, hi, std::sqrt(clamp01(t / onset))) * (1 - 0.15 * clamp01((t - dur * 0.7) / (dur * 0.3))); };
  };
  Buf b = src, f2 = src, f3 = src;
  bandpass(b, open(420, 1000), 5);
  bandpass(f2, open(850, 1550), 8);
  bandpass(f3, constant(3000), 10);
  mix(b, f2, 0, 0.7);
  mix(b, f3, 0, 0.2);
  lowpass(b, 4500);
  shape(b, [=](double t) { return std::min(1.0, t / 0.05) * std::pow(clamp01((dur - t) / (dur * 0.35)), 0.7); });
  return b;
}

Buf crying() {  // "waah... uh-uh... waaah", then a sniffly breath in
  Buf b = silence(3.2);
  mix_wrap(b, wail(0.9, 440, 360, 87), 0.05);
  mix_wrap(b, wail(0.15, 400, 370, 88), 1.05, 0.6);
  mix_wrap(b, wail(0.15, 415, 380, 89), 1.25, 0.6);
  mix_wrap(b, wail(1.05, 480, 380, 90), 1.5, 1.0);
  Buf sniff = burst(0.35, 2500, 1.5, 0.15, 0.1, 91);
  fades(sniff, 0.1, 0.1);
  mix_wrap(b, sniff, 2.65, 0.12);
  return finish(b);
}

Buf steps() {  // light footsteps, two a second
  Buf b = silence(2);
  for (int k = 0; k < 4; ++k) {
    Buf heel = burst(0.09, 320, 0.7, 0.002, 0.022, 92 + uint64_t(k));
    lowpass(heel, 1800);
    mix(heel, thump(150 + 10 * (k % 2), 0.08), 0, 0.4);
    mix(heel, tick(2200, 0.03, 96 + uint64_t(k)), 0.045, 0.35);
    mix_wrap(b, heel, k * 0.5 + 0.02, k % 2 ? 0.85 : 1.0);
  }
  return finish(b);
}

Buf fire() {  // cosy crackling fire over a low roar
  Buf b = noise_loop(3, 97, [](Buf& x) { lowpass(x, 450, 0.8); highpass(x, 40); });
  shape(b, swell(3, 2, 0.7));
  Buf hiss = noise_loop(3, 98, [](Buf& x) { highpass(x, 4000); });
  mix(b, hiss, 0, 0.05);
  scatter(b, 70, 99, [](int, Rng& r) { return burst(0.03, r.range(800, 4000), 1.5, 0.0003, r.range(0.001, 0.006), r.next()); });
  return finish(b);
}

Buf hose() {  // fire hose: a strong steady spray
  Buf b = noise_loop(2, 100, [](Buf& x) { highpass(x, 1000); lowpass(x, 6000); });
  Buf body = noise_loop(2, 101, [](Buf& x) { lowpass(x, 300); });
  mix(b, body, 0, 0.4);
  shape(b, swell(2, 2, 0.85));
  return finish(b);
}

}  // namespace

void add_loops(Table& t) {
  auto loop = [&](const char* n, const char* what, std::function<Buf()> f) { t.push_back({n, ClipKind::Loop, what, std::move(f)}); };
  loop("BlowerSound", "big fan: broad air, blade flutter and a low hum", blower);
  loop("DryerSound", "hair dryer: hissy air over a small motor whine", dryer);
  loop("WaterShowerSound", "fine shower spray with pattering droplets", shower);
  loop("Soap", "foamy squish full of tiny bubbles", soap);
  loop("PolishRemoverSound", "rubbing strokes back and forth", polish);
  loop("OxygenSound", "gentle nebulizer hiss with a faint hum", oxygen);
  loop("BPMachineSound", "cuff pump chuffing four times", bp_machine);
  loop("XraySound", "soft mains buzz of the scanner", xray);
  loop("LaserWorking", "warm sci-fi hum with a slow shimmer", laser_working);
  loop("PetrolWaterRefuelSound", "liquid rushing down the hose with gurgles", refuel);
  loop("OilSound", "hot oil sizzling with little pops", oil);
  loop("BoyCrySound", "child crying: waah, sobs, waaah, sniff", crying);
  loop("GirlWalkSound", "light footsteps, two a second", steps);
  loop("FireSound", "crackling fire over a low roar", fire);
  loop("FireFighterWaterSound", "fire hose spraying steadily", hose);
}

}  // namespace syn
