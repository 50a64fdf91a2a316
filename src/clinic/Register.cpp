#include "shell/GameSetup.h"

namespace game {

void RegisterClinic() {}

}  // namespace game
