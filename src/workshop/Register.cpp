#include "shell/GameSetup.h"

namespace game {

void RegisterWorkshop() {}

}  // namespace game
