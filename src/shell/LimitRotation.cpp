#include "shell/LimitRotation.h"

namespace game {

using namespace rr;

void LimitRotation::Start() { hj = gameObject()->Get<HingeJoint>(); }

void LimitRotation::FixedUpdate() {
  GameObject* o = gameObject();
  // Past 200 it is held at 200; then anything under 160 is held at 160.
  if (o->worldEuler().z > 200) o->setWorldEuler({0, 0, 200});
  if (o->worldEuler().z < 160) o->setWorldEuler({0, 0, 160});
  if (!hj || !hj->connectedBody) return;
  Vec3 anchor = hj->connectedBody->worldPosition();
  if (Distance(o->worldPosition(), anchor) > 0.1f) o->setWorldPosition(anchor);
}

}  // namespace game
