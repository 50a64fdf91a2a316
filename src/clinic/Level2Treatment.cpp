/*
 * Runs the hand treatment in two rounds of cleaning with a needle and a tube between them.
 * Contacts matched in kRules start or resume animations, and the events of those animations return
 * through hooks to the steps that bring in the next tool. The needle and the tube each add a loop
 * in which a tap sets speed 1 and an event sets it back to 0. The purple plaster is the exception
 * in the chain: its contact brings the needle directly, with no animation between. The last
 * plasters repeat until BandageObj is empty.
 */
#include "clinic/Level2Treatment.h"

#include "clinic/ClinicLevels.h"
#include "engine/app.h"
#include "engine/world.h"
#include "rescue/AccidentCollision.h"
#include "rescue/AnimControllerScript.h"

namespace game {

using namespace rr;

using L2 = AccidentLevel2ClinicScript;

void L2::Describe(Fields& f) {
  ClinicFrame::Describe(f);
  f.ref("PaodineBottleObj1", PaodineBottleObj1);
  f.ref("PaodineColliderObj1", PaodineColliderObj1);
  f.ref("PaodineAnimObj1", PaodineAnimObj1);
  f.ref("PaodineCottonObj1", PaodineCottonObj1);
  f.ref("PurpleBanageDragObj", PurpleBanageDragObj);
  f.ref("NeedleObj", NeedleObj);
  f.ref("WoundColliderObj", WoundColliderObj);
  f.ref("WoundAnimObj", WoundAnimObj);
  f.ref("NeedleTapObj", NeedleTapObj);
  f.ref("TubeObj", TubeObj);
  f.ref("TubeColliderObj", TubeColliderObj);
  f.ref("TubeAnimObj", TubeAnimObj);
  f.ref("TubeObj2", TubeObj2);
  f.ref("NeedleTapObj2", NeedleTapObj2);
  f.ref("NeedleTapText", NeedleTapText);
  f.ref("handScareObj", handScareObj);
  f.ref("PaodineBottleObj2", PaodineBottleObj2);
  f.ref("PaodineColliderObj2", PaodineColliderObj2);
  f.ref("PaodineAnimObj2", PaodineAnimObj2);
  f.ref("PaodineCottonObj2", PaodineCottonObj2);
  f.ref("BandageParentobj", BandageParentobj);
  f.ref("BandageObj", BandageObj);
  f.op("NeedleComingMethod", [this] { NeedleComingMethod(); });
  f.op("StitchingDoingMethod", [this] { StitchingDoingMethod(); });
  f.op("TubeComingMethod", [this] { TubeComingMethod(); });
  f.op("TubeDoingMethod", [this] { TubeDoingMethod(); });
  f.op("HandScareRemoveMethod", [this] { HandScareRemoveMethod(); });
  f.op("BandageApplyingMethod", [this] { BandageApplyingMethod(); });
  f.op("NeedleTapWorkingMethod", [this] { NeedleTapWorkingMethod(); });
  f.op("NeedleTapWorkingMethod2", [this] { NeedleTapWorkingMethod2(); });
  f.op("NeedleTextMethod", [this] { NeedleTextMethod(); });
}

// ------------------------------------------------------------ 1, 2: the thumb is cleaned

// The popup is in: the first antiseptic bottle comes.
void L2::HandOver() {
  PlayEffect(&SoundManager::WoohSound);
  ToolComesIn(PaodineBottleObj1, PaodineColliderObj1, false);
}

// The bottle has poured: its animation holds until the cotton dabs.
void L2::Cotton_CallMethod2() {
  AnimatorSpeed(PaodineAnimObj1, 0);
  // The cotton gets no target of its own, as it uses the bottle's, which kBottle leaves able to
  // take a second contact.
  ToolComesIn(PaodineCottonObj1, nullptr, false);
}

// The 2 in this name and in Cotton_CallMethod2 marks the first cleaning round of this level; the
// second round uses 3. The hook names must stay distinct so that each animation reaches its own
// round.
void L2::Cotton_WorkDoneMethod2() {
  App::Log("Thumb Bandage");
  Play(TaskParticle);
  // The purple plaster's target sits inside PaodineAnimObj1, so that object has to stay shown
  // after the cleaning is over.
  ToolComesIn(PurpleBanageDragObj, nullptr, false);
}

// ------------------------------------------------------------ 3, 4: the plaster, then the needle

void L2::NeedleComingMethod() { ToolComesIn(NeedleObj, WoundColliderObj, true); }

void L2::NeedleTapWorkingMethod() { TapStepOn(NeedleTapObj, NeedleTapText); }

// The tube has a tap area of its own but shares the hint text with the needle.
void L2::NeedleTapWorkingMethod2() { TapStepOn(NeedleTapObj2, NeedleTapText); }

// Both tap loops call this after a hold, so a change to the hint affects the blisters and the
// cream alike.
void L2::NeedleTextMethod() { StartRoutine(Delayiing()); }

Routine L2::Delayiing() { return PopTapHint(NeedleTapText); }

// A tap bursts the next blister: the needle's animation runs to its next event.
void L2::StitchingDoingMethod() {
  PlayEffect(&SoundManager::ParticleSound2);
  AnimatorSpeed(WoundAnimObj, 1);
}

// The blister has burst and the needle's animation stops here until StitchingDoingMethod sets it
// going again.
void L2::BurstingDoingMethod() {
  AnimatorSpeed(WoundAnimObj, 0);
  NeedleTextMethod();
}

void L2::BurstingDoneMethod() {
  App::Log("Done G Done");
  // The needle's tap area goes before the tube comes, so that a late tap cannot set the finished
  // animation running again.
  Show(NeedleTapObj, false);
  Play(TaskParticle);
  TubeComingMethod();
}

// ------------------------------------------------------------ 5: the ointment

void L2::TubeComingMethod() {
  PlayEffect(&SoundManager::WoohSound);
  AskForInterstitial();
  // The swap from the wound to the tube's picture is left to the callback, so the treated wound
  // stays in view until ToolComesIn runs it.
  ToolComesIn(TubeObj, TubeColliderObj, false, [this] {
    Show(WoundAnimObj, false);
    Show(TubeAnimObj, true);
  });
}

// A tap rubs the cream in further: the tube's animation runs to its next event.
void L2::TubeDoingMethod() {
  PlayEffect(&SoundManager::ParticleSound3);
  AnimatorSpeed(TubeAnimObj, 1);
}

// This is also what makes the first hold of the cream, since the tube's rule lets the animation
// run at once instead of starting it at 0.
void L2::CreamDoingMethod() {
  AnimatorSpeed(TubeAnimObj, 0);
  NeedleTextMethod();
}

void L2::TubeDoneMethod() {
  App::Log("Done G Done");
  Show(NeedleTapObj2, false);
  Play(TaskParticle);
  // The second cleaning round is started straight from the end of the cream, with no tap or
  // contact in between.
  HandScareRemoveMethod();
}

// ------------------------------------------------------------ 6, 7: the graze on the wrist

void L2::HandScareRemoveMethod() {
  PlayEffect(&SoundManager::WoohSound);
  ToolComesIn(PaodineBottleObj2, PaodineColliderObj2, false);
}

void L2::Cotton_CallMethod3() {
  // This holds the second round's animation only; the cotton's second rule resumes PaodineAnimObj2
  // in the same way as the first resumes PaodineAnimObj1.
  AnimatorSpeed(PaodineAnimObj2, 0);
  ToolComesIn(PaodineCottonObj2, nullptr, false);
}

void L2::Cotton_WorkDoneMethod3() {
  App::Log("Thumb Bandage");
  Play(TaskParticle);
  // The first plaster comes in by the same method that the contact rule calls for the later ones.
  BandageApplyingMethod();
}

// ------------------------------------------------------------ 8: the plasters

void L2::BandageApplyingMethod() {
  App::Log("Done G Done");
  PlayEffect(&SoundManager::WoohSound);
  // BandageObj is the only record of how many plasters are still to come, and the plaster rule
  // reads it after each contact.
  BandageComesIn(BandageObj, BandageParentobj);
}

// ------------------------------------------------------------ the contact rules

namespace {

constexpr Settle kTool{.hideSelf = true};
constexpr Settle kBottle{.removeOtherTrigger = false, .hideSelf = true};  // the target stays for the cotton

const TreatmentRule<L2> kRules[] = {
    {"PiodineBottoleDragObj", "ColliderPaoidine1", false, kBottle, "BloodPressure", &SoundManager::ParticleSound1,
     [](L2& c, GameObject*) { ClinicFrame::AnimatorOn(c.PaodineAnimObj1, 1); }},
    {"Cotton_BirdDragObj", "ColliderPaoidine1", false, kTool, "BloodPressure", &SoundManager::ParticleSound2,
     [](L2& c, GameObject*) { ClinicFrame::AnimatorSpeed(c.PaodineAnimObj1, 1); }},
    {"PurpleBandageDragobj", "PurpleBandageObj", false, kTool, "BloodPressure", &SoundManager::ParticleSound3,
     [](L2& c, GameObject* target) {
       // The target is itself the picture of the plaster in place: the dragged one is hidden by
       // kTool and this one is made opaque instead.
       ClinicFrame::ShowOpaque(target);
       App::Log("ThumbPartDone");
       c.NeedleComingMethod();
     }},
    {"NeedleDragObj", "ColliderStitch1", false, kTool, "BloodPressure", &SoundManager::ParticleSound1,
     [](L2& c, GameObject*) {
       // The needle's animation holds on its first frame until the first tap.
       ClinicFrame::AnimatorOn(c.WoundAnimObj, 0);
       // The tap area opens once the animation is held, so each tap, the first included, releases
       // one stretch of it.
       c.NeedleTapWorkingMethod();
     }},
    {"TubeDragObj", "TubeCollider", false, kTool, "BloodPressure", &SoundManager::EvenComplete1,
     [](L2& c, GameObject*) {
       // The tube's animation runs at once, up to its first squeeze of cream.
       if (c.TubeAnimObj)
         if (auto* a = c.TubeAnimObj->Get<Animator>()) a->setEnabled(true);
       ClinicFrame::Show(c.TubeObj2, true);
       // The tap area opens while the cream is still running. The built-in player taps only at
       // speed 0, so it waits for the first CreamDoingMethod.
       c.NeedleTapWorkingMethod2();
     }},
    {"PiodineBottoleDragObj2", "ColliderPaoidine2", false, kBottle, "BloodPressure", &SoundManager::EvenComplete2,
     [](L2& c, GameObject*) {
       // The still graze is exchanged for its animated picture on contact, not when the bottle
       // comes in, so the graze stays in view while the bottle is carried.
       ClinicFrame::Show(c.handScareObj, false);
       ClinicFrame::Show(c.PaodineAnimObj2, true);
       // The object is shown first and its animator started second, as an animator on a hidden
       // object would not play.
       ClinicFrame::AnimatorOn(c.PaodineAnimObj2, 1);
     }},
    {"Cotton_BirdDragObj2", "ColliderPaoidine2", false, kTool, "BloodPressure", &SoundManager::EvenComplete3,
     [](L2& c, GameObject*) { ClinicFrame::AnimatorSpeed(c.PaodineAnimObj2, 1); }},
    // Any plaster fits any free place on the hand.
    {"Bandage", "BandageCollider", true, kTool, "BloodPressure", &SoundManager::EvenComplete1,
     [](L2& c, GameObject* place) {
       ClinicFrame::ShowOpaque(place);
       if (!c.BandageObj.empty()) {
         // With two plasters used and one left in the list, this brings in the third; after that
         // one the list is empty and the other branch ends the level.
         c.BandageApplyingMethod();
       } else {
         App::Log("LevelDone");
         // The ending runs as a routine on the controller, so the contact rule returns at once and
         // does not wait for it.
         c.StartRoutine(c.LastDelay());
       }
     }},
};

}  // namespace

bool L2::TreatmentRules(AccidentCollisionScript& self, BoxTrigger* other) { return RunTreatmentRules(kRules, self, other); }

// ------------------------------------------------------------ registration

void RegisterClinicLevel2() {
  Registry::Add<L2>("AccidentLevel2ClinicScript");
  AccidentCollisionScript::AddRules(2, ContactPhase::Enter, &L2::TreatmentRules);
  // The step is captured by value because the hook is called long after this function has
  // returned. Instance is read at each call, so an event with no level-2 controller present does
  // nothing.
  auto hook = [](const char* name, void (L2::*step)()) {
    AnimControllerScript::AddHook(name, [step] {
      if (L2* c = L2::Instance) (c->*step)();
    });
  };
  // Each hook here runs the method of the same name, and these names must match the ones the
  // animation events send.
  hook("Cotton_CallMethod2", &L2::Cotton_CallMethod2);
  hook("Cotton_WorkDoneMethod2", &L2::Cotton_WorkDoneMethod2);
  hook("BurstingDoingMethod", &L2::BurstingDoingMethod);
  hook("BurstingDoneMethod", &L2::BurstingDoneMethod);
  hook("CreamDoingMethod", &L2::CreamDoingMethod);
  hook("TubeDoneMethod", &L2::TubeDoneMethod);
  hook("Cotton_CallMethod3", &L2::Cotton_CallMethod3);
  hook("Cotton_WorkDoneMethod3", &L2::Cotton_WorkDoneMethod3);
  RegisterClinic2Play();
}

}  // namespace game
