// What the game adds to the engine at start-up: its behaviour types, its
// play scripts and the game state asked for on the command line.
#pragma once
#include "engine/runner.h"

namespace game {

// Register every behaviour type and play script of the game (idempotent).
void RegisterGame();
rr::GameHooks Hooks();

}  // namespace game
