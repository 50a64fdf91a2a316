// The built-in player's part that every clinic shares: the check-up station
// played as a child would, on the object paths every clinic scene uses
// (docs/CLINIC.md). A level's play script starts it, waits for it, then
// plays the level's treatment:
//   bool checked = false;
//   p.StartRoutine(PlayCheckUp(p, checked));
//   co_await rr::WaitUntil([&checked] { return checked; });
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/player.h"

namespace rr {
class Animator;
}

namespace game {

// Taps the three check-up buttons in turn, carries each tool onto the
// patient, switches the machines on; done turns true once the treatment
// popup has come in and the treatment has begun.
rr::Routine PlayCheckUp(rr::Player& p, bool& done);

// Small waits for play scripts.
bool ButtonReady(rr::Player& p, const std::string& path);   // shown, button switched on
bool DragReady(rr::Player& p, const std::string& path);     // shown, draggable switched on
bool Showing(rr::Player& p, const std::string& path);

// Wait until the tool can be carried, then carry it onto the target.
// (Conditions in play scripts capture strings by reference: a lambda that
// owns a string inside a co_await is destroyed twice by our compiler.)
rr::Routine CarryWhenReady(rr::Player& p, std::string tool, std::string target, bool& done);

// A tap step: while the tap area shows, tap it each time the animation
// waits (its speed is 0); done turns true when the tap area has gone.
rr::Routine TapEachHold(rr::Player& p, std::string tapArea, std::function<rr::Animator*()> anim, bool& done);
// Wait until the bandage can be carried, then carry it onto the first of
// the places that still takes one (any bandage fits any free place, and one
// carried across a free place on its way is put on there).
rr::Routine CarryToFreePlace(rr::Player& p, std::string bandage, std::vector<std::string> places, bool& done);
// Carry each tool onto its place in turn, each when it can be carried.
rr::Routine CarryInTurn(rr::Player& p, std::vector<std::pair<std::string, std::string>> steps, bool& done);

// Wait until the next button has slid in, then tap it.
rr::Routine TapNextWhenIn(rr::Player& p);

// Level 1's play script.
void RegisterClinic1Play();
// Levels 4 and 5.
void RegisterClinic4Play();
void RegisterClinic5Play();

}  // namespace game
