// The splash: a bar fills to half in 4 s, then to full in 4 s more, and the
// main menu (build index 2) follows. No ads, no sound.
#pragma once
#include "engine/behaviour.h"
#include "engine/components.h"

namespace game {

class SaplashCode : public rr::Behaviour {
 public:
  void Describe(rr::Fields& f) override;
  void Start() override;
  // The second half of the bar (normally reached from the first half's end).
  void ComplateLoading();

  rr::Image* fillBar = nullptr;
};

}  // namespace game
