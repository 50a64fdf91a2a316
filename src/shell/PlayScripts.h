// The built-in player's scripts for the shell's scenes.
#pragma once

namespace game {

void RegisterShellPlayScripts();

}  // namespace game
