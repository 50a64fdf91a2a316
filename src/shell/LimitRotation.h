// Keeps a hanging segment within 160 to 200 degrees (a 20 degree swing either
// side of straight down) and on the body it hangs from.
#pragma once
#include "engine/behaviour.h"
#include "engine/components.h"

namespace game {

class LimitRotation : public rr::Behaviour {
 public:
  void Start() override;
  void FixedUpdate() override;

 private:
  rr::HingeJoint* hj = nullptr;
  float dist = 0;  // kept from the old layout; nothing reads it
};

}  // namespace game
