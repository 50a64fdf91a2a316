#include "clinic/Level1Treatment.h"

#include "clinic/ClinicLevels.h"
#include "clinic/ClinicPlay.h"
#include "engine/app.h"
#include "engine/world.h"
#include "rescue/AccidentCollision.h"
#include "rescue/AnimControllerScript.h"

namespace game {

using namespace rr;

using Clinic1 = AccidentLevel1ClinicScript;

void Clinic1::Describe(Fields& f) {
  ClinicFrame::Describe(f);
  f.ref("TweezerObj", TweezerObj);
  f.ref("TweezerColliderObj", TweezerColliderObj);
  f.ref("TweezerAnimObj", TweezerAnimObj);
  f.ref("ScissorObj", ScissorObj);
  f.ref("ScissorColliderObj", ScissorColliderObj);
  f.ref("ScissorAnimObj", ScissorAnimObj);
  f.ref("PaodineBottleObj", PaodineBottleObj);
  f.ref("PaodineColliderObj", PaodineColliderObj);
  f.ref("PaodineAnimObj", PaodineAnimObj);
  f.ref("PaodineCottonObj", PaodineCottonObj);
  f.ref("SimpleWoundObj", SimpleWoundObj);
  f.ref("WoundAnimObj", WoundAnimObj);
  f.ref("NeedleObj", NeedleObj);
  f.ref("WoundColliderObj", WoundColliderObj);
  f.ref("NeedleTapObj", NeedleTapObj);
  f.ref("NeedleTapText", NeedleTapText);
  f.ref("BandageParentobj", BandageParentobj);
  f.ref("BandageObj", BandageObj);
  f.op("StitchingDoingMethod", [this] { StitchingDoingMethod(); });
  f.op("NeedleTapWorkingMethod", [this] { NeedleTapWorkingMethod(); });
  f.op("NeedleTextMethod", [this] { NeedleTextMethod(); });
}

// ------------------------------------------------------------ the chain

// 1. The popup is in: the tweezers come.
void Clinic1::HandOver() {
  PlayEffect(&SoundManager::WoohSound);
  ToolComesIn(TweezerObj, TweezerColliderObj, false);
}

// 2. The gravel is out: the scissors come.
void Clinic1::Tweezer_WorkDoneMethod() {
  App::Log("Done G Done");
  Play(TaskParticle);
  PlayEffect(&SoundManager::So_GoodSound);
  ToolComesIn(ScissorObj, ScissorColliderObj, true);
}

// 3. The trouser leg is cut away: the antiseptic bottle comes.
void Clinic1::Scissor_WorkDoneMethod() {
  App::Log("Done G Done");
  Play(TaskParticle);
  PlayEffect(&SoundManager::CoolSound);
  Show(ScissorAnimObj, false);
  Show(PaodineAnimObj, true);
  ToolComesIn(PaodineBottleObj, PaodineColliderObj, true, [this] { AskForInterstitial(); });
}

// 4. The antiseptic is on: its animation holds while the cotton comes.
void Clinic1::Cotton_CallMethod() {
  AnimatorSpeed(PaodineAnimObj, 0);
  ToolComesIn(PaodineCottonObj, nullptr, true);
}

// 5. The wound is clean: the needle comes.
void Clinic1::Cotton_WorkDoneMethod() {
  PlayEffect(&SoundManager::So_GoodSound);
  Play(TaskParticle);
  Show(SimpleWoundObj, false);
  Show(WoundAnimObj, true);
  ToolComesIn(NeedleObj, WoundColliderObj, true);
}

void Clinic1::NeedleTapWorkingMethod() { TapStepOn(NeedleTapObj, NeedleTapText); }

void Clinic1::NeedleTextMethod() { StartRoutine(Delayiing()); }

// The tap hint pops up, stays 2 s and shrinks away.
Routine Clinic1::Delayiing() { return PopTapHint(NeedleTapText); }

void Clinic1::StitchingDoingMethod() {
  PlayEffect(&SoundManager::ParticleSound1);
  AnimatorSpeed(WoundAnimObj, 1);
}

void Clinic1::StitchDone() {
  AnimatorSpeed(WoundAnimObj, 0);
  NeedleTextMethod();
}

// 6. Stitched (and after each plaster but the last): the next plaster comes.
void Clinic1::StitchingDoneMethod() {
  App::Log("Done G Done");
  AskForInterstitial();
  Show(NeedleTapObj, false);
  PlayEffect(&SoundManager::WoohSound);
  BandageComesIn(BandageObj, BandageParentobj);
}

// ------------------------------------------------------------ contact rules

bool Clinic1::TreatmentRules(AccidentCollisionScript& self, BoxTrigger* other) {
  using A = AccidentCollisionScript;
  Clinic1* c = Instance;
  // Each tool meets its own target only; the first own-name match decides.
  auto rule = [&](const char* target, Settle how, Clip sound, auto then) {
    if (!c || !A::Named(other, target)) return true;
    App::Log("BloodPressure");
    c->SettleTool(self, other, how, sound);
    then(*c);
    return true;
  };
  const Settle cutter{.removeOwnImage = true, .hideSelf = true};
  const Settle tool{.hideSelf = true};
  if (self.SelfNamed("TweezerDragObj"))
    return rule("ColliderTweezer1", cutter, &SoundManager::ParticleSound1,
                [](Clinic1& k) { AnimatorOn(k.TweezerAnimObj, 1); });
  if (self.SelfNamed("ScissorDragObj"))
    return rule("ColliderScissor1", cutter, &SoundManager::ParticleSound2,
                [](Clinic1& k) { AnimatorOn(k.ScissorAnimObj, 1); });
  // The bottle leaves its target's area for the cotton.
  if (self.SelfNamed("PiodineBottoleDragObj"))
    return rule("ColliderPaoidine1", Settle{.removeOtherTrigger = false, .hideSelf = true},
                &SoundManager::ParticleSound3, [](Clinic1& k) { AnimatorOn(k.PaodineAnimObj, 1); });
  if (self.SelfNamed("Cotton_BirdDragObj"))
    return rule("ColliderPaoidine1", tool, &SoundManager::ParticleSound1,
                [](Clinic1& k) { AnimatorSpeed(k.PaodineAnimObj, 1); });
  if (self.SelfNamed("NeedleDragObj"))
    return rule("ColliderStitch1", tool, &SoundManager::EvenComplete1, [](Clinic1& k) {
      AnimatorOn(k.WoundAnimObj, 0);
      k.NeedleTapWorkingMethod();
    });
  // Any plaster fits any free place on the leg.
  if (self.SelfTagged("Bandage")) {
    if (!c || !A::Tagged(other, "BandageCollider")) return true;
    App::Log("BloodPressure");
    GameObject* place = other->gameObject();
    c->SettleTool(self, other, tool, &SoundManager::EvenComplete3);
    ShowOpaque(place);
    if (!c->BandageObj.empty()) {
      c->StitchingDoneMethod();
    } else {
      App::Log("LevelDone");
      c->LevelComplete_Method();
    }
    return true;
  }
  return false;
}

// ------------------------------------------------------------ registration

namespace {

void OnClinic1(void (Clinic1::*step)()) {
  if (Clinic1* c = Clinic1::Instance) (c->*step)();
}

}  // namespace

void RegisterClinicLevel1() {
  Registry::Add<Clinic1>("AccidentLevel1ClinicScript");
  AccidentCollisionScript::AddRules(1, ContactPhase::Enter, &Clinic1::TreatmentRules);
  AnimControllerScript::AddHook("Tweezer_WorkDoneMethod", [] { OnClinic1(&Clinic1::Tweezer_WorkDoneMethod); });
  AnimControllerScript::AddHook("Scissor_WorkDoneMethod", [] { OnClinic1(&Clinic1::Scissor_WorkDoneMethod); });
  AnimControllerScript::AddHook("Cotton_CallMethod", [] { OnClinic1(&Clinic1::Cotton_CallMethod); });
  AnimControllerScript::AddHook("Cotton_WorkDoneMethod", [] { OnClinic1(&Clinic1::Cotton_WorkDoneMethod); });
  AnimControllerScript::AddHook("StitchingDoingMethod", [] { OnClinic1(&Clinic1::StitchDone); });
  AnimControllerScript::AddHook("StitchingDoneMethod", [] { OnClinic1(&Clinic1::StitchingDoneMethod); });
  RegisterClinic1Play();
}

}  // namespace game
