#include "engine/behaviour.h"
#include "shell/GameSetup.h"
#include "workshop/GrageToolDrag.h"
#include "workshop/TruckToolsDragScript.h"

namespace game {

void RegisterWorkshop() {
  rr::Registry::Add<GrageToolDrag>("GrageToolDrag");
  rr::Registry::Add<TruckToolsDragScript>("TruckToolsDragScript");
}

}  // namespace game
