/*
 * Makes the workshop's behaviours known to the engine's registry under their names, three directly
 * and others through RegisterWorkshopPlayScripts, all in one call.
 */
#include "engine/behaviour.h"
#include "shell/GameSetup.h"
#include "workshop/GrageScript.h"
#include "workshop/ToolsCollisionScript.h"
#include "workshop/TruckToolsDragScript.h"
#include "workshop/WorkshopPlay.h"

namespace game {

void RegisterWorkshop() {
  rr::Registry::Add<TruckToolsDragScript>("TruckToolsDragScript");
  rr::Registry::Add<GrageScript>("GrageScript");
  rr::Registry::Add<ToolsCollisionScript>("ToolsCollisionScript");
  RegisterWorkshopPlayScripts();
}

}  // namespace game
