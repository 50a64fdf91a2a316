// What the game adds to the engine at start-up: its behaviour types, its
// play scripts and the game state asked for on the command line.
#pragma once
#include "engine/runner.h"

namespace game {

// Register every behaviour type and play script of the game (idempotent).
void RegisterGame();
// Each subsystem registers its own types and play scripts (<folder>/Register.cpp).
void RegisterShell();
void RegisterDraggable();
void RegisterWorkshop();
void RegisterFuel();
void RegisterRescue();
void RegisterClinic();
void RegisterAds();
rr::GameHooks Hooks();

}  // namespace game
