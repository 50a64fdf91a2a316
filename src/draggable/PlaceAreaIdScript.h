// A drop place: where an ambulance part belongs in the workshop, or the tank
// opening at the fuel station (which reads _petrolWork).
#pragma once

#include "engine/behaviour.h"
#include "draggable/PetrolWork.h"
#include "draggable/ToolsWork.h"

namespace game {

class PlaceAreaIdScript : public rr::Behaviour {
 public:
  // The marker that started last.
  static inline PlaceAreaIdScript* instance = nullptr;

  ToolsWork placeAreaWork = ToolsWork::First;
  PetrolWork _petrolWork = PetrolWork::First;
  // The faint outline that shows the place before its part is picked up
  // (the marker itself lights up only while the part is carried); it goes
  // with the marker once the part is on.
  rr::GameObject* Outline = nullptr;

  void Describe(rr::Fields& f) override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace game
