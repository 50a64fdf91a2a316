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

constexpr const char* kDrive = "Canvas/AmbulanceController/ForwardBtn";
constexpr const char* kCap = "Canvas/Lane/TruckCar/TankCap";
constexpr const char* kPumpTap = "Canvas/Scenery/PetrolBg/Pump/PumpTap";
constexpr const char* kNozzleHand = "Canvas/Hands/NozzleHand";
constexpr const char* kCan = "Canvas/FuelCan";
constexpr const char* kNext = "Canvas/NextBtn";

bool NextIn(rr::Player& p) {
  rr::GameObject* o = p.Find(kNext);
  return o && o->anchoredPosition().x <= 860;
}
// How far the refuelling has got: 0 driving, 1 the tank cap, 2 the pump, 3
// the nozzle, 4 the fuel can, 5 the next button (or not yet: -1).
int Stage(rr::Player& p) {
  if (NextIn(p)) return 5;
  if (Shown(p, kCan)) return 4;
  if (Shown(p, kNozzleHand)) return 3;
  if (ButtonOn(p, kPumpTap)) return 2;
  if (ButtonOn(p, kCap)) return 1;
  if (Shown(p, kDrive)) return 0;
  return -1;
}

// Park, open the tank, tap the pump, put the nozzle in, three taps on the can,
// next; going on from whichever step the station has reached.
rr::Routine PlayPetrolPump(rr::Player& p) {
  co_await rr::WaitUntil([&p] { return Stage(p) >= 0; });
  if (Stage(p) == 0) {
    co_await rr::Wait(0.5f);
    while (Shown(p, kDrive)) co_await p.Hold(kDrive, 0.4f);
  }
  co_await rr::WaitUntil([&p] { return Stage(p) >= 1; });
  if (Stage(p) == 1) {
    co_await rr::Wait(3.2f);  // let the ambulance roll into its bay
    co_await p.Tap(kCap);
  }
  co_await rr::WaitUntil([&p] { return Stage(p) >= 2; });
  if (Stage(p) == 2) {
    co_await rr::Wait(0.5f);
    co_await p.Tap(kPumpTap);
  }
  co_await rr::WaitUntil([&p] { return Stage(p) >= 3; });
  if (Stage(p) == 3) {
    co_await rr::Wait(0.5f);
    co_await p.DragTo("Canvas/Scenery/PetrolBg/BackBar/PetrolNozzle", "Canvas/Lane/TruckCar/TankHole", 1.0f);
  }
  co_await rr::WaitUntil([&p] { return Stage(p) >= 4; });
  for (int i = 0; i < 3 && Stage(p) == 4; ++i) {
    co_await rr::Wait(1.2f);
    co_await p.Tap(kCan);
  }
  co_await rr::WaitUntil([&p] { return NextIn(p); });
  co_await rr::Wait(0.5f);
  co_await p.Tap(kNext);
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
