// What the game adds to the engine at start-up: its behaviour types, its
// play scripts and the game state asked for on the command line.
#pragma once
#include <string>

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
// A scene asked for during play could not be loaded (already reported):
// go back to level selection, or to the main menu when level selection is
// what failed, instead of waiting on a full loading bar for ever.
void ReturnFromMissingScene(const std::string& failed);

}  // namespace game
