#include "clinic/ClinicLevels.h"

namespace game {

// The level-3 clinic: its controller, treatment rules, relay hooks and play script.
void RegisterClinicLevel3() {}

}  // namespace game
