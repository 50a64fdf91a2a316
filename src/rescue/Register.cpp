#include "shell/GameSetup.h"

namespace game {

void RegisterRescue() {}

}  // namespace game
