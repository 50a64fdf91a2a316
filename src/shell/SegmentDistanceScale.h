// A hinged segment that shows by how far it stands from the body it hangs
// on: full width (x 3) when well apart, narrower when close, gone when it
// sits on top of it. Distances are in canvas units.
#pragma once
#include "engine/behaviour.h"
#include "engine/components.h"

namespace game {

class SegmentDistanceScale : public rr::Behaviour {
 public:
  void Start() override;
  void Update() override;
  // The scale for a distance d to the connected body.
  static rr::Vec3 ScaleFor(float d);

 private:
  rr::HingeJoint* hj = nullptr;
  float dist = 0;  // kept from the old layout; nothing reads it
};

}  // namespace game
