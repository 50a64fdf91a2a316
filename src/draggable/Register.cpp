#include "draggable/GrageToolDrag.h"
#include "draggable/PauseHint.h"
#include "engine/behaviour.h"
#include "shell/GameSetup.h"

namespace game {

// The draggable tool and the pause hint serve every level: workshop, fuel
// station, rescue, clinic.
void RegisterDraggable() {
  rr::Registry::Add<GrageToolDrag>("GrageToolDrag");
  rr::Registry::Add<PauseHint>("PauseHint");
  rr::Registry::Add<HintTarget>("HintTarget");
}

}  // namespace game
