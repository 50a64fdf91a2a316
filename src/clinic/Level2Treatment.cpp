#include "clinic/ClinicLevels.h"

namespace game {

// The level-2 clinic: its controller, treatment rules, relay hooks and play script.
void RegisterClinicLevel2() {}

}  // namespace game
