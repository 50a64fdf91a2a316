// Spins an object about its upright (y) axis at 100 degrees a second of game
// time, like a rooftop beacon; its other angles stay as they were at start.
#pragma once
#include "engine/behaviour.h"

namespace game {

class Rotate : public rr::Behaviour {
 public:
  void Start() override;
  void Update() override;

 private:
  rr::Vec3 angle;
};

}  // namespace game
