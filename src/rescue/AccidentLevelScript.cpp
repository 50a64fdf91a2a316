/*
 * Plays a level's rescue scene from the accident to the clinic: the phone appears, the player
 * dials, the ambulance comes, picks up the patient and drives off, and the next scene is loaded.
 * Coroutines handle the timed waits, and tween completion callbacks start whatever must follow a
 * movement. The level's data picks between two forms, one where the player drives the ambulance
 * and one where the cut scene continues by itself, and switches sounds and ads on or off. Scene
 * events enter through the operations named in Describe, and Count carries the dialling progress
 * between presses.
 */
#include "rescue/AccidentLevelScript.h"

#include <string>

#include "ads/AdsManager.h"
#include "draggable/GrageToolDrag.h"
#include "engine/app.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "rescue/ObjectMovement.h"
#include "shell/LoadingMenuScene.h"
#include "shell/SoundManager.h"
#include "shell/SoundSetting.h"

namespace game {

using namespace rr;

namespace {

// Like the helpers below, this accepts null, so a scene that lacks an object skips that effect and
// the sequence carries on.
void Show(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

void Play(ParticleSystem* p) {
  if (p) p->Play();
}

// The clip is a pointer to a SoundManager member, looked up on the live instance at the time of
// the call; with no instance nothing plays.
void Loop(RescueClip clip) {
  if (SoundManager* s = SoundManager::instance) s->PlayLoop(s->*clip);
}

void StopLoop() {
  if (SoundManager* s = SoundManager::instance) s->StopLoop();
}

void Restart(GameObject* o, const char* preset) {
  if (!o) return;
  if (auto* p = o->Get<TweenPresets>()) p->Restart(preset);
}

void Paint(Button* b, const Color& c) {
  if (!b) return;
  if (auto* img = b->gameObject()->Get<Image>()) img->color = c;
}

void Enable(Button* b, bool on) {
  if (b) b->setEnabled(on);
}

// Returns the tween so that callers can chain OnComplete, which is how one movement is made to
// wait for another.
Tween& Move(GameObject* o, Vec3 to, float s) { return MoveLocal(o, to, s).SetEase(EaseType::Linear); }

}  // namespace

// The level's data must be set before this runs, since data.driven decides which fields and
// operations exist. Pointers that belong to the other form are not bound here, and the code that
// uses them tests for null.
void AccidentLevelScript::Describe(Fields& f) {
  f.value("Count", Count);
  f.ref("Part1", Part1);
  f.ref("Part2", Part2);
  f.ref("FadeObj", FadeObj);
  f.ref("MobilePhone1", MobilePhone1);
  f.ref("MobilePhone2", MobilePhone2);
  f.ref("DialObj", DialObj);
  f.ref("AllDialBtns", AllDialBtns);
  f.ref("AmbulanceObj", AmbulanceObj);
  f.ref("AmbulanceParticle", AmbulanceParticle);
  f.ref("AmbulanceStretcher", AmbulanceStretcher);
  f.ref("NextBtn", NextBtn);
  f.ref("Settingpanel", Settingpanel);
  f.ref("HandIndications", HandIndications);
  f.ref("TaskParticle", TaskParticle);
  f.ref("LevelParticle", LevelParticle);
  if (data.driven) {
    f.ref("_carMovementScript", _carMovementScript);
    f.ref("LevelObj", LevelObj);
    f.ref("Car", Car);
    f.ref("ControllerOFAmbulanceObj", ControllerOFAmbulanceObj);
    f.ref("AccidentCharacter", AccidentCharacter);
    f.ref("particleSystem", particleSystem);
    f.ref("particleSystemTransform", particleSystemTransform);
  } else {
    f.ref("Tire1", Tire1);
    f.ref("Tire2", Tire2);
    f.ref("AllBirdsObj", AllBirdsObj);
  }
  f.value("ButtonColors", ButtonColors);
  DescribeLevel(f);

  f.op("MobilePhone1_Method", [this] { MobilePhone1_Method(); });
  DefineOp("DialNummberMethod", [this](const OpArg& a) {
    // The button passes its own object's path; without one, the button to press now.
    GameObject* obj = nullptr;
    if (!a.s.empty()) obj = World::Get().Find(a.s);
    else if (Count >= 0 && size_t(Count) < AllDialBtns.size() && AllDialBtns[Count])
      obj = AllDialBtns[Count]->gameObject();
    // The object can still be null here, for instance when Count lies outside the button list. The
    // dial step then skips disabling the pressed button.
    DialNummberMethod(obj);
  });
  f.op("Ambulance_CallMethod", [this] { Ambulance_CallMethod(); });
  f.op("Delay1", [this] { StartRoutine(Delay1()); });
  f.op("Delay2", [this] { StartRoutine(Delay2()); });
  f.op("Delay3", [this] { StartRoutine(Delay3()); });
  f.op("CutSceneEnd", [this] { CutSceneEnd(); });
  f.op("Ambulance_PickMethod", [this] { Ambulance_PickMethod(); });
  f.op("Ambulance_GoingHospitalMethod", [this] { Ambulance_GoingHospitalMethod(); });
  f.op("Hand_IndicationMethod", [this] { Hand_IndicationMethod(); });
  f.op("LevelFunction", [this] { LevelFunction(); });
  f.op("SettingPopUpOn", [this] { SettingPopUpOn(); });
  if (data.driven) f.op("Ambulance_Coming_To_RescueMethod", [this] { Ambulance_Coming_To_RescueMethod(); });
  else f.op("Delay4", [this] { StartRoutine(Delay4()); });
}

// The result is null for a level outside 1 to 5 and whenever that level's Instance is not set, so
// test it before use.
AccidentLevelScript* AccidentLevelScript::Of(int level) {
  switch (level) {
    case 1: return AccidentLevel1Script::Instance;
    case 2: return AccidentLevel2Script::Instance;
    case 3: return AccidentLevel3Script::Instance;
    case 4: return AccidentLevel4Script::Instance;
    case 5: return AccidentLevel5Script::Instance;
    default: return nullptr;
  }
}

void AccidentLevelScript::Start() {
  // A null member pointer means that the level has no opening loop.
  if (data.startLoop) Loop(data.startLoop);
}

// ------------------------------------------------------------ small pieces

void AccidentLevelScript::ShowHand(size_t i, bool on) {
  // An index past the end is ignored, so a scene may list fewer hands than the steps ask for.
  if (i < HandIndications.size()) Show(HandIndications[i], on);
}

void AccidentLevelScript::AskForInterstitial() {
  if (AdsManager* ads = Ads()) ads->Show_Ad_Inter(nullptr, false);
}

void AccidentLevelScript::TyresForward() {
  if (_carMovementScript) _carMovementScript->TireMovementForward();
}

void AccidentLevelScript::TyresPause() {
  if (_carMovementScript) _carMovementScript->TireMovementPause();
}

void AccidentLevelScript::Hand_IndicationMethod() {
  for (GameObject* h : HandIndications) Show(h, false);
}

void AccidentLevelScript::SettingPopUpOn() { OpenSettingsPopup(Settingpanel); }

// ------------------------------------------------------------ to the phone

Routine AccidentLevelScript::Delay1() {
  co_await Wait(data.firstWait);
  Restart(FadeObj, "FadeIn");
  co_await Wait(2);
  // The parts are swapped between the two fades, two seconds after FadeIn starts. The phone comes
  // one second after FadeOut starts, so with a firstWait of 1 it appears 4 seconds into the
  // routine.
  if (data.cutSceneEndInDelay1) CutSceneEnd();
  Restart(FadeObj, "FadeOut");
  co_await Wait(1);
  Show(MobilePhone1, true);
  ShowHand(0, true);
}

// There are three outcomes. ThirdPart replaces Part2 with the third part and hides the second
// phone; Halves replaces Part1 with Part2 and leaves that phone alone; any other value swaps the
// same two parts and hides the phone too.
void AccidentLevelScript::CutSceneEnd() {
  if (data.cutSceneEnd == CutSceneSwitch::ThirdPart) {
    PlayEffect(&SoundManager::OtherButton);
    Show(Part2, false);
    Show(ThirdPart(), true);
  } else {
    Show(Part1, false);
    Show(Part2, true);
  }
  if (data.cutSceneEnd != CutSceneSwitch::Halves) Show(MobilePhone2, false);
}

// ------------------------------------------------------------ the phone and the dialling

void AccidentLevelScript::MobilePhone1_Method() {
  if (data.phoneClick) PlayEffect(&SoundManager::OtherButton);
  Show(MobilePhone1, false);
  ShowHand(0, false);
  Show(MobilePhone2, true);
  ShowHand(1, true);
  // This only paints the first button and does not enable it, so the scene must supply it enabled.
  // DialNummberMethod enables the later ones.
  if (!AllDialBtns.empty() && !ButtonColors.empty()) Paint(AllDialBtns[0], ButtonColors[0]);
  PlayEffect(&SoundManager::Call911);
  if (data.interAfterPhone) AskForInterstitial();
}

// Only the next button is enabled, so the presses come in order: the
// display grows digit by digit (the second press shows two at once) and the
// fourth places the call.
void AccidentLevelScript::DialNummberMethod(GameObject* obj) {
  // These sizes cover every fixed index below: DialObj[3] on the second press, AllDialBtns[3] from
  // next(2), and both colours. Count is the only unchecked value, and the switch ignores it
  // outside 0 to 3.
  if (DialObj.size() < 4 || AllDialBtns.size() < 4 || ButtonColors.size() < 2) {
    App::Log("DialNummberMethod: the dial pad needs 4 DialObj, 4 AllDialBtns and 2 ButtonColors");
    return;
  }
  PlayEffect(&SoundManager::NumberDialSound);
  ShowHand(1, false);
  // The display is cleared before each of the first three presses and then redrawn; on the fourth
  // it keeps what the third press showed.
  if (Count < 3)
    for (GameObject* d : DialObj) Show(d, false);
  auto pressed = [obj] {
    if (obj)
      if (auto* b = obj->Get<Button>()) b->setEnabled(false);
  };
  // The pressed button turns to "done"; the count moves on, then the next
  // button is enabled and lit.
  auto next = [this](int now) {
    // For example, next(0) paints button 0 with colour 1, sets Count to 1, then enables button 1
    // and paints it with colour 0. It must not be called with 3, as there need be no fifth button.
    Paint(AllDialBtns[now], ButtonColors[1]);
    Count = now + 1;
    Enable(AllDialBtns[now + 1], true);
    Paint(AllDialBtns[now + 1], ButtonColors[0]);
  };
  switch (Count) {
    case 0:
      Show(DialObj[0], true);
      pressed();
      next(0);
      break;
    case 1:
      Show(DialObj[1], true);
      Show(DialObj[3], true);
      pressed();
      Show(obj, false);
      next(1);
      break;
    case 2:
      Show(DialObj[2], true);
      pressed();
      next(2);
      break;
    case 3:
      // Count stays at 3 after this press, so disabling the button is what keeps a second tap from
      // placing the call again.
      pressed();
      Ambulance_CallMethod();
      break;
    default: break;
  }
}

void AccidentLevelScript::Ambulance_CallMethod() {
  PlayEffect(&SoundManager::Sound911Emergency);
  StartRoutine(Delay2());
}

// ------------------------------------------------------------ the ambulance comes

Routine AccidentLevelScript::Delay2() {
  co_await Wait(1);
  if (data.driven) {
    Restart(FadeObj, "FadeIn");
    co_await Wait(2);
    // This only starts the ambulance's tweens, which go on by themselves. FadeOut follows two
    // seconds later, whether or not the ambulance has arrived.
    Ambulance_Coming_To_RescueMethod();
    co_await Wait(2);
    Restart(FadeObj, "FadeOut");
    if (data.interEndDelay2) AskForInterstitial();
    co_return;
  }
  if (data.stopLoopInDelay2) StopLoop();
  Restart(FadeObj, "FadeIn");
  co_await Wait(2);
  // The swap happens between the fades, as in Delay1. The pick-up then begins 7 seconds after the
  // call: waits of 1, 2, 2 and 2.
  CutSceneEnd();
  co_await Wait(2);
  Show(AmbulanceParticle, false);
  Restart(FadeObj, "FadeOut");
  co_await Wait(2);
  for (GameObject* b : AllBirdsObj) Show(b, true);
  Ambulance_PickMethod();
  // Ambulance_PickMethod has only started Delay4 by now, so the siren begins about a second before
  // the stretcher moves.
  if (data.sirenAfterPick) Loop(&SoundManager::FireFighterCarHornSound);
}

void AccidentLevelScript::Ambulance_Coming_To_RescueMethod() {
  if (!data.driven) return;
  Show(MobilePhone2, false);
  Show(Car, false);
  BikeAlsoGoes();
  if (data.sirenAtCall) Loop(&SoundManager::FireFighterCarHornSound);
  // The rest hangs on this object's slide: without LevelObj the ambulance is never shown and the
  // driving control never appears.
  if (!LevelObj) return;
  // Each stage starts in the completion callback of the one before, so changing levelObjSlide or
  // arrivalTime shifts the later stages without breaking their order.
  Move(LevelObj, {-725, 0, 0}, data.levelObjSlide).OnComplete([this] {
    if (!AmbulanceObj) return;
    Show(AmbulanceObj, true);
    TyresForward();
    Move(AmbulanceObj, data.arrival, data.arrivalTime).OnComplete([this] {
      if (data.skidAndSirenOnArrival) {
        PlayEffect(&SoundManager::AmbulanceSkitSound);
        Loop(&SoundManager::FireFighterCarHornSound);
      }
      // The control appears only once the arrival tween has ended, and Ambulance_PickMethod hides
      // it before its own tween, so the two do not both move the ambulance.
      Show(ControllerOFAmbulanceObj, true);
      TyresPause();
    });
  });
}

// ------------------------------------------------------------ the pick-up

void AccidentLevelScript::Ambulance_PickMethod() {
  if (!data.driven) {
    if (data.sirenAtPick) {
      if (SoundManager* s = SoundManager::instance) s->StopOtherLoop1();
      Loop(&SoundManager::FireFighterCarHornSound);
    }
    // The undriven form needs no input from the player: Delay4 brings the stretcher in, and its
    // completion leads straight to the departure.
    StartRoutine(Delay4());
    return;
  }
  if (data.interAtPick) AskForInterstitial();
  if (data.stopLoopAtPick) StopLoop();
  Show(ControllerOFAmbulanceObj, false);
  TyresForward();
  // The driving stops at once, even while a drive button is still held.
  if (ObjectMovement* drive = ObjectMovement::Instance) drive->Left = drive->Right = false;
  if (!AmbulanceObj) return;
  Move(AmbulanceObj, data.pickPos, 0.5f).OnComplete([this] {
    TyresPause();
    Show(AmbulanceParticle, false);
    if (!AmbulanceStretcher) return;
    Move(AmbulanceStretcher, {-853, -132, 0}, 0.5f).OnComplete([this] {
      // The patient becomes draggable only when the stretcher is out. This chain ends here: in the
      // driven form Ambulance_GoingHospitalMethod has to be called from elsewhere, for example
      // through its operation.
      if (AccidentCharacter) {
        if (auto* drag = AccidentCharacter->Get<GrageToolDrag>()) drag->setEnabled(true);
        if (auto* area = AccidentCharacter->Get<BoxTrigger>()) area->setEnabled(true);
      }
      ShowHand(2, true);
    });
  });
}

Routine AccidentLevelScript::Delay4() {
  co_await Wait(1);
  StretcherIn();
}

void AccidentLevelScript::StretcherIn() {
  if (!AmbulanceStretcher) return;
  // The departure is tied to the end of this movement, so the undriven form needs an
  // AmbulanceStretcher to get to the clinic.
  Move(AmbulanceStretcher, data.stretcherIn, 2.5f).OnComplete([this] {
    if (data.stretcherInSound) PlayEffect(&SoundManager::ParticleSound1);
    Ambulance_GoingHospitalMethod();
  });
}

void AccidentLevelScript::Ambulance_GoingHospitalMethod() {
  if (!data.driven) {
    Show(AmbulanceParticle, true);
    StartRoutine(Delay3());
    return;
  }
  if (!AmbulanceStretcher) return;
  // The driven form still has to bring the stretcher back, so the tyres and Delay3 wait 1.5
  // seconds for it. In the other form StretcherIn has already done this.
  Move(AmbulanceStretcher, {184, -100, 0}, 1.5f).OnComplete([this] {
    Show(AmbulanceParticle, true);
    TyresForward();
    StartRoutine(Delay3());
  });
}

// ------------------------------------------------------------ off to the clinic

Routine AccidentLevelScript::Delay3() {
  co_await Wait(1);
  // The steps run in one pass with no wait between them. A step that takes time, such as the
  // one-second DriveAway, does not hold back the next, so sounds, particles and the Next button
  // can all start together.
  for (Departure step : data.departure) DriveAwayStep(step);
}

void AccidentLevelScript::DriveAwayStep(Departure step) {
  switch (step) {
    case Departure::StopLoop: StopLoop(); break;
    case Departure::CarStart: PlayEffect(&SoundManager::FireFighterCarStartSound); break;
    case Departure::TyresRoll:
      // Tire1 and Tire2 are bound only in the undriven form; the driven one turns its tyres
      // through TyresForward.
      Restart(Tire1, "TireForward1");
      Restart(Tire2, "TireForward2");
      break;
    case Departure::DriveAway:
      if (AmbulanceObj) Move(AmbulanceObj, {4000, -110, 0}, 1);
      break;
    case Departure::LevelParticle: Play(LevelParticle); break;
    case Departure::TaskParticle: Play(TaskParticle); break;
    case Departure::Complete1: PlayEffect(&SoundManager::LevelCompleteSound1); break;
    case Departure::Complete2: PlayEffect(&SoundManager::LevelCompleteSound2); break;
    case Departure::NextIn:
      if (NextBtn) MoveAnchored(NextBtn, {-200, 180}, 1).SetEase(EaseType::Linear);
      break;
  }
}

void AccidentLevelScript::LevelFunction() {
  PlayEffect(&SoundManager::ClickSound);
  StartRoutine(wait1());
}

Routine AccidentLevelScript::wait1() {
  // The half second lets the click sound start before the scene is handed over.
  co_await Wait(0.5f);
  LoadingMenuScene::HandOff(data.clinicScene);
}

// ------------------------------------------------------------ the levels' own pieces

void AccidentLevel1Script::DescribeLevel(Fields& f) {
  // Describe calls this after binding the shared fields, so each level adds its own names to the
  // same set.
  f.ref("Bike", Bike);
  f.op("Bike_Accident_Method", [this] { Bike_Accident_Method(); });
}

// Called just after the car is hidden in Ambulance_Coming_To_RescueMethod, so the bike leaves the
// scene in the same step.
void AccidentLevel1Script::BikeAlsoGoes() { Show(Bike, false); }

void AccidentLevel2Script::DescribeLevel(Fields& f) {
  f.ref("OilParticle", OilParticle);
  f.ref("BloodParticle", BloodParticle);
  f.op("Knife_Accident_Method", [this] { Knife_Accident_Method(); });
}

void AccidentLevel4Script::DescribeLevel(Fields& f) {
  f.op("Car_Accident_Method", [this] { Car_Accident_Method(); });
}

void AccidentLevel5Script::DescribeLevel(Fields& f) {
  f.ref("GirlCharacter2", GirlCharacter2);
  f.op("Girl_SlipAnim_Method", [this] { Girl_SlipAnim_Method(); });
}

// Level 3: the ball strikes the goalkeeper four times; the fourth sends it away.
void AccidentLevel3Script::DescribeLevel(Fields& f) {
  // CountKeeper has two uses: it counts the hits in the first part, then serves as a run-once mark
  // for GoalKeeperAfterHitMethod.
  f.value("CountKeeper", CountKeeper);
  f.ref("FootBall", FootBall);
  f.ref("FootBall2", FootBall2);
  f.ref("WoundLayer1", WoundLayer1);
  f.ref("WoundLayer2", WoundLayer2);
  f.ref("WoundLayer3", WoundLayer3);
  f.ref("Part3", Part3);
  f.ref("StarHitParticle", StarHitParticle);
  f.op("GeeperHitMethod", [this] { GeeperHitMethod(); });
  f.op("Delay0", [this] { StartRoutine(Delay0()); });
  f.op("GoalKeeperAfterHitMethod", [this] { GoalKeeperAfterHitMethod(); });
  f.op("Ground_Accident_Method", [this] { Ground_Accident_Method(); });
}

void AccidentLevel3Script::GeeperHitMethod() {
  ++CountKeeper;
  // Hits 1 to 3 only count. The fourth launches the ball, and a fifth during its one-second flight
  // makes the count 5 and is ignored, so the flight starts once.
  if (CountKeeper != 4 || !FootBall) return;
  Move(FootBall, {20, 230, 0}, 1).OnComplete([this] {
    PlayEffect(&SoundManager::handHitFryPan);
    Play(StarHitParticle);
    if (auto* p = FootBall->Get<TweenPresets>()) p->PauseAll();
    StartRoutine(Delay0());
  });
}

Routine AccidentLevel3Script::Delay0() {
  co_await Wait(0.5f);
  // GoalKeeperAfterHitMethod runs only at 0, so the count is reset before the second part is
  // shown.
  CountKeeper = 0;
  Show(Part1, false);
  Show(Part2, true);
}

// The ball bounces off the goalkeeper's face while the hurt shows, once.
void AccidentLevel3Script::GoalKeeperAfterHitMethod() {
  if (CountKeeper != 0) return;
  // Set before the ball is looked up or moved, so repeated calls during the bounce return at once.
  CountKeeper = 1;
  if (!FootBall2) return;
  Restart(FootBall2, "FootBallStop");
  Move(FootBall2, {347, -368, 0}, 1).OnComplete([this] {
    // The cry plays on a loop of its own, apart from the one Loop uses. Ambulance_PickMethod stops
    // it in the undriven form when sirenAtPick is set.
    if (SoundManager* s = SoundManager::instance) s->PlayOtherLoop1(s->BoyCrySound);
    if (WoundLayer1) FadeTo(WoundLayer1, 1, 1).SetEase(EaseType::Linear);
    Move(FootBall2, {515, -14, 0}, 1).OnComplete([this] {
      if (WoundLayer2) FadeTo(WoundLayer2, 1, 1).SetEase(EaseType::Linear);
      Move(FootBall2, {777, -350, 0}, 1);
      // Normally this runs when the third wound has faded in, together with the end of the ball's
      // last leg, about 3 seconds after the bounce began. Without WoundLayer3 it runs at once,
      // while that leg is still starting. It captures only this, so the tween can keep it after
      // the callback returns.
      auto done = [this] {
        if (auto* p = FootBall2->Get<TweenPresets>()) p->PauseAll();
        StartDelay1();
      };
      if (WoundLayer3) FadeTo(WoundLayer3, 1, 1).SetEase(EaseType::Linear).OnComplete(done);
      else done();
    });
  });
}

}  // namespace game
