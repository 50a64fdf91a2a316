// Buttons, pop-ups, rewards and jingles: short, bright and friendly.
#include "clips.h"

namespace syn {
namespace {

using V = Voice;

Buf button_click() {  // a soft rounded tick
  Buf b = blip(1900, 1250, 0.045);
  mix(b, tick(3800, 0.02, 1), 0, 0.25);
  return b;
}

Buf click_sound() {  // a small wood block
  Buf b = partials(0.06, 1150, {{1, 1, 0.011}, {2.72, 0.35, 0.006}, {4.9, 0.1, 0.003}});
  perc(b, 0.0008, 1e9);
  mix(b, tick(2600, 0.02, 2), 0, 0.3);
  fades(b, 0, 0.015);
  return b;
}

Buf other_button() {  // a gentle "bop"
  Buf b = blip(760, 560, 0.07);
  mix(b, thump(180, 0.06), 0, 0.35);
  return b;
}

Buf play_button() {  // bouncy rising run with a shimmer
  Buf b = play(V::Marimba, {{0, 72, 0.3}, {0.07, 76, 0.3}, {0.14, 79, 0.35}, {0.21, 84, 0.5}});
  mix(b, whoosh(0.3, 500, 3000, 3), 0, 0.25);
  mix(b, sparkle(0.45, 4, 91, 103, 4), 0.22, 0.3);
  return b;
}

Buf sleepy_tv() {  // the no-ad sign: a sleepy yawn on soft marimba, then a tiny snore
  Buf b = play(V::Marimba, {{0, 76, 0.35}, {0.2, 72, 0.35}, {0.4, 67, 0.7}});
  mix(b, whoosh(0.5, 320, 150, 31), 0.7, 0.22);
  mix(b, blip(230, 160, 0.32), 0.74, 0.22);
  return b;
}

Buf popup(bool show) {
  Buf b = show ? blip(420, 980, 0.18) : blip(900, 380, 0.18);
  mix(b, glock(midi(show ? 84 : 79), 0.2), show ? 0.07 : 0, 0.25);
  if (!show) mix(b, thump(150, 0.1), 0.08, 0.3);
  return b;
}

Buf water_coins() {  // coin "bling" with a wet blip
  Buf b = play(V::Glock, {{0, 83, 0.12}, {0.07, 88, 0.4}});
  mix(b, drop(800, 0.14), 0.01, 0.4);
  return b;
}

Buf dtmf() {  // the phone's "5" key, rounded off
  Buf b = tone(0.14, 770);
  mix(b, tone(0.14, 1336), 0, 0.8);
  adsr(b, 0.006, 0.04, 0.7, 0.04);
  return b;
}

Buf call_911() {  // the phone lighting up: a bright trill twice
  Buf b;
  for (int ring = 0; ring < 2; ++ring)
    for (int k = 0; k < 8; ++k) mix(b, glock(midi(k % 2 ? 91 : 88), 0.12), ring * 0.6 + k * 0.05, 0.6);
  return b;
}

Buf emergency_call() {  // ringing out twice, then a friendly "connected" chime
  Buf b;
  for (int ring = 0; ring < 2; ++ring) {
    Buf r = tone(0.75, 440);
    mix(r, tone(0.75, 480));
    adsr(r, 0.02, 0.05, 0.8, 0.08);
    mix(b, r, ring * 1.05, 0.5);
  }
  mix(b, play(V::Chime, {{0, 79, 0.4}, {0.12, 84, 0.4}, {0.24, 88, 0.7}}), 2.1);
  return b;
}

Buf drag_to_assemble() {  // "let's build": an air sweep into a little rising run
  Buf b = whoosh(0.3, 300, 1800, 5);
  scale(b, 0.5);
  mix(b, play(V::Marimba, {{0, 67, 0.25}, {0.09, 71, 0.25}, {0.18, 74, 0.4}}), 0.2);
  return b;
}

Buf part_placed() {  // a snug clunk with a tiny ding
  Buf b = thump(140, 0.15);
  mix(b, tick(3000, 0.03, 6), 0.005, 0.5);
  Buf ring = partials(0.2, 1700, {{1, 1, 0.05}, {2.3, 0.5, 0.03}});
  mix(b, ring, 0.005, 0.15);
  mix(b, glock(midi(96), 0.25), 0.05, 0.25);
  return b;
}

Buf bubbles(uint64_t seed, int count, double span) {
  Rng r(seed);
  Buf b;
  for (int k = 0; k < count; ++k) mix(b, drop(r.range(450, 1300), 0.12), span * k / count + r.range(0, 0.03), r.range(0.5, 1));
  return b;
}

// Wordless stand-ins for the spoken lines, in case the voice is not made.
Buf sung(std::initializer_list<Note> notes) {
  Buf b = play(V::Marimba, notes);
  mix(b, play(V::Glock, notes), 0, 0.3);
  return b;
}

}  // namespace

void add_ui(Table& t) {
  using K = ClipKind;
  auto add = [&](const char* n, const char* what, std::function<Buf()> f) { t.push_back({n, K::OneShot, what, std::move(f)}); };
  add("buttonClick", "soft rounded tick", button_click);
  add("ClickSound", "small wood-block tap", click_sound);
  add("OtherButton", "gentle low bop", other_button);
  add("PlayButtonSound", "bouncy rising marimba run with a shimmer", play_button);
  add("PopUpShowSound", "rising bloop with a bell", [] { return popup(true); });
  add("PopUpCloseSound", "falling bloop settling with a soft knock", [] { return popup(false); });
  // A minute of play left: two soft falling bells, nothing that alarms.
  add("AlmostUpSound", "two soft falling music-box notes", [] {
    return play(V::Glock, {{0, 81, 0.9}, {0.35, 76, 1.2}});
  });
  add("SleepyTvSound", "sleepy falling yawn on soft marimba and a tiny snore", sleepy_tv);
  add("CheckUpItemSelectSound", "two-note bell blip", [] { return play(V::Glock, {{0, 88, 0.15}, {0.06, 93, 0.22}}); });
  add("LevelSelectionSound", "marimba note with a bell on top", [] {
    Buf b = play(V::Marimba, {{0, 79, 0.3}});
    mix(b, glock(midi(91), 0.3), 0.03, 0.35);
    return b;
  });
  add("ItemPickSound", "quick upward pop", [] { Buf b = blip(420, 820, 0.09); mix(b, tick(2000, 0.02, 7), 0, 0.2); return b; });
  add("WoohSound", "airy whoosh sweeping upward", [] { return whoosh(0.34, 350, 2600, 8); });
  add("DragItemToAssembleSound", "air sweep into a rising three-note run", drag_to_assemble);
  add("SparePatsPlaceSounds", "snug clunk with a tiny ding", part_placed);
  add("CorrectThingHappenSound", "two bright bell dings", [] { return play(V::Chime, {{0, 84, 0.5}, {0.12, 91, 0.75}}); });
  add("WaterCoinsSound", "coin bling with a wet blip", water_coins);
  add("NumberDialSound", "soft phone key tone", dtmf);
  add("Call911", "phone lighting up with a bell trill, twice", call_911);
  add("Sound911Emergency", "ringing out twice, then a connected chime", emergency_call);
  add("ParticleSound1", "scatter of high sparkles", [] { return sparkle(0.8, 9, 84, 100, 21); });
  add("ParticleSound2", "rising glockenspiel glissando", [] {
    return play(V::Glock, {{0, 84, 0.3}, {0.045, 86, 0.3}, {0.09, 88, 0.3}, {0.135, 91, 0.3}, {0.18, 93, 0.3}, {0.225, 96, 0.35}, {0.27, 98, 0.4}, {0.315, 100, 0.5}});
  });
  add("ParticleSound3", "little bubbles popping upward", [] { return bubbles(23, 8, 0.45); });
  add("EvenComplete1", "marimba arpeggio up to the octave", [] {
    Buf b = play(V::Marimba, {{0, 72, 0.3}, {0.09, 76, 0.3}, {0.18, 79, 0.3}, {0.27, 84, 0.6}});
    mix(b, glock(midi(96), 0.5), 0.27, 0.25);
    return b;
  });
  add("EvenComplete2", "shimmering bell chord", [] {
    Buf b = play(V::Chime, {{0, 79, 0.9}, {0.04, 83, 0.9}, {0.08, 86, 0.9}, {0.12, 91, 0.9}});
    mix(b, sparkle(0.7, 5, 96, 105, 24), 0.15, 0.3);
    return b;
  });
  add("EvenComplete3", "plucked ta-da", [] {
    return play(V::Pluck, {{0, 67, 0.2, 0.6}, {0, 72, 0.2, 0.6}, {0, 76, 0.2, 0.6}, {0.2, 72, 0.9}, {0.2, 76, 0.9}, {0.2, 79, 0.9}, {0.2, 84, 0.9}});
  });
  add("LevelCompleteSound1", "happy marimba fanfare with bells", [] {
    Buf b = play(V::Marimba, {{0, 72, 0.3}, {0.13, 76, 0.3}, {0.26, 79, 0.3}, {0.39, 84, 0.4}, {0.6, 79, 0.3}, {0.73, 84, 1.2}, {0.73, 88, 1.2}, {0.73, 91, 1.2}});
    mix(b, play(V::Pluck, {{0, 48, 0.6}, {0.39, 55, 0.4}, {0.73, 48, 1.2}}), 0, 0.5);
    mix(b, sparkle(1.0, 7, 91, 103, 25), 0.8, 0.3);
    return b;
  });
  add("LevelCompleteSound2", "bright climbing fanfare ending on a bell chord", [] {
    Buf b = play(V::Marimba, {{0, 67, 0.25}, {0.11, 69, 0.25}, {0.22, 71, 0.25}, {0.33, 74, 0.35}, {0.5, 79, 1.4}, {0.5, 83, 1.4}, {0.5, 86, 1.4}});
    mix(b, play(V::Chime, {{0.5, 91, 1.3}, {0.62, 95, 1.2}}), 0, 0.4);
    mix(b, play(V::Pluck, {{0, 43, 0.45}, {0.5, 43, 1.4}}), 0, 0.5);
    mix(b, sparkle(0.9, 6, 93, 105, 26), 0.7, 0.3);
    return b;
  });
  // Stand-ins for the spoken lines (the voice version replaces them).
  add("YouDidItSound", "spoken \"You did it!\"", [] { return sung({{0, 76, 0.3}, {0.16, 79, 0.3}, {0.32, 84, 0.7}}); });
  add("CoolSound", "spoken \"Cool!\"", [] { return sung({{0, 79, 0.2}, {0.1, 84, 0.5}}); });
  add("So_GoodSound", "spoken \"So good!\"", [] { return sung({{0, 76, 0.25}, {0.16, 84, 0.6}}); });
  add("LetsPlay", "spoken \"Let's play!\"", [] { return sung({{0, 72, 0.2}, {0.12, 76, 0.2}, {0.24, 79, 0.6}}); });
  add("CharacterLetsGoSound", "spoken \"Let's go!\"", [] { return sung({{0, 74, 0.2}, {0.14, 79, 0.6}}); });
  add("ChoseFavoriteCharacterSound", "spoken \"Choose your favourite!\"", [] {
    return sung({{0, 72, 0.2}, {0.14, 74, 0.2}, {0.28, 76, 0.2}, {0.42, 79, 0.2}, {0.56, 76, 0.6}});
  });
  add("Cheer1", "spoken \"Yay!\"", [] { return sung({{0, 79, 0.2}, {0.1, 84, 0.6}}); });
  add("Cheer2", "spoken \"Great job!\"", [] { return sung({{0, 76, 0.2}, {0.12, 79, 0.2}, {0.24, 84, 0.6}}); });
  add("Cheer3", "spoken \"Awesome!\"", [] { return sung({{0, 72, 0.2}, {0.12, 79, 0.2}, {0.24, 84, 0.6}}); });
  add("Cheer4", "spoken \"Well done!\"", [] { return sung({{0, 79, 0.25}, {0.16, 76, 0.25}, {0.32, 84, 0.6}}); });
}

}  // namespace syn
