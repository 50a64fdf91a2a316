#include "fuel/FuelHose.h"

#include <algorithm>
#include <cmath>

namespace game {

using namespace rr;

void FuelHose::Describe(Fields& f) {
  f.ref("From", From);
  f.ref("To", To);
  f.ref("Segments", Segments);
  f.value("Length", Length);
  f.value("MaxSag", MaxSag);
  f.value("Thickness", Thickness);
}

float FuelHose::SagFor(float length, float d, float maxSag) {
  if (d >= length) return 0;
  // The slack hangs as a shallow arc: half of what is left over, at most maxSag.
  return std::min(maxSag, 0.5f * std::sqrt(length * length - d * d));
}

Vec2 FuelHose::PointAt(Vec2 a, Vec2 b, float sag, float t) {
  // A quadratic curve whose middle hangs `sag` below the straight line.
  Vec2 mid = (a + b) * 0.5f;
  Vec2 c{mid.x, mid.y - 2.f * sag};
  float u = 1.f - t;
  return a * (u * u) + c * (2.f * u * t) + b * (t * t);
}

void FuelHose::Start() { Lay(); }

// Each frame, after the nozzle moved (by the finger or by its tweens).
void FuelHose::LateUpdate() { Lay(); }

void FuelHose::Lay() {
  if (!From || !To || Segments.empty()) return;
  Vec3 f = From->worldPosition(), t = To->worldPosition();
  Vec2 a{f.x, f.y}, b{t.x, t.y};
  float sag = SagFor(Length, (b - a).length(), MaxSag);
  size_t n = Segments.size();
  Vec2 prev = a;
  for (size_t i = 0; i < n; ++i) {
    Vec2 next = PointAt(a, b, sag, float(i + 1) / float(n));
    GameObject* s = Segments[i];
    Vec2 d = next - prev;
    if (s) {
      Vec2 c = (prev + next) * 0.5f;
      Vec3 p = s->worldPosition();
      s->setWorldPosition({c.x, c.y, p.z});
      s->setWorldEuler({0, 0, std::atan2(d.y, d.x) * 57.29578f});
      // A little longer than the gap, so the rounded ends overlap and the hose has no seams.
      float parent = s->parent() ? s->parent()->worldScaleX() : 1.f;
      if (parent <= 0) parent = 1;
      s->setLocalScale({(d.length() + 14.f) / 100.f / parent, Thickness / parent, 1});
    }
    prev = next;
  }
}

}  // namespace game
