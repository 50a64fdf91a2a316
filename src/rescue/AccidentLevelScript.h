// The rescue scenes "Level1" to "Level5": one script, told once here, with
// the per-level differences in RescueLevels. The cut scene shows the
// accident and starts Delay1: the screen fades to a phone; the child taps
// it, dials the four highlighted numbers in order and the call goes out;
// the screen fades to the ambulance. In levels 1, 4 and 5 the child drives
// the ambulance to the injured person (ObjectMovement) and drags them onto
// the stretcher; in levels 2 and 3 the stretcher goes in by itself. The
// ambulance drives off, the next button slides in and takes the child to
// the level's clinic.
//
// The relay hooks (AnimControllerScript), the rescue contact rules
// (RescueRules.cpp) and the draggable tool reach the controller of the
// loaded scene through AccidentLevelScript::Of(level) or the level type's
// Instance.
#pragma once
#include <cstdint>
#include <vector>

#include "draggable/HandIndication.h"
#include "engine/behaviour.h"
#include "engine/components.h"
#include "rescue/RescueLevels.h"

namespace game {

class CarMovementScript;

class AccidentLevelScript : public rr::Behaviour, public HandIndicationController {
 public:
  explicit AccidentLevelScript(int level) : data(*RescueLevelOf(level)) {}
  const RescueLevel& data;

  // The rescue controller of level n's loaded scene (nullptr when none).
  static AccidentLevelScript* Of(int level);

  // ---- Scene fields of every level.
  int32_t Count = 0;  // dial buttons pressed
  rr::GameObject* Part1 = nullptr;
  rr::GameObject* Part2 = nullptr;
  rr::GameObject* FadeObj = nullptr;
  rr::GameObject* MobilePhone1 = nullptr;
  rr::GameObject* MobilePhone2 = nullptr;
  std::vector<rr::GameObject*> DialObj;
  std::vector<rr::Button*> AllDialBtns;
  std::vector<rr::Color> ButtonColors;
  rr::GameObject* AmbulanceObj = nullptr;
  rr::GameObject* AmbulanceParticle = nullptr;
  rr::GameObject* AmbulanceStretcher = nullptr;
  rr::GameObject* NextBtn = nullptr;
  rr::GameObject* Settingpanel = nullptr;
  std::vector<rr::GameObject*> HandIndications;
  rr::ParticleSystem* TaskParticle = nullptr;
  rr::ParticleSystem* LevelParticle = nullptr;
  // ---- Driven pick-up (levels 1, 4, 5).
  CarMovementScript* _carMovementScript = nullptr;
  rr::GameObject* LevelObj = nullptr;
  rr::GameObject* Car = nullptr;
  rr::GameObject* ControllerOFAmbulanceObj = nullptr;
  rr::GameObject* AccidentCharacter = nullptr;
  rr::ParticleSystem* particleSystem = nullptr;
  rr::GameObject* particleSystemTransform = nullptr;
  // ---- Automatic pick-up (levels 2, 3).
  rr::GameObject* Tire1 = nullptr;
  rr::GameObject* Tire2 = nullptr;
  std::vector<rr::GameObject*> AllBirdsObj;

  void Describe(rr::Fields& f) override;
  void Start() override;

  // ---- The script.
  void MobilePhone1_Method();
  void DialNummberMethod(rr::GameObject* obj);
  void Ambulance_CallMethod();
  rr::Routine Delay1();
  rr::Routine Delay2();
  rr::Routine Delay3();
  rr::Routine Delay4();
  void CutSceneEnd();
  void Ambulance_Coming_To_RescueMethod();
  void Ambulance_PickMethod();
  void Ambulance_GoingHospitalMethod();
  void Hand_IndicationMethod() override;
  void LevelFunction();
  rr::Routine wait1();
  void SettingPopUpOn();
  // The cut scene is over: on to the phone (the level's own operation calls it).
  void StartDelay1() { StartRoutine(Delay1()); }

 protected:
  // The level's own fields and operations (after the shared ones).
  virtual void DescribeLevel(rr::Fields&) {}
  virtual void BikeAlsoGoes() {}
  virtual rr::GameObject* ThirdPart() const { return nullptr; }
  void ShowHand(size_t i, bool on);
  void AskForInterstitial();
  void TyresForward();
  void TyresPause();
  void StretcherIn();
  void DriveAwayStep(Departure step);
};

// The five levels: the shared script plus each level's own few operations.
template <class Self, int N>
class RescueLevelScript : public AccidentLevelScript {
 public:
  static inline Self* Instance = nullptr;
  RescueLevelScript() : AccidentLevelScript(N) {}
  void Start() override {
    Instance = static_cast<Self*>(this);
    AccidentLevelScript::Start();
  }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

class AccidentLevel1Script : public RescueLevelScript<AccidentLevel1Script, 1> {
 public:
  rr::GameObject* Bike = nullptr;
  void Bike_Accident_Method() { StartDelay1(); }

 protected:
  void DescribeLevel(rr::Fields& f) override;
  void BikeAlsoGoes() override;
};

class AccidentLevel2Script : public RescueLevelScript<AccidentLevel2Script, 2> {
 public:
  rr::ParticleSystem* OilParticle = nullptr;
  rr::ParticleSystem* BloodParticle = nullptr;
  void Knife_Accident_Method() { StartDelay1(); }

 protected:
  void DescribeLevel(rr::Fields& f) override;
};

class AccidentLevel3Script : public RescueLevelScript<AccidentLevel3Script, 3> {
 public:
  int32_t CountKeeper = 0;  // goalkeeper hits, then the injury's once-only guard
  rr::GameObject* FootBall = nullptr;
  rr::GameObject* FootBall2 = nullptr;
  rr::Image* WoundLayer1 = nullptr;
  rr::Image* WoundLayer2 = nullptr;
  rr::Image* WoundLayer3 = nullptr;
  rr::GameObject* Part3 = nullptr;
  rr::ParticleSystem* StarHitParticle = nullptr;

  void GeeperHitMethod();
  rr::Routine Delay0();
  void GoalKeeperAfterHitMethod();
  void Ground_Accident_Method() { StartDelay1(); }

 protected:
  void DescribeLevel(rr::Fields& f) override;
  rr::GameObject* ThirdPart() const override { return Part3; }
};

class AccidentLevel4Script : public RescueLevelScript<AccidentLevel4Script, 4> {
 public:
  void Car_Accident_Method() { StartDelay1(); }

 protected:
  void DescribeLevel(rr::Fields& f) override;
};

class AccidentLevel5Script : public RescueLevelScript<AccidentLevel5Script, 5> {
 public:
  rr::GameObject* GirlCharacter2 = nullptr;  // the girl after the fall
  void Girl_SlipAnim_Method() { StartDelay1(); }

 protected:
  void DescribeLevel(rr::Fields& f) override;
};

// The five controller types, the rescue contact rules and the play script.
void RegisterRescueLevels();

}  // namespace game
