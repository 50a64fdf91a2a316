// The physics step: trigger areas, bodies and hinge joints on Box2D.
#pragma once
#include <cstddef>

namespace rr {

class BoxTrigger;

class Physics {
 public:
  // One fixed step: move the areas to their objects, step, deliver contacts.
  static void Step(float dt);
  static void Reset();
  static long ContactEntries();
  static size_t TriggerCount();
  static bool Touching(const BoxTrigger* a, const BoxTrigger* b);
};

}  // namespace rr
