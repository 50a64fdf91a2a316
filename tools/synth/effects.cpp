// One-shot effects of the workshop, fuel station, rescue and clinic scenes.
// Cartoon-sized: short, rounded, never scary.
#include "clips.h"

namespace syn {
namespace {

Buf snip(uint64_t seed) {  // one closing of the scissor blades
  Buf b = burst(0.08, 5200, 1.2, 0.001, 0.012, seed);
  Buf ring = partials(0.12, 3150, {{1, 1, 0.025}, {1.47, 0.6, 0.018}});
  mix(b, ring, 0.004, 0.25);
  mix(b, tick(1800, 0.02, seed + 1), 0.002, 0.4);
  return b;
}

Buf scissors() {
  Buf b = snip(31);
  mix(b, snip(32), 0.16, 0.9);
  return b;
}

Buf shirt_cutting() {  // snip-rip, snip-rip, snip
  Rng r(33);
  Buf b;
  for (int k = 0; k < 3; ++k) {
    mix(b, snip(34 + uint64_t(k)), k * 0.28, 0.9);
    if (k == 2) break;
    Buf rip = white(0.2, r);
    bandpass(rip, 1700, 0.9);
    shape(rip, [&](double t) { return hann(t, 0.2) * (0.6 + 0.4 * std::sin(TAU * 55 * t)); });
    mix(b, rip, k * 0.28 + 0.05, 0.45);
  }
  return b;
}

Buf water_drop() {
  Buf b = drop(650, 0.2);
  mix(b, drop(980, 0.12), 0.11, 0.25);
  return b;
}

Buf laser_pick() {  // a bright upward "bweep" ending in a bell
  Buf b = osc(0.3, [](double t) { return 300 * std::pow(5.0, clamp01(t / 0.25)) * (1 + 0.02 * std::sin(TAU * 28 * t)); }, Wave::Triangle);
  lowpass(b, 3500);
  shape(b, [](double t) { return std::sin(PI * clamp01(t / 0.3)); });
  mix(b, glock(midi(96), 0.3), 0.22, 0.35);
  return b;
}

Buf thermometer() {  // three soft digital beeps
  Buf b;
  for (int k = 0; k < 3; ++k) {
    Buf beep = tone(0.07, 2093);
    mix(beep, tone(0.07, 4186), 0, 0.1);
    adsr(beep, 0.004, 0.02, 0.8, 0.02);
    mix(b, beep, k * 0.13);
  }
  return b;
}

Buf staple() {  // "ka-chunk"
  Buf b = tick(4200, 0.03, 36);
  mix(b, thump(220, 0.1), 0.03, 0.8);
  mix(b, partials(0.15, 2500, {{1, 1, 0.03}, {1.9, 0.5, 0.02}}), 0.03, 0.2);
  return b;
}

Buf frying_pan() {  // cartoon "bonk" on a pan
  Buf b = partials(1.2, 310, {{1, 1, 0.45}, {2.32, 0.6, 0.3}, {3.95, 0.4, 0.18}, {5.6, 0.22, 0.1}, {7.9, 0.1, 0.05}});
  perc(b, 0.001, 1e9);
  lowpass(b, 5000);
  mix(b, thump(110, 0.2), 0, 0.8);
  mix(b, tick(2500, 0.02, 37), 0, 0.4);
  fades(b, 0, 0.2);
  return b;
}

Buf injury() {  // bonk, then a sliding whistle down
  Buf b = thump(150, 0.15);
  mix(b, tick(1500, 0.02, 38), 0, 0.4);
  Buf whistle = osc(0.5, [](double t) { return 900 * std::pow(1.0 / 3, clamp01(t / 0.45)) * (1 + 0.03 * std::sin(TAU * 7 * t)); });
  shape(whistle, [](double t) { return hann(t, 0.5); });
  mix(b, whistle, 0.06, 0.45);
  return b;
}

Buf vegetable_cut() {  // two crisp chops on a board
  Buf b;
  for (int k = 0; k < 2; ++k) {
    Buf knock = partials(0.08, 520, {{1, 1, 0.02}, {2.6, 0.4, 0.01}});
    mix(knock, burst(0.06, 3400, 0.8, 0.0005, 0.014, 39 + uint64_t(k)), 0, 0.7);
    mix(b, knock, k * 0.22);
  }
  return b;
}

Buf metal_hit(double f, double tau, double dur) {  // small metallic knock
  Buf b = partials(dur, f, {{1, 1, tau}, {2.41, 0.5, tau * 0.6}, {4.13, 0.25, tau * 0.35}});
  perc(b, 0.0008, 1e9);
  mix(b, thump(f / 5, 0.06), 0, 0.4);
  fades(b, 0, dur * 0.3);
  return b;
}

Buf pipe_sound() {  // the nozzle clunking into place, then a little hiss
  Rng r(40);
  Buf b = metal_hit(880, 0.08, 0.3);
  mix(b, tick(3000, 0.02, 41), 0, 0.4);
  Buf hiss = white(0.25, r);
  highpass(hiss, 3000);
  shape(hiss, [](double t) { return hann(t, 0.25); });
  mix(b, hiss, 0.08, 0.12);
  return b;
}

Buf splash(double dur, uint64_t seed) {  // a body of water hit, then droplets
  Rng r(seed);
  Buf b = white(dur, r);
  lowpass(b, glide(5000, 500, dur * 0.7), 1.0);
  perc(b, 0.004, dur / 5);
  mix(b, thump(90, 0.2), 0, 0.5);
  for (int k = 0; k < 6; ++k) mix(b, drop(r.range(600, 1400), 0.1), r.range(0.1, dur * 0.7), r.range(0.15, 0.35));
  fades(b, 0, dur * 0.3);
  return b;
}

Buf spray(double dur, uint64_t seed) {
  Rng r(seed);
  Buf b = white(dur, r);
  highpass(b, 1500);
  lowpass(b, 7000);
  perc(b, 0.02, dur / 3);
  fades(b, 0, dur * 0.3);
  return b;
}

Buf gurgle(double dur, uint64_t seed) {  // water working through a pipe
  Rng r(seed);
  Buf b = pink(dur, r);
  bandpass(b, 450, 0.8);
  scale(b, 0.5);
  for (double t = 0.02; t < dur - 0.1; t += r.range(0.04, 0.09)) mix(b, drop(r.range(180, 420), 0.09), t, r.range(0.4, 0.9));
  fades(b, 0.05, dur * 0.3);
  return b;
}

Buf ladder(bool up) {  // four rungs, climbing or coming down
  Buf b;
  for (int k = 0; k < 4; ++k) {
    double f = 700 * std::pow(1.12, up ? k : 3 - k);
    mix(b, metal_hit(f, 0.06, 0.2), k * 0.19, 0.8);
    mix(b, thump(120, 0.08), k * 0.19, 0.4);
  }
  return b;
}

Buf open_door() {  // latch click, a short friendly creak, air moving
  Buf b = tick(2500, 0.03, 42);
  Buf creak = osc(0.35, [](double t) { return 210 + 40 * t + 12 * std::sin(TAU * 9 * t); }, Wave::Saw);
  bandpass(creak, 950, 3);
  shape(creak, [](double t) { return hann(t, 0.35); });
  mix(b, creak, 0.05, 0.7);
  mix(b, whoosh(0.35, 200, 700, 43), 0.2, 0.5);
  return b;
}

Buf slip() {  // slide whistle up, then a soft bump
  Buf b = osc(0.3, glide(400, 1400, 0.25));
  shape(b, [](double t) { return hann(t, 0.3); });
  mix(b, thump(120, 0.2), 0.32, 0.9);
  mix(b, tick(1200, 0.03, 44), 0.32, 0.3);
  return b;
}

}  // namespace

void add_effects(Table& t) {
  auto add = [&](const char* n, const char* what, std::function<Buf()> f) { t.push_back({n, ClipKind::OneShot, what, std::move(f)}); };
  add("ScissorSound", "two metallic scissor snips", scissors);
  add("ShirtCuttingSound", "snips with fabric ripping between them", shirt_cutting);
  add("WaterDrop", "round water-drop plink with a small echo", water_drop);
  add("LaserPickUp", "bright upward bweep ending on a bell", laser_pick);
  add("ThermometerSound", "three soft digital beeps", thermometer);
  add("BonesStapleSound", "quick ka-chunk of a medical stapler", staple);
  add("handHitFryPan", "cartoon bonk on a frying pan", frying_pan);
  add("CharacterInjurySound", "bonk with a whistle sliding down", injury);
  add("VegetableCutSound", "two crisp knife chops on a board", vegetable_cut);
  add("pipeSound", "fuel nozzle clunking into place with a hiss", pipe_sound);
  add("TapAtPumpSound", "plastic tap on the pump", [] { Buf b = metal_hit(1400, 0.02, 0.07); return b; });
  add("TapAtValveSound", "metallic ting of a valve", [] { return metal_hit(1800, 0.12, 0.35); });
  add("WaterJumpSound", "splash into water with droplets", [] { return splash(0.9, 45); });
  add("WaterSpillSound", "water spilling with a few drips", [] { Buf b = splash(0.8, 46); return b; });
  add("WaterSaprayOut", "burst of water spray", [] { return spray(0.6, 47); });
  add("WaterPipeSound", "water gurgling through a pipe", [] { return gurgle(1.0, 48); });
  add("LadderUpSound", "four rung clanks climbing in pitch", [] { return ladder(true); });
  add("LadderDownSound", "four rung clanks falling in pitch", [] { return ladder(false); });
  add("OpenDoorSound", "latch click, short creak and air", open_door);
  add("GirlSlipSound", "slide whistle up and a soft bump", slip);
}

}  // namespace syn
