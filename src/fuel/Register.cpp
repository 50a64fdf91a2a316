#include "shell/GameSetup.h"

namespace game {

void RegisterFuel() {}

}  // namespace game
