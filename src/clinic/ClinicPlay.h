// The built-in player's part that every clinic shares: the check-up station
// played as a child would, on the object paths every clinic scene uses
// (docs/CLINIC.md). A level's play script lists what the child can do in
// its scene, each step with the state of the scene that offers it, and
// plays whatever is offered until the next button is tapped:
//   std::vector<Offer> offers = CheckUpOffers(p);
//   offers.push_back(Carry(p, tool, target));  // ...the treatment's steps
//   offers.push_back(NextOffer(p));
//   return PlayOffers(p, std::move(offers));
// So the play goes on from whichever step the scene has reached (a storm of
// touches or the child may have done some of them), never waiting for a
// step already done.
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

// One thing the child can do once the scene offers it: ready says the
// scene offers it now, act does it. The last one (the next button) ends the play.
struct Offer {
  std::function<bool()> ready;
  std::function<rr::WaitUntil()> act;
  bool last = false;
};

// Does the first offer that is ready, again and again, until the last one has been done.
rr::Routine PlayOffers(rr::Player& p, std::vector<Offer> offers);

// The check-up: each button once it is switched on, each machine onto the
// patient once it can be carried, each switch once it is on.
std::vector<Offer> CheckUpOffers(rr::Player& p);
// The tool, once it can be carried, onto the target.
Offer Carry(rr::Player& p, std::string tool, std::string target);
// The tap area, each time it shows and the animation waits (its speed is 0).
Offer TapWhenHeld(rr::Player& p, std::string tapArea, std::function<rr::Animator*()> anim);
// The button, once it is switched on.
Offer TapWhenOn(rr::Player& p, std::string button);
// The piece (a plaster, a bone), once it can be carried, onto the first of
// the places that still takes one (any piece fits any free place, and one
// carried across a free place on its way is put on there).
Offer CarryToFree(rr::Player& p, std::string piece, std::vector<std::string> places);
// The tool, once it can be carried and one of the places fits: act on the
// first place that fits.
Offer WithFirst(rr::Player& p, std::string tool, std::vector<std::string> places,
                std::function<bool(const std::string&)> fits, std::function<rr::WaitUntil(const std::string&)> act);
// The next button, once it has slid in; it ends the play.
Offer NextOffer(rr::Player& p);
// The place still takes a piece: its trigger area is there.
bool Free(rr::Player& p, const std::string& place);

// Small waits for play scripts.
bool ButtonReady(rr::Player& p, const std::string& path);   // shown, button switched on
bool DragReady(rr::Player& p, const std::string& path);     // shown, draggable switched on
bool Showing(rr::Player& p, const std::string& path);

// Level 1's play script.
void RegisterClinic1Play();
// Levels 4 and 5.
void RegisterClinic4Play();
void RegisterClinic5Play();

}  // namespace game
