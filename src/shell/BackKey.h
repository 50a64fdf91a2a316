// The phone's back key (Escape on the desktop). In a playing scene it does
// what the settings button does; on the main menu it asks before quitting,
// as the exit button does. While a popup is showing, the key closes it
// instead, through the popup's own close button.
#pragma once
#include <vector>

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/input.h"

namespace game {

class BackKey : public rr::Behaviour, public rr::IKeyHandler {
 public:
  // The button the key presses (the settings button; the menu's exit button).
  rr::Button* Press = nullptr;
  // Close buttons of the scene's popups: the first one showing is pressed instead.
  std::vector<rr::Button*> Close;

  void Describe(rr::Fields& f) override;
  void OnKey(rr::Key k) override;
};

}  // namespace game
