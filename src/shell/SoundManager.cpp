#include "shell/SoundManager.h"

#include "engine/app.h"
#include "engine/store.h"

namespace game {

using namespace rr;

void SoundManager::Describe(Fields& f) {
  f.ref("effectSource", effectSource);
  f.ref("loopSource", loopSource);
  f.ref("OtherloopSource1", OtherloopSource1);
  f.ref("OtherloopSource2", OtherloopSource2);
  f.ref("buttonClick", buttonClick);
  f.ref("PlayButtonSound", PlayButtonSound);
  f.ref("ClickSound", ClickSound);
  f.ref("PopUpCloseSound", PopUpCloseSound);
  f.ref("ParticleSound1", ParticleSound1);
  f.ref("ParticleSound2", ParticleSound2);
  f.ref("ParticleSound3", ParticleSound3);
  f.ref("DragItemToAssembleSound", DragItemToAssembleSound);
  f.ref("WoohSound", WoohSound);
  f.ref("LevelCompleteSound1", LevelCompleteSound1);
  f.ref("LevelCompleteSound2", LevelCompleteSound2);
  f.ref("ItemPickSound", ItemPickSound);
  f.ref("BlowerSound", BlowerSound);
  f.ref("DryerSound", DryerSound);
  f.ref("WaterShowerSound", WaterShowerSound);
  f.ref("Soap", Soap);
  f.ref("PolishRemoverSound", PolishRemoverSound);
  f.ref("SparePatsPlaceSounds", SparePatsPlaceSounds);
  f.ref("CorrectThingHappenSound", CorrectThingHappenSound);
  f.ref("CoolSound", CoolSound);
  f.ref("So_GoodSound", So_GoodSound);
  f.ref("YouDidItSound", YouDidItSound);
  f.ref("EvenComplete1", EvenComplete1);
  f.ref("EvenComplete2", EvenComplete2);
  f.ref("EvenComplete3", EvenComplete3);
  f.ref("CheckUpItemSelectSound", CheckUpItemSelectSound);
  f.ref("OxygenSound", OxygenSound);
  f.ref("BPMachineSound", BPMachineSound);
  f.ref("ShirtCuttingSound", ShirtCuttingSound);
  f.ref("ScissorSound", ScissorSound);
  f.ref("WaterDrop", WaterDrop);
  f.ref("XraySound", XraySound);
  f.ref("LaserPickUp", LaserPickUp);
  f.ref("LaserWorking", LaserWorking);
  f.ref("FireFighterCarHornSound", FireFighterCarHornSound);
  f.ref("FireFighterCarStartSound", FireFighterCarStartSound);
  f.ref("FireFighterCarEndSound", FireFighterCarEndSound);
  f.ref("pipeSound", pipeSound);
  f.ref("PetrolWaterRefuelSound", PetrolWaterRefuelSound);
  f.ref("Call911", Call911);
  f.ref("NumberDialSound", NumberDialSound);
  f.ref("Sound911Emergency", Sound911Emergency);
  f.ref("OtherButton", OtherButton);
  f.ref("MotorBikeSound", MotorBikeSound);
  f.ref("OilSound", OilSound);
  f.ref("BoyCrySound", BoyCrySound);
  f.ref("CarMovingSound", CarMovingSound);
  f.ref("GirlWalkSound", GirlWalkSound);
  f.ref("AmbulanceSkitSound", AmbulanceSkitSound);
  f.ref("handHitFryPan", handHitFryPan);
  f.ref("CarExplosionSound", CarExplosionSound);
  f.ref("CarHornSound", CarHornSound);
  f.ref("CarBreakSound", CarBreakSound);
  f.ref("CharacterInjurySound", CharacterInjurySound);
  f.ref("VegetableCutSound", VegetableCutSound);
  f.ref("PlaneCrashSound1", PlaneCrashSound1);
  f.ref("FireSound", FireSound);
  f.ref("LetsPlay", LetsPlay);
  f.ref("PopUpShowSound", PopUpShowSound);
  f.ref("ChoseFavoriteCharacterSound", ChoseFavoriteCharacterSound);
  f.ref("WaterCoinsSound", WaterCoinsSound);
  f.ref("FireFighterWaterSound", FireFighterWaterSound);
  f.ref("FireFightertruckIdealSound", FireFightertruckIdealSound);
  f.ref("HelicopterFlyingSound", HelicopterFlyingSound);
  f.ref("WaterJumpSound", WaterJumpSound);
  f.ref("LadderUpSound", LadderUpSound);
  f.ref("LadderDownSound", LadderDownSound);
  f.ref("CharacterLetsGoSound", CharacterLetsGoSound);
  f.ref("LevelSelectionSound", LevelSelectionSound);
  f.ref("OpenDoorSound", OpenDoorSound);
  f.ref("PlaneMovingSound", PlaneMovingSound);
  f.ref("TapAtPumpSound", TapAtPumpSound);
  f.ref("TapAtValveSound", TapAtValveSound);
  f.ref("TruckSound", TruckSound);
  f.ref("WaterSpillSound", WaterSpillSound);
  f.ref("WaterSaprayOut", WaterSaprayOut);
  f.ref("WaterPipeSound", WaterPipeSound);
  f.ref("GirlSlipSound", GirlSlipSound);
  f.ref("ThermometerSound", ThermometerSound);
  f.ref("BonesStapleSound", BonesStapleSound);
  f.ref("arrayOfCheerUps", arrayOfCheerUps);
  f.op("PlayCherUp", [this] { PlayCherUp(); });
}

void SoundManager::Awake() {
  instance = this;
  // The stored "Volume" holds from the scene's first sound on, also before
  // the settings popup's start step (which sets the same again) and in a
  // scene without the popup.
  if (Settings::GetInt("Volume") == 1) SetAllVolumes(0.f);
}

void SoundManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void SoundManager::PlayEffect(const AudioClip& clip) {
  if (effectSource && clip.valid()) effectSource->PlayOneShot(clip);
}

namespace {
void LoopOn(AudioSource* src, const AudioClip& clip) {
  if (!src) return;
  if (src->clip == clip && src->isPlaying()) return;  // already sounding: keep it going
  bool changed = !(src->clip == clip);
  src->clip = clip;
  src->loop = true;
  if (!src->isPlaying() || changed) src->Play();
}
void LoopOff(AudioSource* src) {
  if (!src) return;
  src->Stop();
  src->clip = AudioClip{};
}
}  // namespace

void SoundManager::PlayLoop(const AudioClip& clip) { LoopOn(loopSource, clip); }
void SoundManager::StopLoop() { LoopOff(loopSource); }
void SoundManager::PlayOtherLoop1(const AudioClip& clip) { LoopOn(OtherloopSource1, clip); }
void SoundManager::StopOtherLoop1() { LoopOff(OtherloopSource1); }
void SoundManager::PlayOtherLoop2(const AudioClip& clip) { LoopOn(OtherloopSource2, clip); }
void SoundManager::StopOtherLoop2() { LoopOff(OtherloopSource2); }

void SoundManager::PlayCherUp() {
  if (arrayOfCheerUps.empty()) {
    App::Log("SoundManager: arrayOfCheerUps is empty");
    return;
  }
  PlayEffect(arrayOfCheerUps[size_t(App::RandomRange(0, int(arrayOfCheerUps.size())))]);
  PlayEffect(CoolSound);
}

void SoundManager::SetAllVolumes(float v) {
  for (AudioSource* s : {effectSource, loopSource, OtherloopSource1, OtherloopSource2})
    if (s) s->setVolume(v);
}

}  // namespace game
