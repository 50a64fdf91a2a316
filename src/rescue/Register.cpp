#include "engine/behaviour.h"
#include "rescue/AmbulanceController.h"
#include "shell/GameSetup.h"

namespace game {

void RegisterRescue() {
  rr::Registry::Add<AmbulanceController>("AmbulanceController");
}

}  // namespace game
