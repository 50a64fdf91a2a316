/*
 * Holds the differences between the five rescue levels as one constant table, so that a single
 * script can play them all. A script asks for its level's row by number when it is constructed and
 * keeps a reference to it. Rows with driven set give an arrival, a pick position and two contact
 * rules; the other two give the place where the stretcher goes in.
 */
#include "rescue/RescueLevels.h"

namespace game {

namespace {

using D = Departure;
using S = SoundManager;

// Built on the first call and kept for the rest of the program, so references to a row stay valid.
// Sounds are member pointers, not clips, so the table needs no SoundManager to exist yet. A field
// that a row leaves out takes its default from RescueLevel, and those given must follow the order
// of declaration there. The departure lists differ in order as well as content: level 2 has
// StopLoop first, level 3 has it last.
const std::array<RescueLevel, 5>& Levels() {
  static const std::array<RescueLevel, 5> levels = {{
      {.level = 1,
       .startLoop = &S::MotorBikeSound,
       .firstWait = 2,
       .cutSceneEnd = CutSceneSwitch::Halves,
       .cutSceneEndInDelay1 = true,
       .phoneClick = true,
       .interEndDelay2 = true,
       .interAtPick = true,
       .driven = true,
       .levelObjSlide = 6.5f,
       .arrival = {-5, -150, 0},
       .arrivalTime = 3,
       .sirenAtCall = true,
       .pickPos = {76, -110, 0},
       .pickRule = {false, false, &S::EvenComplete1, false},
       .stretcherRule = {false, true, &S::EvenComplete2, false},
       .departure = {D::DriveAway, D::LevelParticle, D::Complete2, D::NextIn, D::StopLoop},
       .clinicScene = "8.Level1ClinicsScene"},
      {.level = 2,
       .startLoop = &S::OilSound,
       .firstWait = 2,
       .cutSceneEnd = CutSceneSwitch::HalvesHidePad,
       .phoneClick = true,
       .interAfterPhone = true,
       .stopLoopInDelay2 = true,
       .sirenAfterPick = true,
       .stretcherIn = {184, -90, 0},
       .stretcherInSound = true,
       .departure = {D::StopLoop, D::CarStart, D::TyresRoll, D::DriveAway, D::LevelParticle, D::Complete1,
                     D::TaskParticle, D::NextIn},
       .clinicScene = "10.Level2ClinicsScene"},
      {.level = 3,
       .startLoop = nullptr,
       .firstWait = 4,
       .cutSceneEnd = CutSceneSwitch::ThirdPart,
       .sirenAtPick = true,
       .stretcherIn = {184, -92, 0},
       .departure = {D::CarStart, D::TyresRoll, D::DriveAway, D::LevelParticle, D::Complete2, D::TaskParticle,
                     D::NextIn, D::StopLoop},
       .clinicScene = "12.Level3ClinicsScene"},
      {.level = 4,
       .startLoop = &S::CarMovingSound,
       .firstWait = 1,
       .cutSceneEnd = CutSceneSwitch::Halves,
       .cutSceneEndInDelay1 = true,
       .phoneClick = true,
       .interEndDelay2 = true,
       .driven = true,
       .levelObjSlide = 0.5f,
       .arrival = {-5, -100, 0},
       .arrivalTime = 1,
       .skidAndSirenOnArrival = true,
       .pickPos = {76, -110, 0},
       .stopLoopAtPick = true,
       .pickRule = {true, false, &S::EvenComplete1, true},
       .stretcherRule = {true, false, &S::EvenComplete2, true},
       .departure = {D::DriveAway, D::Complete1, D::LevelParticle, D::TaskParticle, D::NextIn},
       .clinicScene = "14.Level4ClinicsScene"},
      {.level = 5,
       .startLoop = &S::GirlWalkSound,
       .firstWait = 1,
       .cutSceneEnd = CutSceneSwitch::Halves,
       .cutSceneEndInDelay1 = true,
       .phoneClick = true,
       .interEndDelay2 = true,
       .driven = true,
       .levelObjSlide = 0.5f,
       .arrival = {-5, 90, 0},
       .arrivalTime = 1,
       .skidAndSirenOnArrival = true,
       .pickPos = {76, -25, 0},
       .pickRule = {true, false, &S::EvenComplete2, false},
       .stretcherRule = {true, false, &S::EvenComplete3, false},
       .departure = {D::DriveAway, D::LevelParticle, D::TaskParticle, D::StopLoop, D::Complete2, D::NextIn},
       .clinicScene = "16.Level5ClinicsScene"},
  }};
  return levels;
}

}  // namespace

// The row's place is the level number less one, so level 3 reads index 2, while 0 and 6 give
// nullptr. The AccidentLevelScript constructor dereferences the result unchecked, so it must be
// given 1 to 5. A further level needs the array size and this upper limit raised together.
const RescueLevel* RescueLevelOf(int n) {
  if (n < 1 || n > 5) return nullptr;
  return &Levels()[n - 1];
}

}  // namespace game
