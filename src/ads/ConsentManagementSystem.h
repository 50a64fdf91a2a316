// The first scene's controller: asks for the user's consent before ads, then
// goes on to the splash (build index 1). For now there is no consent service,
// so it goes on at once.
#pragma once
#include "engine/behaviour.h"

namespace game {

class ConsentManagementSystem : public rr::Behaviour {
 public:
  void Describe(rr::Fields& f) override;
  void Start() override;
  void ChangeScene();
};

}  // namespace game
