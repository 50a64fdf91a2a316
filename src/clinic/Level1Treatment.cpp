/*
 * Runs the leg treatment as a relay between contacts and animation events. A tool touching its
 * target matches a row of kRules, which starts or resumes an animation; an event in that animation
 * comes back through a named hook to the step that brings the next tool. Stitching adds a loop of
 * tap, run and hold, and the plasters repeat until BandageObj is empty. No stage counter is kept,
 * so the order rests on which tool has been brought in and which event fires.
 */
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
  // The antiseptic picture is shown ahead of the bottle, because the bottle's contact rule goes
  // straight to switching on its animator.
  Show(PaodineAnimObj, true);
  // The interstitial request is handed over as a callback, so ToolComesIn decides when it runs.
  ToolComesIn(PaodineBottleObj, PaodineColliderObj, true, [this] { AskForInterstitial(); });
}

// 4. The antiseptic is on: its animation holds while the cotton comes.
void Clinic1::Cotton_CallMethod() {
  // Speed 0 freezes the pouring where it stands; the cotton's contact rule sets it back to 1, and
  // the same animation runs on to the event that ends the cleaning.
  AnimatorSpeed(PaodineAnimObj, 0);
  // No target is passed, since the cotton lands on the bottle's target, whose trigger kBottle
  // leaves in place.
  ToolComesIn(PaodineCottonObj, nullptr, true);
}

// 5. The wound is clean: the needle comes.
void Clinic1::Cotton_WorkDoneMethod() {
  PlayEffect(&SoundManager::So_GoodSound);
  Play(TaskParticle);
  Show(SimpleWoundObj, false);
  // The animated wound replaces the still one before the needle arrives, so the needle's rule has
  // an animator to hold at speed 0.
  Show(WoundAnimObj, true);
  ToolComesIn(NeedleObj, WoundColliderObj, true);
}

void Clinic1::NeedleTapWorkingMethod() { TapStepOn(NeedleTapObj, NeedleTapText); }

void Clinic1::NeedleTextMethod() { StartRoutine(Delayiing()); }

// The tap hint pops up, stays 2 s and shrinks away.
Routine Clinic1::Delayiing() { return PopTapHint(NeedleTapText); }

// One turn of the stitching loop starts here: the tap sets speed 1, the stitch plays, its event
// calls StitchDone, and speed 0 holds the wound until the next tap.
void Clinic1::StitchingDoingMethod() {
  PlayEffect(&SoundManager::ParticleSound1);
  AnimatorSpeed(WoundAnimObj, 1);
}

// Reached from the animation, not from the tap. The hint is shown again after each hold to ask for
// another tap.
void Clinic1::StitchDone() {
  AnimatorSpeed(WoundAnimObj, 0);
  NeedleTextMethod();
}

// 6. Stitched (and after each plaster but the last): the next plaster comes.
void Clinic1::StitchingDoneMethod() {
  App::Log("Done G Done");
  // The plaster rule also calls this method, so the request is repeated for each further plaster,
  // not made just once after the stitching.
  AskForInterstitial();
  Show(NeedleTapObj, false);
  PlayEffect(&SoundManager::WoohSound);
  // The list, not a counter, tells how far the plasters have got: the contact rule looks at
  // BandageObj after each one is put on.
  BandageComesIn(BandageObj, BandageParentobj);
}

// ------------------------------------------------------------ contact rules

