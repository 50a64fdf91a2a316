#include "clinic/ClinicLevels.h"

namespace game {

// The level-4 clinic: its controller, treatment rules, relay hooks and play script.
void RegisterClinicLevel4() {}

}  // namespace game
