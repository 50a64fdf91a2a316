// How the built-in player plays the workshop: in assembly mode it drags each
// part onto its place and taps next; in washing mode it picks each tool from
// the bar and rubs it over that tool's targets until the tool is done.
#pragma once

namespace game {

void RegisterWorkshopPlayScripts();

}  // namespace game
