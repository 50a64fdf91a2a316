#include "clinic/ClinicLevels.h"

namespace game {

// The level-5 clinic: its controller, treatment rules, relay hooks and play script.
void RegisterClinicLevel5() {}

}  // namespace game
