// The fuel station's contact rule, on the ambulance's parking trigger
// ("ColliderObj1", which parks when it meets "ColliderObj2") and on the
// nozzle (which goes in when it meets the tank opening marked First).
#pragma once
#include "engine/behaviour.h"
#include "draggable/PetrolWork.h"

namespace game {

class PetrolPumpCollision : public rr::Behaviour {
 public:
  PetrolWork _petrolWork = PetrolWork::First;

  void Describe(rr::Fields& f) override;
  void OnTriggerEnter2D(rr::BoxTrigger* other) override;

 private:
  void Park(rr::BoxTrigger* other);
  void IntoTank(rr::BoxTrigger* other);
};

}  // namespace game
