#include "draggable/GrageToolDrag.h"
#include "engine/behaviour.h"
#include "shell/GameSetup.h"

namespace game {

// The draggable tool serves every level: workshop, fuel station, rescue, clinic.
void RegisterDraggable() { rr::Registry::Add<GrageToolDrag>("GrageToolDrag"); }

}  // namespace game
