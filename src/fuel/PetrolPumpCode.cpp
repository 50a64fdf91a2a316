#include "fuel/PetrolPumpCode.h"

#include <string>

#include "ads/AdsManager.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "shell/GameManager.h"
#include "shell/LoadingMenuScene.h"
#include "shell/SoundManager.h"
#include "draggable/GrageToolDrag.h"

namespace game {

using namespace rr;

namespace {

void Show(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

void ButtonOn(GameObject* o, bool on) {
  if (!o) return;
  if (auto* b = o->Get<Button>()) b->setEnabled(on);
}

void Loop(AudioClip SoundManager::*clip) {
  if (SoundManager* s = SoundManager::instance) s->PlayLoop(s->*clip);
}

void StopLoop() {
  if (SoundManager* s = SoundManager::instance) s->StopLoop();
}

void Play(ParticleSystem* p) {
  if (p) p->Play();
}

// A canvas of the object's own (added when it has none) that sorts it above the scene.
void SortOnTop(GameObject* o, int order) {
  auto* c = o->Get<Canvas>();
  if (!c) c = o->Add<Canvas>();
  c->overrideSorting = true;
  c->sortingOrder = order;
  c->sortingLayer = "Drag";
}

}  // namespace

void PetrolPumpCode::Describe(Fields& f) {
  f.ref("TruckCar", TruckCar);
  f.ref("Tire1", Tire1);
  f.ref("Tire2", Tire2);
  f.ref("PetrolOpner", PetrolOpner);
  f.ref("Opener1", Opener1);
  f.ref("PetrolNozzle", PetrolNozzle);
  f.ref("BlueBag", BlueBag);
  f.ref("BackBar", BackBar);
  f.ref("FrontBar", FrontBar);
  f.ref("FuelParticle1", FuelParticle1);
  f.ref("BG1", BG1);
  f.ref("Settingpanel", Settingpanel);
  f.ref("NextBtn", NextBtn);
  f.ref("AmbulanceController", AmbulanceController);
  f.ref("PetrolBg", PetrolBg);
  f.ref("PipeButtonObj", PipeButtonObj);
  f.ref("AmbulanceParticle", AmbulanceParticle);
  f.ref("HandIndications", HandIndications);
  f.ref("particleSystem", particleSystem);
  f.ref("particleSystemTransform", particleSystemTransform);
  f.ref("TaskParticle", TaskParticle);
  f.ref("LevelParticle", LevelParticle);
  f.op("Truck_Come_Method", [this] { Truck_Come_Method(); });
  f.op("Fuel_WorkingMethod", [this] { Fuel_WorkingMethod(); });
  f.op("PetrolTankOpner_Method", [this] { PetrolTankOpner_Method(); });
  f.op("FuelPump_TabMethod", [this] { FuelPump_TabMethod(); });
  f.op("ApplyCanvas", [this] { ApplyCanvas(); });
  f.op("BlueBae_Method", [this] { BlueBae_Method(); });
  f.op("Hand_IndicationMethod", [this] { Hand_IndicationMethod(); });
  f.op("LevelFunction", [this] { LevelFunction(); });
  f.op("SettingPopUpOn", [this] { SettingPopUpOn(); });
}

void PetrolPumpCode::Start() {
  if (AdsManager* ads = Ads()) {
    ads->Show_BannerAd1();
    ads->Show_BannerAd2();
  }
  instance = this;
  PlayEffect(&SoundManager::FireFighterCarStartSound);
  Truck_Come_Method();
}

void PetrolPumpCode::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// ------------------------------------------------------------ small pieces

void PetrolPumpCode::ShowHand(size_t i, bool on) {
  if (i < HandIndications.size()) Show(HandIndications[i], on);
}

void PetrolPumpCode::TiresForward() {
  for (auto [tire, id] : {std::pair{Tire1, "TireForward1"}, std::pair{Tire2, "TireForward2"}})
    if (tire)
      if (auto* p = tire->Get<TweenPresets>()) p->Restart(id);
}

void PetrolPumpCode::TiresPause() {
  for (GameObject* tire : {Tire1, Tire2})
    if (tire)
      if (auto* p = tire->Get<TweenPresets>()) p->PauseAll();
}

// ------------------------------------------------------------ the drive in

void PetrolPumpCode::Truck_Come_Method() {
  TiresForward();
  if (!PetrolBg) return;
  // The road scrolls by (whole pixels at a time: the renderer slides one
  // picture of it), then the ambulance rolls up to the forecourt and the
  // child takes the wheel.
  MoveLocal(PetrolBg, {720, 0, 0}, 5).SetEase(EaseType::Linear).SetWholePixels().OnComplete([this] {
    if (!TruckCar) return;
    MoveLocal(TruckCar, {-250, 110, 0}, 2).SetEase(EaseType::Linear).OnComplete([this] {
      TiresPause();
      Show(AmbulanceController, true);
      PlayEffect(&SoundManager::FireFighterCarEndSound);
      Loop(&SoundManager::FireFighterCarHornSound);
    });
  });
}

// Parked: the ambulance rolls into its bay and the tank cap waits for a tap.
void PetrolPumpCode::Fuel_WorkingMethod() {
  StopLoop();
  PlayEffect(&SoundManager::FireFighterCarEndSound);
  Show(AmbulanceController, false);
  ShowHand(0, true);
  ButtonOn(PetrolOpner, true);
  if (!TruckCar) return;
  MoveLocal(TruckCar, {128, 110, 0}, 3).SetEase(EaseType::Linear).OnComplete([this] {
    TiresPause();
    Show(AmbulanceParticle, false);
  });
}

void PetrolPumpCode::PetrolTankOpner_Method() {
  PlayEffect(&SoundManager::ClickSound);
  ShowHand(0, false);
  ShowHand(1, true);
  Show(PetrolOpner, false);
  ButtonOn(PipeButtonObj, true);
}

// The pump tap: the nozzle swings out of its hook towards the ambulance.
void PetrolPumpCode::FuelPump_TabMethod() {
  PlayEffect(&SoundManager::ClickSound);
  ShowHand(1, false);
  ButtonOn(PipeButtonObj, false);
  if (!PetrolNozzle) return;
  MoveAnchored(PetrolNozzle, {1385, -229}, 1).SetEase(EaseType::Linear).OnComplete([this] {
    // The nozzle can be picked up once it has swung out: a finger on it
    // while it swings would stop the swing, and the tank would never open.
    if (auto* drag = PetrolNozzle->Get<GrageToolDrag>()) drag->setEnabled(true);
    ShowHand(2, true);
    if (Opener1)
      if (auto* t = Opener1->Get<BoxTrigger>()) t->setEnabled(true);
  });
}

// The nozzle sits in the tank: it draws over the ambulance and the gauge comes in.
void PetrolPumpCode::ApplyCanvas() {
  if (!PetrolNozzle) return;
  SortOnTop(PetrolNozzle, 20);
  if (!BackBar) return;
  MoveAnchored(BackBar, {120, -420}, 1).SetEase(EaseType::Linear).OnComplete([this] {
    Show(BlueBag, true);
    ShowHand(2, false);
    ShowHand(3, true);
  });
}

// ------------------------------------------------------------ refuelling

void PetrolPumpCode::BagPumps() {
  if (!BlueBag) return;
  if (auto* a = BlueBag->Get<Animator>()) {
    a->setEnabled(true);
    a->speed = 1;
  }
}

// The bar fills in three taps: a third, three quarters, full.
void PetrolPumpCode::BlueBae_Method() {
  static constexpr float kLevels[] = {0.35f, 0.75f, 1.f};
  ShowHand(3, false);
  PlayEffect(&SoundManager::pipeSound);
  Loop(&SoundManager::PetrolWaterRefuelSound);
  if (Counter1 < 0 || Counter1 >= 3) return;  // full: nothing more
  if (Counter1 == 0) Play(FuelParticle1);
  BagPumps();
  if (!FrontBar) return;
  Tween& fill = FillTo(FrontBar, kLevels[Counter1], 1).SetEase(EaseType::Linear);
  if (Counter1 == 2)
    fill.OnComplete([this] {
      StopLoop();
      if (FuelParticle1) FuelParticle1->Stop();
      StartRoutine(Delay1());
    });
  ++Counter1;
}

// Full: the nozzle goes back on its hook while the gauge slides away.
Routine PetrolPumpCode::Delay1() {
  co_await Wait(2);
  Show(BlueBag, false);
  if (PetrolNozzle) MoveLocal(PetrolNozzle, {3088, 62, 0}, 1).SetEase(EaseType::Linear);
  if (!BackBar) co_return;
  MoveLocal(BackBar, {-2650, 200, 0}, 1).SetEase(EaseType::Linear).OnComplete([this] {
    if (FrontBar) FillTo(FrontBar, 0, 1).SetEase(EaseType::Linear);
    // The cap closes the tank again; the tank is full, so it stays shut.
    Show(PetrolOpner, true);
    ButtonOn(PetrolOpner, false);
    Counter1 = 0;
    StartRoutine(Delay2());
  });
}

// Well done, then off to the accident.
Routine PetrolPumpCode::Delay2() {
  Play(TaskParticle);
  PlayEffect(&SoundManager::CorrectThingHappenSound);
  Loop(&SoundManager::FireFighterCarHornSound);
  co_await Wait(2);
  if (!BackBar) co_return;
  // The gauge is already there: a one second pause.
  MoveLocal(BackBar, {-2650, 200, 0}, 1).SetEase(EaseType::Linear).OnComplete([this] {
    Show(AmbulanceParticle, true);
    TiresForward();
    if (!TruckCar) return;
    SortOnTop(TruckCar, 50);
    MoveLocal(TruckCar, {2250, 110, 0}, 4).SetEase(EaseType::Linear).OnComplete([this] {
      Play(LevelParticle);
      PlayEffect(&SoundManager::LevelCompleteSound2);
      if (SoundManager* s = SoundManager::instance) {
        s->StopLoop();
        s->StopOtherLoop2();
        s->StopOtherLoop1();
      }
      if (NextBtn) MoveAnchored(NextBtn, {859, -402}, 0.5f).SetEase(EaseType::Linear);
    });
  });
}

// ------------------------------------------------------------ buttons

void PetrolPumpCode::LevelFunction() {
  PlayEffect(&SoundManager::ClickSound);
  StartRoutine(wait1());
}

Routine PetrolPumpCode::wait1() {
  co_await Wait(0.5f);
  LoadingMenuScene::HandOff("Level" + std::to_string(GameManager::Instance().SelectedLevel));
}

void PetrolPumpCode::Hand_IndicationMethod() {
  for (GameObject* h : HandIndications) Show(h, false);
}

void PetrolPumpCode::SettingPopUpOn() {
  PlayEffect(&SoundManager::buttonClick);
  if (AdsManager* ads = Ads()) {
    ads->Show_BannerAd_Medium(AdPosition::BottomLeft);
    ads->Hide_BannerAd1();
  }
  Show(Settingpanel, true);
}

}  // namespace game
