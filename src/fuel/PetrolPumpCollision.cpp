#include "fuel/PetrolPumpCollision.h"

#include "engine/components.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "fuel/PetrolPumpCode.h"
#include "shell/SoundManager.h"
#include "draggable/GrageToolDrag.h"
#include "draggable/PlaceAreaIdScript.h"

namespace game {

using namespace rr;

void PetrolPumpCollision::Describe(Fields& f) {
  f.choice("_petrolWork", _petrolWork, {"First", "Second", "Thired", "Forth"});
}

// Both rules may answer one contact, parking first.
void PetrolPumpCollision::OnTriggerEnter2D(BoxTrigger* other) {
  if (!other || !PetrolPumpCode::instance) return;
  if (gameObject()->name() == "ColliderObj1" && other->gameObject()->name() == "ColliderObj2") Park(other);
  if (_petrolWork == PetrolWork::First) {
    auto* place = other->gameObject()->Get<PlaceAreaIdScript>();
    if (place && place->_petrolWork == PetrolWork::First) IntoTank(other);
  }
}

// The ambulance reached its bay: the two parking areas go, so it parks once.
void PetrolPumpCollision::Park(BoxTrigger* other) {
  PetrolPumpCode::instance->Fuel_WorkingMethod();
  World::Get().Destroy(other);
  if (auto* own = gameObject()->Get<BoxTrigger>()) World::Get().Destroy(own);
}

// The nozzle reached the tank opening: it stops being a tool and sits in the tank.
void PetrolPumpCollision::IntoTank(BoxTrigger* other) {
  PetrolPumpCode* pump = PetrolPumpCode::instance;
  PlayEffect(&SoundManager::SparePatsPlaceSounds);
  if (pump->particleSystemTransform && pump->particleSystem) {
    Vec3 p = pump->particleSystemTransform->worldPosition();
    Vec2 at = other->ClosestPoint({gameObject()->worldPosition().x, gameObject()->worldPosition().y});
    pump->particleSystemTransform->setWorldPosition({at.x, at.y, p.z});
    pump->particleSystem->Play();
  }
  GameObject* self = gameObject();
  // Removing the tool runs its off step at once (its front canvas goes, its
  // tweens stop), so the nozzle's own move below is not cut short.
  if (auto* drag = self->Get<GrageToolDrag>()) World::Get().Destroy(drag);
  if (auto* own = self->Get<BoxTrigger>()) World::Get().Destroy(own);
  GameObject* nozzle = pump->PetrolNozzle;
  if (!nozzle) return;
  if (auto* drag = nozzle->Get<GrageToolDrag>()) drag->setEnabled(false);
  pump->ApplyCanvas();
  MoveLocal(nozzle, {482, -110, 0}, 0.5f).SetEase(EaseType::Linear);
}

}  // namespace game
