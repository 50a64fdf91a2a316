#include "fuel/FuelGaugeNeedle.h"

#include <algorithm>

namespace game {

void FuelGaugeNeedle::Describe(rr::Fields& f) {
  f.ref("Bar", Bar);
  f.value("EmptyAngle", EmptyAngle);
  f.value("FullAngle", FullAngle);
}

void FuelGaugeNeedle::Update() {
  if (!Bar) return;
  float t = std::clamp(Bar->fillAmount, 0.f, 1.f);
  rr::Vec3 e = gameObject()->localEuler();
  e.z = EmptyAngle + (FullAngle - EmptyAngle) * t;
  gameObject()->setLocalEuler(e);
}

}  // namespace game
