// The playground scene's greeter: says hello, waits, then bounces its object.
#pragma once
#include "engine/behaviour.h"

namespace game {

class DemoGreeter : public rr::Behaviour {
 public:
  void Describe(rr::Fields& f) override;
  void Start() override;

 private:
  rr::Routine Greet();
  rr::GameObject* Target = nullptr;
  float Delay = 1.f;
};

}  // namespace game
