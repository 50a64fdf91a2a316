#include "draggable/GrageToolDrag.h"
#include "draggable/PauseHint.h"
#include "draggable/PlaceAreaIdScript.h"
#include "engine/behaviour.h"
#include "shell/GameSetup.h"

namespace game {

// The draggable tool, the places things are dropped on and the pause hint
// serve every level: workshop, fuel station, rescue, clinic.
void RegisterDraggable() {
  rr::Registry::Add<GrageToolDrag>("GrageToolDrag");
  rr::Registry::Add<PauseHint>("PauseHint");
  rr::Registry::Add<HintTarget>("HintTarget");
  rr::Registry::Add<PlaceAreaIdScript>("PlaceAreaIdScript");
}

}  // namespace game
