/*
 * Registers the rescue behaviours under string names, five directly and others through the helper
 * calls that follow.
 */
#include "engine/behaviour.h"
#include "rescue/AccidentCollision.h"
#include "rescue/AccidentLevelScript.h"
#include "rescue/AmbulanceController.h"
#include "rescue/AnimControllerScript.h"
#include "rescue/EmergencyNumberPad.h"
#include "rescue/FadeAlong.h"
#include "rescue/ObjectMovement.h"
#include "shell/GameSetup.h"

namespace game {

// Has no repeat guard of its own; RegisterGame's done flag stops a second pass.
void RegisterRescue() {
  rr::Registry::Add<AmbulanceController>("AmbulanceController");
  rr::Registry::Add<AnimControllerScript>("AnimControllerScript");
  rr::Registry::Add<ObjectMovement>("ObjectMovement");
  rr::Registry::Add<CarMovementScript>("CarMovementScript");
  rr::Registry::Add<AnimationController>("AnimationController");
  RegisterEmergencyNumberPad();
  RegisterFadeAlong();
  RegisterAccidentCollision();
  // Also adds the contact rules for levels 1, 4 and 5 and the player scripts "Level1" to "Level5".
  RegisterRescueLevels();
}

}  // namespace game