namespace {

// The tweezers and scissors have their own image removed on contact as well as being hidden; the
// other tools are only hidden.
const Settle kCutter{.removeOwnImage = true, .hideSelf = true};
const Settle kTool{.hideSelf = true};
const Settle kBottle{.removeOtherTrigger = false, .hideSelf = true};  // the cotton uses the same target

// Each tool meets its own target only; any plaster fits any free place.
const TreatmentRule<Clinic1> kRules[] = {
    {"TweezerDragObj", "ColliderTweezer1", false, kCutter, "BloodPressure", &SoundManager::ParticleSound1,
     [](Clinic1& c, GameObject*) { ClinicFrame::AnimatorOn(c.TweezerAnimObj, 1); }},
    {"ScissorDragObj", "ColliderScissor1", false, kCutter, "BloodPressure", &SoundManager::ParticleSound2,
     [](Clinic1& c, GameObject*) { ClinicFrame::AnimatorOn(c.ScissorAnimObj, 1); }},
    {"PiodineBottoleDragObj", "ColliderPaoidine1", false, kBottle, "BloodPressure", &SoundManager::ParticleSound3,
     [](Clinic1& c, GameObject*) { ClinicFrame::AnimatorOn(c.PaodineAnimObj, 1); }},
    {"Cotton_BirdDragObj", "ColliderPaoidine1", false, kTool, "BloodPressure", &SoundManager::ParticleSound1,
     [](Clinic1& c, GameObject*) { ClinicFrame::AnimatorSpeed(c.PaodineAnimObj, 1); }},
    {"NeedleDragObj", "ColliderStitch1", false, kTool, "BloodPressure", &SoundManager::EvenComplete1,
     [](Clinic1& c, GameObject*) {
       // The stitching holds on its first frame until the first tap.
       ClinicFrame::AnimatorOn(c.WoundAnimObj, 0);
       // Tapping opens after the animator has been held at 0, so the first tap is what sets the
       // first stitch going.
       c.NeedleTapWorkingMethod();
     }},
    {"Bandage", "BandageCollider", true, kTool, "BloodPressure", &SoundManager::EvenComplete3,
     [](Clinic1& c, GameObject* place) {
       // The contact gives the place that was touched, so the plaster appears there whichever of
       // the free places it was.
       ClinicFrame::ShowOpaque(place);
       if (!c.BandageObj.empty()) {
         // With one plaster left in BandageObj this brings it in; with none left, the other branch
         // completes the level.
         c.StitchingDoneMethod();
       } else {
         App::Log("LevelDone");
         c.LevelComplete_Method();
       }
     }},
};

}  // namespace

bool Clinic1::TreatmentRules(AccidentCollisionScript& self, BoxTrigger* other) { return RunTreatmentRules(kRules, self, other); }

// ------------------------------------------------------------ registration

namespace {

// The hooks hold no controller pointer. Each looks up the current Instance when its event fires
// and does nothing if there is none.
void OnClinic1(void (Clinic1::*step)()) {
  if (Clinic1* c = Clinic1::Instance) (c->*step)();
}

}  // namespace

void RegisterClinicLevel1() {
  Registry::Add<Clinic1>("AccidentLevel1ClinicScript");
  // The rules are filed under level 1 and run as a contact begins.
  AccidentCollisionScript::AddRules(1, ContactPhase::Enter, &Clinic1::TreatmentRules);
  AnimControllerScript::AddHook("Tweezer_WorkDoneMethod", [] { OnClinic1(&Clinic1::Tweezer_WorkDoneMethod); });
  AnimControllerScript::AddHook("Scissor_WorkDoneMethod", [] { OnClinic1(&Clinic1::Scissor_WorkDoneMethod); });
  AnimControllerScript::AddHook("Cotton_CallMethod", [] { OnClinic1(&Clinic1::Cotton_CallMethod); });
  AnimControllerScript::AddHook("Cotton_WorkDoneMethod", [] { OnClinic1(&Clinic1::Cotton_WorkDoneMethod); });
  // The hook's name differs from the method it runs: the animation event holds the wound through
  // StitchDone, while the op called StitchingDoingMethod is the child's tap that releases it.
  // Swapping them would break the loop.
  AnimControllerScript::AddHook("StitchingDoingMethod", [] { OnClinic1(&Clinic1::StitchDone); });
  AnimControllerScript::AddHook("StitchingDoneMethod", [] { OnClinic1(&Clinic1::StitchingDoneMethod); });
  RegisterClinic1Play();
}

}  // namespace game
