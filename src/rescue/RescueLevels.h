// How the five rescues differ: everything else of the rescue script is the
// same in every level (AccidentLevelScript). One row per level.
#pragma once
#include <array>
#include <vector>

#include "engine/math.h"
#include "shell/SoundManager.h"

namespace game {

using RescueClip = const rr::AudioClip SoundManager::*;

// What CutSceneEnd switches.
enum class CutSceneSwitch {
  Halves,         // Part1 off, Part2 on
  HalvesHidePad,  // the same, and the dial pad goes
  ThirdPart,      // a click, Part2 off, Part3 on, the dial pad goes
};

// One step of the departure, in the level's order.
enum class Departure {
  StopLoop,
  CarStart,      // the ambulance's engine starts
  TyresRoll,     // the tyres' forward spin (for ambulances that rolled in by themselves)
  DriveAway,     // the ambulance leaves to the right
  LevelParticle,
  TaskParticle,
  Complete1,     // LevelCompleteSound1
  Complete2,     // LevelCompleteSound2
  NextIn,        // the next button slides in
};

// What a rescue contact rule does after removing the two trigger areas.
struct RescueRuleSteps {
  bool contactParticle = false;  // the burst at the meeting point
  bool taskParticle = false;     // the controller's TaskParticle
  RescueClip clip = nullptr;     // the cheer of the rule
  bool clipFirst = false;        // the cheer before the script goes on (else after)
};

struct RescueLevel {
  int level = 0;
  RescueClip startLoop = nullptr;           // looped from the scene's start (none: nullptr)
  float firstWait = 0;                // Delay1's wait before the fade
  CutSceneSwitch cutSceneEnd = CutSceneSwitch::Halves;
  bool cutSceneEndInDelay1 = false;       // else Delay2 calls it (the automatic pick-ups)
  bool phoneClick = false;                // OtherButton when the phone is tapped
  bool interAfterPhone = false;           // an interstitial once the dial pad is open
  bool interEndDelay2 = false;            // ... when the screen clears on the ambulance
  bool interAtPick = false;               // ... as the pick-up begins
  bool driven = false;                    // the child drives to the person (else the stretcher goes in by itself)
  // Driven pick-up.
  float levelObjSlide = 0;            // seconds for LevelObj to slide to the ambulance's side
  rr::Vec3 arrival{};               // where the ambulance stops when it arrives
  float arrivalTime = 0;
  bool sirenAtCall = false;               // the siren starts as the ambulance is called...
  bool skidAndSirenOnArrival = false;     // ... or when it has arrived, with a skid
  rr::Vec3 pickPos{};               // the ambulance's place for the pick-up
  bool stopLoopAtPick = false;
  RescueRuleSteps pickRule{};
  RescueRuleSteps stretcherRule{};
  // Automatic pick-up.
  bool stopLoopInDelay2 = false;
  bool sirenAfterPick = false;            // the siren once the stretcher starts (end of Delay2)...
  bool sirenAtPick = false;               // ... or in the pick-up itself, the crying ends
  rr::Vec3 stretcherIn{};           // where the stretcher goes into the ambulance
  bool stretcherInSound = false;
  // The departure, in order.
  std::vector<Departure> departure;
  const char* clinicScene = "";
};

// The row of level n (1 to 5); nullptr for any other n.
const RescueLevel* RescueLevelOf(int n);

}  // namespace game
