#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/player.h"
#include "fuel/FuelGaugeNeedle.h"
#include "fuel/FuelHose.h"
#include "fuel/PetrolPumpCode.h"
#include "fuel/PetrolPumpCollision.h"
#include "shell/GameSetup.h"

namespace game {

namespace {

bool Shown(rr::Player& p, const char* path) {
  rr::GameObject* o = p.Find(path);
  return o && o->activeInHierarchy();
}

bool ButtonOn(rr::Player& p, const char* path) {
  rr::GameObject* o = p.Find(path);
  auto* b = o ? o->Get<rr::Button>() : nullptr;
  return b && b->isActiveAndEnabled();
}

// Park, open the tank, tap the pump, put the nozzle in, three taps on the can, next.
rr::Routine PlayPetrolPump(rr::Player& p) {
  const char* drive = "Canvas/AmbulanceController/ForwardBtn";
  co_await p.Active(drive);
  co_await rr::Wait(0.5f);
  while (Shown(p, drive)) co_await p.Hold(drive, 0.4f);
  const char* cap = "Canvas/Lane/TruckCar/TankCap";
  co_await rr::WaitUntil([&p, cap] { return ButtonOn(p, cap); });
  co_await rr::Wait(3.2f);  // let the ambulance roll into its bay
  co_await p.Tap(cap);
  const char* tap = "Canvas/Scenery/PetrolBg/Pump/PumpTap";
  co_await rr::WaitUntil([&p, tap] { return ButtonOn(p, tap); });
  co_await rr::Wait(0.5f);
  co_await p.Tap(tap);
  co_await p.Active("Canvas/Hands/NozzleHand");
  co_await rr::Wait(0.5f);
  co_await p.DragTo("Canvas/Scenery/PetrolBg/BackBar/PetrolNozzle", "Canvas/Lane/TruckCar/TankHole", 1.0f);
  const char* can = "Canvas/FuelCan";
  co_await p.Active(can);
  for (int i = 0; i < 3; ++i) {
    co_await rr::Wait(1.2f);
    co_await p.Tap(can);
  }
  const char* next = "Canvas/NextBtn";
  co_await rr::WaitUntil([&p, next] {
    rr::GameObject* o = p.Find(next);
    return o && o->anchoredPosition().x <= 860;
  });
  co_await rr::Wait(0.5f);
  co_await p.Tap(next);
}

}  // namespace

void RegisterFuel() {
  rr::Registry::Add<PetrolPumpCode>("PetrolPumpCode");
  rr::Registry::Add<PetrolPumpCollision>("PetrolPumpCollision");
  rr::Registry::Add<FuelGaugeNeedle>("FuelGaugeNeedle");
  rr::Registry::Add<FuelHose>("FuelHose");
  rr::Player::Register("6.PetrolPumpScene", PlayPetrolPump);
}

}  // namespace game
