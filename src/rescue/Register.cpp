#include "engine/behaviour.h"
#include "rescue/AccidentCollision.h"
#include "rescue/AmbulanceController.h"
#include "rescue/AnimControllerScript.h"
#include "shell/GameSetup.h"

namespace game {

void RegisterRescue() {
  rr::Registry::Add<AmbulanceController>("AmbulanceController");
  rr::Registry::Add<AnimControllerScript>("AnimControllerScript");
  RegisterAccidentCollision();
}

}  // namespace game
