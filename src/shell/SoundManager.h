// The sound service of a scene: one effect channel (one-shots overlap), a
// loop channel and two more loop channels, and every clip of the game.
// SoundManager::instance names the current scene's service.
#pragma once
#include <vector>

#include "engine/behaviour.h"
#include "engine/components.h"

namespace game {

class SoundManager : public rr::Behaviour {
 public:
  static inline SoundManager* instance = nullptr;

  void Describe(rr::Fields& f) override;
  void Awake() override;
  void OnDestroy() override;

  void PlayEffect(const rr::AudioClip& clip);
  void PlayLoop(const rr::AudioClip& clip);
  void StopLoop();
  void PlayOtherLoop1(const rr::AudioClip& clip);
  void StopOtherLoop1();
  void PlayOtherLoop2(const rr::AudioClip& clip);
  void StopOtherLoop2();
  // One random cheer, then "Cool!".
  void PlayCherUp();
  // The same volume on all four channels.
  void SetAllVolumes(float v);

  rr::AudioSource* effectSource = nullptr;
  rr::AudioSource* loopSource = nullptr;
  rr::AudioSource* OtherloopSource1 = nullptr;
  rr::AudioSource* OtherloopSource2 = nullptr;

  rr::AudioClip buttonClick;
  rr::AudioClip PlayButtonSound;
  rr::AudioClip ClickSound;
  rr::AudioClip PopUpCloseSound;
  rr::AudioClip ParticleSound1;
  rr::AudioClip ParticleSound2;
  rr::AudioClip ParticleSound3;
  rr::AudioClip DragItemToAssembleSound;
  rr::AudioClip WoohSound;
  rr::AudioClip LevelCompleteSound1;
  rr::AudioClip LevelCompleteSound2;
  rr::AudioClip ItemPickSound;
  rr::AudioClip BlowerSound;
  rr::AudioClip DryerSound;
  rr::AudioClip WaterShowerSound;
  rr::AudioClip Soap;
  rr::AudioClip PolishRemoverSound;
  rr::AudioClip SparePatsPlaceSounds;
  rr::AudioClip CorrectThingHappenSound;
  rr::AudioClip CoolSound;
  rr::AudioClip So_GoodSound;
  rr::AudioClip YouDidItSound;
  rr::AudioClip EvenComplete1;
  rr::AudioClip EvenComplete2;
  rr::AudioClip EvenComplete3;
  rr::AudioClip CheckUpItemSelectSound;
  rr::AudioClip OxygenSound;
  rr::AudioClip BPMachineSound;
  rr::AudioClip ShirtCuttingSound;
  rr::AudioClip ScissorSound;
  rr::AudioClip WaterDrop;
  rr::AudioClip XraySound;
  rr::AudioClip LaserPickUp;
  rr::AudioClip LaserWorking;
  rr::AudioClip FireFighterCarHornSound;
  rr::AudioClip FireFighterCarStartSound;
  rr::AudioClip FireFighterCarEndSound;
  rr::AudioClip pipeSound;
  rr::AudioClip PetrolWaterRefuelSound;
  rr::AudioClip Call911;
  rr::AudioClip NumberDialSound;
  rr::AudioClip Sound911Emergency;
  rr::AudioClip OtherButton;
  rr::AudioClip MotorBikeSound;
  rr::AudioClip OilSound;
  rr::AudioClip BoyCrySound;
  rr::AudioClip CarMovingSound;
  rr::AudioClip GirlWalkSound;
  rr::AudioClip AmbulanceSkitSound;
  rr::AudioClip handHitFryPan;
  rr::AudioClip CarExplosionSound;
  rr::AudioClip CarHornSound;
  rr::AudioClip CarBreakSound;
  rr::AudioClip CharacterInjurySound;
  rr::AudioClip VegetableCutSound;
  rr::AudioClip PlaneCrashSound1;
  rr::AudioClip FireSound;
  rr::AudioClip LetsPlay;
  rr::AudioClip PopUpShowSound;
  rr::AudioClip ChoseFavoriteCharacterSound;
  rr::AudioClip WaterCoinsSound;
  rr::AudioClip FireFighterWaterSound;
  rr::AudioClip FireFightertruckIdealSound;
  rr::AudioClip HelicopterFlyingSound;
  rr::AudioClip WaterJumpSound;
  rr::AudioClip LadderUpSound;
  rr::AudioClip LadderDownSound;
  rr::AudioClip CharacterLetsGoSound;
  rr::AudioClip LevelSelectionSound;
  rr::AudioClip OpenDoorSound;
  rr::AudioClip PlaneMovingSound;
  rr::AudioClip TapAtPumpSound;
  rr::AudioClip TapAtValveSound;
  rr::AudioClip TruckSound;
  rr::AudioClip WaterSpillSound;
  rr::AudioClip WaterSaprayOut;
  rr::AudioClip WaterPipeSound;
  rr::AudioClip GirlSlipSound;
  rr::AudioClip ThermometerSound;
  rr::AudioClip BonesStapleSound;
  std::vector<rr::AudioClip> arrayOfCheerUps;
};

// Play an effect through the current scene's sound service, if there is one.
inline void PlayEffect(const rr::AudioClip SoundManager::*clip) {
  if (SoundManager::instance) SoundManager::instance->PlayEffect(SoundManager::instance->*clip);
}

}  // namespace game
