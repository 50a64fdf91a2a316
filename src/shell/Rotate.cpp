#include "shell/Rotate.h"

#include "engine/world.h"

namespace game {

void Rotate::Start() { angle = gameObject()->worldEuler(); }

void Rotate::Update() {
  angle.y += 100.f * rr::Time::deltaTime;
  gameObject()->setWorldEuler(angle);
}

}  // namespace game
