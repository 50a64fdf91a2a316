// Engines, the ambulance siren, horns, skids and cartoon crashes.
// Engine loops fire a whole number of strokes per loop, so the crossfade
// at the seam lines the strokes up.
#include "clips.h"

namespace syn {
namespace {

// The loop lasts 4 * half = 2 s. The pitch curve repeats every 1 s and the 6 Hz vibrato makes 12
// turns in that time, so both are back where they began at the seam. Changing half or the vibrato
// rate must keep those counts whole.
Buf siren() {  // friendly two-tone "nee-naw", two rounds per loop
  const double hi = 932, lo = 740, half = 0.5;
  Fn pitch = [=](double t) {  // hi for half a second, lo for half, with quick smooth slides
    // The tanh flattens the sine into a near square wave. At t = 0.25 s is almost 1 (932 Hz), at
    // 0.75 almost 0 (740 Hz), and at t = 0 it is 0.5, so the loop starts in mid-slide.
    double s = 0.5 + 0.5 * std::tanh(10 * std::sin(PI * t / half));
    return lerp(lo, hi, s) * (1 + 0.006 * std::sin(TAU * 6 * t));
  };
  Buf b = osc_cycles(4 * half, pitch, Wave::Triangle);
  Buf body = osc_cycles(4 * half, [&](double t) { return pitch(t) * 2; });
  mix(b, body, 0, 0.25);
  Buf wide = osc_cycles(4 * half, [&](double t) { return pitch(t) * 1.005; }, Wave::Triangle);
  mix(b, wide, 0, 0.5);
  b = circular(b, [](Buf& x) { lowpass(x, 2600); });
  start_at_zero(b);
  return b;
}

// sec * hz should be whole, as in 22 Hz * 2.0 s = 44. The 0.5 Hz wobble takes 2 s per turn, so sec
// must also be a multiple of 2 or the pitch will not match at the seam.
Buf idle_engine(double sec, double hz, double rough, double bright, uint64_t seed) {
  return seamless(sec, 0.25, [=](double len) {
    Buf b = engine(len, [=](double t) { return hz * (1 + 0.01 * std::sin(TAU * 0.5 * t)); }, rough, seed);
    lowpass(b, bright);
    return b;
  });
}

// The rate is constant here, so only sec * hz has to be whole, as in 34 * 2.0 = 68. The rumble
// gets its own 350 Hz filter and joins after the engine is filtered, so bright shapes the engine
// alone.
Buf road_engine(double sec, double hz, double rough, double bright, uint64_t seed) {
  return seamless(sec, 0.3, [=](double len) {
    Rng r(seed);
    Buf b = engine(len, constant(hz), rough, seed);
    lowpass(b, bright);
    Buf road = pink(len, r);
    lowpass(road, 350);
    mix(b, road, 0, 0.6);
    return b;
  });
}

Buf car_start() {  // starter cranking, then the engine catches and settles
  Buf b = engine(0.65, constant(13), 0.6, 50);
  // Gain swings between 0.1 and 1.0 at 4.6 Hz, which gives about three heaves of the starter in
  // 0.65 s.
  shape(b, [](double t) { return 0.55 + 0.45 * std::sin(TAU * 4.6 * t); });
  // Revs climb from 14 to 46 in the first 0.25 s, then sink to 30 by 0.75 s, passing 38 at 0.5 s.
  // The clamp holds 30 from there on.
  Buf run = engine(1.1, [](double t) { return t < 0.25 ? lerp(14, 46, t / 0.25) : lerp(46, 30, clamp01((t - 0.25) / 0.5)); }, 0.3, 51);
  fades(run, 0.03, 0.25);
  // The running engine enters 0.05 s before the cranking ends, so its short fade-in covers the
  // join. The filters come after this so both parts share one tone.
  mix(b, run, 0.6, 1.1);
  lowpass(b, 1600);
  highpass(b, 120);
  fades(b, 0.02, 0.1);
  return b;
}

Buf car_stop() {  // revs die away, a last shudder and a soft clunk
  // The 0.7 power makes the revs drop fastest at first: about 16 at 0.5 s, then 7 from 1.0 s on.
  Buf b = engine(1.1, [](double t) { return lerp(30, 7, std::pow(clamp01(t / 1.0), 0.7)); }, 0.4, 52);
  shape(b, [](double t) { return std::pow(1 - clamp01(t / 1.1), 0.8); });
  lowpass(b, 1200);
  highpass(b, 120);
  // Mixed in after the fade and the 120 Hz highpass, so neither one thins the clunk.
  mix(b, thump(90, 0.25), 1.0, 0.5);
  return b;
}

Buf helicopter() {  // rotor chop with a gentle turbine whine
  const double sec = 2.0;
  Rng r(53);
  Buf b = silence(sec);
  // 22 chops in 2 s is 11 a second. The last starts at about 1.909 s and its 0.09 s ends just
  // inside the loop. Each chop draws fresh noise from r, so no two are the same.
  for (int k = 0; k < 22; ++k) {
    Buf chop = white(0.09, r);
    lowpass(chop, 380, 1.2);
    perc(chop, 0.006, 0.025);
    mix_wrap(b, chop, k * sec / 22, 1.0);
  }
  Buf whine = osc_cycles(sec, [](double t) { return 1150 * (1 + 0.004 * std::sin(TAU * t)); });
  mix(b, whine, 0, 0.05);
  start_at_zero(b);
  return b;
}

// 70 * 2.0 = 140 keeps the engine in step across the seam. The air noise is added after the
// engine's lowpass and has its own band.
Buf propeller() {
  return seamless(2.0, 0.3, [](double len) {
    Rng r(54);
    Buf b = engine(len, constant(70), 0.1, 55);
    lowpass(b, 900);
    Buf air = pink(len, r);
    bandpass(air, 500, 0.7);
    mix(b, air, 0, 0.5);
    return b;
  });
}

Buf skid() {  // tyres squealing to a halt
  Rng r(56);
  Buf b = white(0.9, r);
  // The noise band and the squeal below both fall by 300 Hz per second, so they stay about 20 Hz
  // apart, apart from their wobbles, and sound like one tyre.
  bandpass(b, [](double t) { return 1500 - 300 * t + 60 * std::sin(TAU * 11 * t); }, 7);
  Buf squeal = osc(0.9, [](double t) { return (1480 - 300 * t) * (1 + 0.01 * std::sin(TAU * 13 * t)); });
  mix(b, squeal, 0, 0.08);
  // Full level is reached after 0.05 s, then the gain curves down to zero at 0.9 s. The clamp
  // keeps the base of the fractional power from going negative, which would give NaN.
  shape(b, [](double t) { return std::min(1.0, t / 0.05) * std::pow(1 - clamp01(t / 0.9), 1.5); });
  return b;
}

// A low knock with a puff of filtered noise on it: the boom and the bump.
struct Puff {
  double knock, knockSec, knockGain;  // the knock's pitch, length and level
  double sec, from, to, attack, tau, at, gain;  // the puff: length, filter sweep, envelope, start, level
};
Buf thump_with_puff(const Puff& p, Rng& r) {
  Buf b = thump(p.knock, p.knockSec);
  scale(b, p.knockGain);
  Buf puff = pink(p.sec, r);
  lowpass(puff, glide(p.from, p.to, p.sec * 0.75), 0.9);
  perc(puff, p.attack, p.tau);
  mix(b, puff, p.at, p.gain);
  return b;
}

Buf boom() {  // round cartoon explosion: thump, puff of noise, a few crackles
  Rng r(57);
  Buf b = thump_with_puff({70, 0.8, 0.6, 1.6, 4000, 250, 0.006, 0.35, 0, 1.2}, r);
  Buf crack = crackles(1.0, 25, 800, 3000, 58);
  shape(crack, [](double t) { return std::exp(-t / 0.3); });
  mix(b, crack, 0.05, 0.35);
  fades(b, 0, 0.3);
  return b;
}

Buf bump() {  // a soft cartoon bump into the pole and a puff of air, nothing that bangs
  Rng r(56);
  Buf b = thump_with_puff({95, 0.45, 0.7, 0.7, 1400, 300, 0.02, 0.18, 0.03, 0.45}, r);
  fades(b, 0, 0.15);
  return b;
}

Buf horn() {  // cheerful "meep meep"
  Buf b;
  for (int k = 0; k < 2; ++k) {
    Buf h = tone(0.18, 415, Wave::Saw);
    mix(h, tone(0.18, 523, Wave::Saw), 0, 0.8);
    lowpass(h, 1700);
    adsr(h, 0.01, 0.03, 0.85, 0.04);
    // b starts empty and relies on mix to lengthen it. The second beep starts at 0.26 s, leaving a
    // gap of 0.08 s after the first.
    mix(b, h, k * 0.26);
  }
  return b;
}

Buf brake() {  // short brake squeal and the car settling
  Rng r(59);
  Buf b = osc(0.6, [](double t) { return 1500 - 250 * t + 20 * std::sin(TAU * 17 * t); });
  scale(b, 0.5);
  Buf grit = white(0.6, r);
  bandpass(grit, 1400, 3);
  mix(b, grit, 0, 1.0);
  shape(b, [](double t) { return std::min(1.0, t / 0.03) * (1 - clamp01(t / 0.6)); });
  // Added after the envelope, which is down to about 0.08 at 0.55 s and would otherwise all but
  // silence the settling thump.
  mix(b, thump(90, 0.2), 0.55, 0.8);
  return b;
}

Buf plane_crash() {  // falling whistle, then a soft cartoon crash
  Buf b = osc(1.4, glide(1600, 380, 1.3));
  shape(b, [](double t) { return hann(t, 1.4) * 0.6; });
  Buf drone = engine(1.4, glide(60, 25, 1.3), 0.5, 60);
  lowpass(drone, 700);
  mix(b, drone, 0, 0.4);
  // The boom lands at 1.3 s, just as the whistle and drone finish gliding down, and overlaps their
  // last 0.1 s.
  mix(b, boom(), 1.3, 1.0);
  return b;
}

}  // namespace

void add_vehicles(Table& t) {
  auto one = [&](const char* n, const char* what, std::function<Buf()> f) { t.push_back({n, ClipKind::OneShot, what, std::move(f)}); };
  auto loop = [&](const char* n, const char* what, std::function<Buf()> f) { t.push_back({n, ClipKind::Loop, what, std::move(f)}); };
  loop("FireFighterCarHornSound", "soft two-tone nee-naw siren", siren);
  loop("FireFightertruckIdealSound", "low diesel engine idling", [] { return idle_engine(2.0, 22, 0.4, 800, 61); });
  loop("TruckSound", "big truck engine rolling along", [] { return road_engine(2.0, 34, 0.3, 1100, 62); });
  loop("MotorBikeSound", "buzzy motorbike engine", [] { return idle_engine(2.0, 56, 0.25, 2000, 63); });
  loop("CarMovingSound", "smooth car engine with road rumble", [] { return road_engine(2.0, 40, 0.1, 1300, 64); });
  loop("HelicopterFlyingSound", "helicopter rotor chop with a soft whine", helicopter);
  loop("PlaneMovingSound", "propeller plane drone", propeller);
  one("FireFighterCarStartSound", "starter cranking, engine catches and settles", car_start);
  one("FireFighterCarEndSound", "engine winding down to a soft clunk", car_stop);
  one("AmbulanceSkitSound", "tyres squealing to a halt", skid);
  one("CarExplosionSound", "soft cartoon bump with a puff of air", bump);
  one("CarHornSound", "cheerful meep-meep horn", horn);
  one("CarBreakSound", "short brake squeal and settle", brake);
  one("PlaneCrashSound1", "falling whistle into a cartoon crash", plane_crash);
}

}  // namespace syn
