/*
 * Runs the foot treatment as a chain of callbacks: a tool slides in, becomes draggable on arrival,
 * and the contact that finishes its work sends it away and calls for the next. Towel and cotton
 * share one rubbing routine, fed by the contact rules on every physics step, which works through
 * DirtObj or WoundsObj from the front and erases each spot once it is clean. Tweezers and bottle
 * need a single touch instead, after which an animation event or a row of timed moves carries on.
 * The first entry of a spot list is thus always the one being treated, and an empty list means
 * that stage is over.
 */
#include "clinic/Level5Treatment.h"

#include "clinic/ClinicLevels.h"
#include "clinic/ClinicPlay.h"
#include "clinic/TreatmentSteps.h"
#include "draggable/GrageToolDrag.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "rescue/AccidentCollision.h"
#include "rescue/AnimControllerScript.h"
#include "shell/SoundManager.h"

namespace game {

using namespace rr;

namespace {

// Does nothing for an unset object or one without a trigger, so the steps can call it without
// checks of their own.
void AreaOn(GameObject* o, bool on) {
  if (!o) return;
  if (auto* area = o->Get<BoxTrigger>()) area->setEnabled(on);
}

void RemoveComponent(Component* c) {
  if (c) World::Get().Destroy(c);
}

void StopRubbing() {
  if (SoundManager* s = SoundManager::instance) s->StopLoop();
}

}  // namespace

void AccidentLevel5ClinicScript::Describe(Fields& f) {
  ClinicFrame::Describe(f);
  f.ref("DirtTowelDragObj", DirtTowelDragObj);
  f.ref("DirtObj", DirtObj);
  f.ref("TwizzerObj", TwizzerObj);
  f.ref("NailObj", NailObj);
  f.ref("NailObjAnim", NailObjAnim);
  f.ref("PaodineObj", PaodineObj);
  f.ref("Drop1", Drop1);
  f.ref("CottonObj", CottonObj);
  f.ref("WoundsObj", WoundsObj);
  f.ref("BandageObj", BandageObj);
  f.op("FeetWorking_Method", [this] { FeetWorking_Method(); });
  f.op("WipeObjWorkDone_Method", [this] { WipeObjWorkDone_Method(); });
  f.op("TwizeerWorkDone", [this] { TwizeerWorkDone(); });
  f.op("PaodineApply_CottonMethod", [this] { PaodineApply_CottonMethod(); });
  f.op("CottonWoundWorkDone", [this] { CottonWoundWorkDone(); });
  f.op("BandageApplyingMethod", [this] { BandageApplyingMethod(); });
  f.op("BonesPartDone_Method", [this] { BonesPartDone_Method(); });
}

void AccidentLevel5ClinicScript::HandOver() {
  PlayEffect(&SoundManager::WoohSound);
  FeetWorking_Method();
}

// The spot at the front of the list becomes the one to rub: its area wakes
// and its marking first child shows.
void AccidentLevel5ClinicScript::MakeCurrent(const std::vector<GameObject*>& spots) {
  if (spots.empty() || !spots.front()) return;
  GameObject* spot = spots.front();
  AreaOn(spot, true);
  if (!spot->children().empty()) Show(spot->children().front(), true);
}

// ------------------------------------------------------------ 1. the towel

void AccidentLevel5ClinicScript::FeetWorking_Method() {
  PlayEffect(&SoundManager::WoohSound);
  // The callback runs on arrival, so the towel cannot be carried, nor the first mud spot be
  // rubbed, while it is still sliding in.
  ComeIn(DirtTowelDragObj, [this] {
    ShowFirstHand();
    DragOn(DirtTowelDragObj, true);
    MakeCurrent(DirtObj);
  });
}

void AccidentLevel5ClinicScript::Rub(AccidentCollisionScript& self, BoxTrigger* area, Spots which) {
  // This must be a reference: the erase further down has to shrink the clinic's own list, or the
  // next spot would never become current.
  std::vector<GameObject*>& spots = which == Spots::Dirt ? DirtObj : WoundsObj;
  GameObject* spot = area->gameObject();
  if (spots.empty() || spots.front() != spot) return;  // only the current spot
  if (SoundManager* s = SoundManager::instance) s->PlayLoop(s->PolishRemoverSound);
  auto* img = spot->Get<Image>();
  // A spot without a picture has no alpha to count down, so it cannot become clean.
  if (!img) return;
  float alpha = img->color.a - kFadePerSecond * Time::fixedDeltaTime;
  if (alpha < 0) alpha = 0;
  // Writes plain white with the new alpha, so any tint the picture had is lost at the first rub.
  img->color = Color{1, 1, 1, alpha};
  // Steps of 0.01 from 1 land a hair above 0.09 in floats: allow for it,
  // so that 1.82 s of rubbing is enough, as it is in whole hundredths.
  if (alpha > kCleanAlpha + 1e-4f) return;

  // Clean. The last trace fades away; the area goes, so no contact end will
  // come: the rubbing stops here.
  FadeTo(img, 0, kLastTraceSeconds).SetEase(EaseType::Linear);
  AccidentCollisionScript::RemoveTrigger(spot);
  if (!spot->children().empty()) Show(spot->children().front(), false);
  Play(TaskParticle);
  StopRubbing();
  if (which == Spots::Dirt) PlayEffect(&SoundManager::ParticleSound1);
  // Erase before MakeCurrent, which wakes whatever stands at the front. With three mud spots, the
  // first two cleanings leave two and one and return early below; the third leaves none and goes
  // on to put the tool away.
  spots.erase(spots.begin());
  if (which == Spots::Wounds) PlayEffect(&SoundManager::ParticleSound3);
  if (!spots.empty()) {
    MakeCurrent(spots);
    return;
  }
  RemoveFirstHand();
  PlayEffect(&SoundManager::CorrectThingHappenSound);
  GameObject* tool = self.gameObject();
  // The carrying goes before the tool is sent away (its off step stops the
  // tool's moves); the suds it makes while held stop with it.
  if (auto* carry = tool->Get<GrageToolDrag>())
    if (carry->_ParticlePlay) carry->_ParticlePlay->Stop();
  RemoveComponent(tool->Get<GrageToolDrag>());
  // Without its trigger and body the tool makes no more contacts while it slides off the screen.
  RemoveComponent(tool->Get<BoxTrigger>());
  RemoveComponent(tool->Get<Rigidbody>());
  if (which == Spots::Dirt) WipeObjWorkDone_Method();
  else CottonWoundWorkDone();
}

// The foot is clean: the towel goes, the tweezers come.
void AccidentLevel5ClinicScript::WipeObjWorkDone_Method() {
  AskForInterstitial();
  if (!DirtTowelDragObj) return;
  MoveAnchored(DirtTowelDragObj, kGone, 1).SetEase(EaseType::Linear).OnComplete([this] {
    PlayEffect(&SoundManager::WoohSound);
    ComeIn(TwizzerObj, [this] {
      ShowFirstHand();
      DragOn(TwizzerObj, true);
      // Tool and nail are woken together, at the moment the tweezers can be carried, since the
      // touch needs both areas.
      AreaOn(TwizzerObj, true);
      AreaOn(NailObj, true);
    });
  });
}

// ------------------------------------------------------------ 2. the nail

void AccidentLevel5ClinicScript::PullNail(AccidentCollisionScript& self, BoxTrigger* nail) {
  // The tweezers vanish at the touch and the nail's own animation shows the pulling. Nothing here
  // brings in the next tool: that waits for the animation's NailObjMethod event.
  Show(self.gameObject(), false);
  self.ContactParticle(nail, particleSystem, particleSystemTransform);
  RemoveFirstHand();
  AnimatorOn(NailObjAnim, 1);
  PlayEffect(&SoundManager::EvenComplete1);
}

// The same step under a name that can be called through Describe; the animation hook starts the
// routine directly.
void AccidentLevel5ClinicScript::TwizeerWorkDone() { StartRoutine(TwizzerDelay()); }

// The nail is out: the antiseptic bottle and the cotton come in.
Routine AccidentLevel5ClinicScript::TwizzerDelay() {
  PlayEffect(&SoundManager::CoolSound);
  Play(TaskParticle);
  co_await Wait(1);
  if (!PaodineObj) co_return;
  MoveAnchored(PaodineObj, {872, -351}, 1).SetEase(EaseType::Linear).OnComplete([this] {
    PlayEffect(&SoundManager::WoohSound);
    ComeIn(CottonObj, [this] {
      ShowFirstHand();
      // Only the bottle can be carried at this point. The cotton's area is switched on because it
      // is the bottle's target; its own dragging comes in CottonWorkDelay, once it is wet.
      DragOn(PaodineObj, true);
      AreaOn(PaodineObj, true);
      AreaOn(CottonObj, true);
    });
  });
}

// ------------------------------------------------------------ 3. the antiseptic

void AccidentLevel5ClinicScript::ApplyAntiseptic(AccidentCollisionScript& self, BoxTrigger* bottle) {
  // The rule is keyed on the cotton, so self is the cotton and the bottle is the other side of the
  // contact.
  self.ContactParticle(bottle, particleSystem, particleSystemTransform);
  RemoveFirstHand();
  PaodineApply_CottonMethod();
  PlayEffect(&SoundManager::ParticleSound2);
}

// Over the cotton the bottle tips right over; a drop swells at its neck, falls and soaks in.
void AccidentLevel5ClinicScript::PaodineApply_CottonMethod() {
  if (!PaodineObj) return;
  // With its trigger gone the bottle cannot touch the cotton again and start a second pour. The
  // carrying has to go before the moves below, because its off step would stop them.
  AccidentCollisionScript::RemoveTrigger(PaodineObj);
  RemoveComponent(PaodineObj->Get<GrageToolDrag>());
  PlayEffect(&SoundManager::WoohSound);
  MoveAnchored(PaodineObj, {595, -129}, 0.5f).SetEase(EaseType::Linear).OnComplete([this] {
    RotateTo(PaodineObj, {0, 0, 160}, 0.5f).SetEase(EaseType::Linear).OnComplete([this] {
      // All later steps hang on the drop's callbacks, so Drop1 must be set for the cotton to get
      // wet and the wounds to begin.
      if (!Drop1) return;
      ScaleTo(Drop1->gameObject(), {1, 1, 1}, 0.5f).SetEase(EaseType::Linear).OnComplete([this] {
        PlayEffect(&SoundManager::WaterDrop);
        MoveAnchored(Drop1->gameObject(), {-20, 200}, 0.5f).SetEase(EaseType::Linear).OnComplete([this] {
          FadeTo(Drop1, 0, 1).SetEase(EaseType::Linear);
          if (CottonObj)
            if (auto* img = CottonObj->Get<Image>()) img->color = kCottonWet;
          StartRoutine(CottonWorkDelay());
        });
      });
    });
  });
}

// Starts when the drop lands, four moves of 0.5 s or 2 s after the pour began. The 2 s wait
// outlasts the drop's 1 s fade, and the bottle then takes 0.5 s to leave, so the cotton can be
// carried about 4.5 s after the touch.
Routine AccidentLevel5ClinicScript::CottonWorkDelay() {
  co_await Wait(2);
  PlayEffect(&SoundManager::WoohSound);
  if (!PaodineObj) co_return;
  // Same height as the pouring place and 2000 units to the right, so the bottle leaves in a level
  // line, still tipped.
  MoveAnchored(PaodineObj, {2595, -129}, 0.5f).SetEase(EaseType::Linear).OnComplete([this] {
    ShowFirstHand();
    DragOn(CottonObj, true);
    MakeCurrent(WoundsObj);
  });
}

// ------------------------------------------------------------ 4. and 5. wounds and bandages

void AccidentLevel5ClinicScript::CottonWoundWorkDone() {
  // Called from Rub after the last wound, when the cotton has already lost its dragging, so
  // nothing interrupts this move. The first bandage is asked for only when the cotton is gone.
  PlayEffect(&SoundManager::WoohSound);
  if (!CottonObj) return;
  MoveAnchored(CottonObj, kGone, 1).SetEase(EaseType::Linear).OnComplete([this] {
    AskForInterstitial();
    BandageApplyingMethod();
  });
}

void AccidentLevel5ClinicScript::BandageApplyingMethod() {
  PlayEffect(&SoundManager::WoohSound);
  BandageComesIn(BandageObj, nullptr);
}

void AccidentLevel5ClinicScript::BonesPartDone_Method() {
  Play(TaskParticle);
  PlayEffect(&SoundManager::So_GoodSound);
  BandageApplyingMethod();
}

// ------------------------------------------------------------ contact rules

namespace {

using Clinic5 = AccidentLevel5ClinicScript;

// The true flag compares tags, so any bandage fits any place.
const TreatmentRule<Clinic5> kBandageRule[] = {
    {"Bandage", "BandageCollider", true, {.hideSelf = true}, "", &SoundManager::EvenComplete2, &BandagePlaced<Clinic5>},
};

}  // namespace

// The bottle on the cotton and the tweezers on the nail leave their tools'
// areas in place; the bandage rule settles its bandage as every level does.
bool Clinic5::TreatmentRules(AccidentCollisionScript& self, BoxTrigger* other) {
  Clinic5* clinic = Instance;
  // Returning true claims the contact for this tool even when it touched something else or no
  // clinic exists; the bandage table is tried only for other objects.
  if (self.SelfNamed("Cotton_BirdDragObj")) {
    if (clinic && AccidentCollisionScript::Named(other, "PiodineBottoleDragObj")) clinic->ApplyAntiseptic(self, other);
    return true;
  }
  if (self.SelfNamed("TweezerDragObj")) {
    if (clinic && AccidentCollisionScript::Named(other, "NailObjPick")) clinic->PullNail(self, other);
    return true;
  }
  return RunTreatmentRules(kBandageRule, self, other);
}

// The result says whether self is a rubbing tool at all, and match whether it touches its own kind
// of spot. A towel on a wound gives true with match false: the contact is claimed but nothing is
// rubbed. When the result is false, which and match are left as the caller set them.
bool AccidentLevel5ClinicScript::RubPair(AccidentCollisionScript& self, BoxTrigger* other, Spots& which, bool& match) {
  if (self.SelfNamed("WipeTowelDragObj")) {
    which = Spots::Dirt;
    match = AccidentCollisionScript::Tagged(other, "AllFeetDirt");
    return true;
  }
  if (self.SelfNamed("Cotton_BirdDragObj")) {
    which = Spots::Wounds;
    match = AccidentCollisionScript::Tagged(other, "AllFeetWound");
    return true;
  }
  return false;
}

bool AccidentLevel5ClinicScript::RubRules(AccidentCollisionScript& self, BoxTrigger* other) {
  Spots which = Spots::Dirt;
  bool match = false;
  if (!RubPair(self, other, which, match)) return false;
  if (match && Instance) Instance->Rub(self, other, which);
  return true;
}

// Leaving a spot stops only the sound. The alpha rubbed off so far stays, so the child can lift
// the tool and carry on later from the same point.
bool AccidentLevel5ClinicScript::RubEndRules(AccidentCollisionScript& self, BoxTrigger* other) {
  Spots which = Spots::Dirt;
  bool match = false;
  if (!RubPair(self, other, which, match)) return false;
  if (match) StopRubbing();
  return true;
}

// ------------------------------------------------------------ registration

void RegisterClinicLevel5() {
  Registry::Add<AccidentLevel5ClinicScript>("AccidentLevel5ClinicScript");
  // Single touches belong to Enter, which comes once per contact; rubbing needs Stay, which
  // repeats while the contact lasts; Exit silences the loop when the tool moves off.
  AccidentCollisionScript::AddRules(5, ContactPhase::Enter, &AccidentLevel5ClinicScript::TreatmentRules);
  AccidentCollisionScript::AddRules(5, ContactPhase::Stay, &AccidentLevel5ClinicScript::RubRules);
  AccidentCollisionScript::AddRules(5, ContactPhase::Exit, &AccidentLevel5ClinicScript::RubEndRules);
  RegisterClinic5Play();
  // The nail's animation calls this when the nail is out.
  AnimControllerScript::AddHook("NailObjMethod", [] {
    // The clinic is looked up when the event fires, and without one the event is ignored.
    if (AccidentLevel5ClinicScript* clinic = AccidentLevel5ClinicScript::Instance)
      clinic->StartRoutine(clinic->TwizzerDelay());
  });

}

}  // namespace game
