#include "shell/SegmentDistanceScale.h"

namespace game {

using namespace rr;

void SegmentDistanceScale::Start() { hj = gameObject()->Get<HingeJoint>(); }

Vec3 SegmentDistanceScale::ScaleFor(float d) {
  if (d > 0.3f) return {3, 1, 1};
  if (d > 0.1f) return {10 * d, 1, 1};
  return {0, 0, 0};
}

void SegmentDistanceScale::Update() {
  if (!hj || !hj->connectedBody) return;
  float d = Distance(gameObject()->worldPosition(), hj->connectedBody->worldPosition());
  gameObject()->setLocalScale(ScaleFor(d));
}

}  // namespace game
