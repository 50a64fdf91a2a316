// The physics step: trigger areas, bodies and hinge joints on Box2D.
#pragma once
#include <cstddef>

namespace rr {

class BoxTrigger;
class GameObject;

class Physics {
 public:
  // One fixed step: move the areas to their objects, step, deliver contacts.
  static void Step(float dt);
  // Bring the areas on an object and below it to where they are now and
  // deliver the entries and exits that makes, with no time passing (a part
  // let go on its place counts before the next step could return it).
  static void Settle(const GameObject* root);
  static void Reset();
  static long ContactEntries();
  static size_t TriggerCount();
  static bool Touching(const BoxTrigger* a, const BoxTrigger* b);
};

}  // namespace rr
