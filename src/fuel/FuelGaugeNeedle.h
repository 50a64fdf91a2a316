// The needle of the fuel station's gauge follows the fuel bar: over to the
// left when the bar is empty, straight up at half, over to the right when full.
#pragma once
#include "engine/behaviour.h"
#include "engine/components.h"

namespace game {

class FuelGaugeNeedle : public rr::Behaviour {
 public:
  rr::Image* Bar = nullptr;  // the filled bar the needle reads
  float EmptyAngle = 90;     // z degrees at an empty bar
  float FullAngle = -90;     // z degrees at a full bar

  void Describe(rr::Fields& f) override;
  void Start() override { Update(); }
  void Update() override;
};

}  // namespace game
