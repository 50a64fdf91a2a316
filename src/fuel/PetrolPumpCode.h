// The fuel station: the ambulance drives in, the child parks it at the pump,
// opens the tank cap, taps the pump so the nozzle swings out, carries the
// nozzle into the tank and taps the fuel can three times while the gauge
// fills. Then the nozzle goes back on its hook, the ambulance drives off and
// the next button slides in towards the accident of the chosen level.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/behaviour.h"
#include "engine/components.h"
#include "draggable/HandIndication.h"

namespace game {

class PetrolPumpCode : public rr::Behaviour, public HandIndicationController {
 public:
  // The fuel station of the loaded scene (the contact rules and the nozzle reach it here).
  static inline PetrolPumpCode* instance = nullptr;

  rr::GameObject* TruckCar = nullptr;
  rr::GameObject* Tire1 = nullptr;
  rr::GameObject* Tire2 = nullptr;
  rr::GameObject* PetrolOpner = nullptr;   // tank cap (a button)
  rr::GameObject* Opener1 = nullptr;       // tank opening (trigger + drop marker)
  rr::GameObject* PetrolNozzle = nullptr;  // carries the draggable tool
  rr::GameObject* BlueBag = nullptr;       // the fuel can (animator + button)
  rr::GameObject* BackBar = nullptr;       // the gauge
  rr::Image* FrontBar = nullptr;           // the gauge's fill, 0..1
  int32_t Counter1 = 0;                    // fuel taps done
  rr::ParticleSystem* FuelParticle1 = nullptr;
  rr::GameObject* BG1 = nullptr;
  rr::GameObject* Settingpanel = nullptr;
  rr::GameObject* NextBtn = nullptr;
  rr::GameObject* AmbulanceController = nullptr;  // the drive control
  rr::GameObject* PetrolBg = nullptr;             // scenery that scrolls by on the way in
  rr::GameObject* PipeButtonObj = nullptr;        // the pump tap (a button)
  rr::GameObject* AmbulanceParticle = nullptr;    // exhaust
  std::vector<rr::GameObject*> HandIndications;   // cap, pump tap, nozzle, fuel can
  rr::ParticleSystem* particleSystem = nullptr;   // the contact burst
  rr::GameObject* particleSystemTransform = nullptr;
  rr::ParticleSystem* TaskParticle = nullptr;
  rr::ParticleSystem* LevelParticle = nullptr;

  void Describe(rr::Fields& f) override;
  void Start() override;
  void OnDestroy() override;

  void Truck_Come_Method();
  void Fuel_WorkingMethod();
  void PetrolTankOpner_Method();
  void FuelPump_TabMethod();
  void ApplyCanvas();
  void BlueBae_Method();
  void Hand_IndicationMethod() override;
  void LevelFunction();
  void SettingPopUpOn();

  rr::Routine Delay1();
  rr::Routine Delay2();
  rr::Routine wait1();

 private:
  void ShowHand(size_t i, bool on);
  void TiresForward();
  void TiresPause();
  void BagPumps();
};

}  // namespace game
