// A balloon that rises, waits at the top, floats back down and waits again,
// a few times over, calling out each leg in the debug log. It lives in the
// tool playground, where it shows a timed routine driving tweens.
#pragma once
#include "engine/behaviour.h"
#include "engine/routine.h"

namespace game {

class BalloonRide : public rr::Behaviour {
 public:
  void Describe(rr::Fields& f) override;
  void Start() override;

  float height = 160;  // how far up it rides, in canvas units
  int rides = 2;       // how many times it goes up and down

 private:
  rr::Routine Ride();
};

}  // namespace game
