// The pump's hose: a rubber hose from the pump's outlet to the back of the
// fuel nozzle, sagging under its own weight, that follows the nozzle
// wherever it goes (on its hook, swinging out, carried by the finger, in the
// tank). Drawn as a row of short hose pieces laid along the curve each frame.
#pragma once
#include <vector>

#include "engine/behaviour.h"
#include "engine/components.h"

namespace game {

class FuelHose : public rr::Behaviour {
 public:
  rr::GameObject* From = nullptr;              // where the hose leaves the pump
  rr::GameObject* To = nullptr;                // where it joins the nozzle (moves with it)
  std::vector<rr::GameObject*> Segments;       // the hose pieces, 100 units long each at scale 1
  float Length = 700;                          // the hose's length; shorter spans sag
  float MaxSag = 220;                          // how far it hangs down at most
  float Thickness = 0.8f;                      // y scale of the pieces

  void Describe(rr::Fields& f) override;
  void Start() override;
  void LateUpdate() override;

  // A point of the hose for t in 0..1 between the two ends a and b.
  static rr::Vec2 PointAt(rr::Vec2 a, rr::Vec2 b, float sag, float t);
  // How far a hose of this length hangs down between ends d apart.
  static float SagFor(float length, float d, float maxSag);

 private:
  void Lay();
};

}  // namespace game
