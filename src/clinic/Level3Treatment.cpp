/*
 * Moves the face treatment on by a loop between contacts and animation events. A tool dropped on
 * its target matches a row of kRules, which starts or resumes an animation; an event in that
 * animation reaches one of the hooks registered at the bottom by name, and the hooked step brings
 * in the next tool. So the order of treatment lives in the WorkDone steps, not in the table. The
 * plasters leave this loop: their rule asks for the next one directly, until BandageObj is empty
 * and the level is complete.
 */
#include "clinic/Level3Treatment.h"

#include "clinic/ClinicLevels.h"
#include "engine/app.h"
#include "rescue/AccidentCollision.h"
#include "rescue/AnimControllerScript.h"

namespace game {

using namespace rr;

using L3 = AccidentLevel3ClinicScript;

void L3::Describe(Fields& f) {
  ClinicFrame::Describe(f);
  f.ref("TweezerObj", TweezerObj);
  f.ref("TweezerColliderObj", TweezerColliderObj);
  f.ref("TweezerAnimObj", TweezerAnimObj);
  f.ref("TubeObj", TubeObj);
  f.ref("TubeColliderObj", TubeColliderObj);
  f.ref("TubeAnimObj", TubeAnimObj);
  f.ref("EyeDropObj", EyeDropObj);
  f.ref("EyeDropColliderObj", EyeDropColliderObj);
  f.ref("EyeDropAnimObj", EyeDropAnimObj);
  f.ref("Red_EyeObj", Red_EyeObj);
  f.ref("PaodineBottleObj1", PaodineBottleObj1);
  f.ref("PaodineColliderObj1", PaodineColliderObj1);
  f.ref("PaodineAnimObj1", PaodineAnimObj1);
  f.ref("PaodineCottonObj1", PaodineCottonObj1);
  f.ref("PaodineCottonObj2", PaodineCottonObj2);
  f.ref("BandageParentobj", BandageParentobj);
  f.ref("BandageObj", BandageObj);
  f.op("BandageApplyingMethod", [this] { BandageApplyingMethod(); });
}

// Each call brings its own tool and shows its own target, even while another
// tool is still on its way.
void L3::Tools_ComingMethod2(GameObject* Obj1, GameObject* Obj2) { ToolComesIn(Obj1, Obj2, true); }

// The first link of the chain; each later tool is brought in by the step its predecessor's
// animation event calls.
void L3::HandOver() { Tools_ComingMethod2(TweezerObj, TweezerColliderObj); }

void L3::Tweezer_WorkDoneMethod3() {
  App::Log("Done G Done");
  Play(TaskParticle);
  PlayEffect(&SoundManager::CoolSound);
  Tools_ComingMethod2(TubeObj, TubeColliderObj);
}

void L3::Tube_WorkDoneMethod3() {
  App::Log("Done G Done");
  Play(TaskParticle);
  PlayEffect(&SoundManager::So_GoodSound);
  Tools_ComingMethod2(EyeDropObj, EyeDropColliderObj);
}

// Reached from the eye drops' animation event. The bottle brought in here shares its target,
// PaodineColliderObj1, with the cotton that follows it.
void L3::EyeDrop_WorkDoneMethod3() {
  App::Log("Done G Done");
  AskForInterstitial();
  Play(TaskParticle);
  Show(Red_EyeObj, true);
  Tools_ComingMethod2(PaodineBottleObj1, PaodineColliderObj1);
}

// The bottle has poured: its animation holds until the cotton dabs.
void L3::PaoDine_WorkDoneMethod3() {
  App::Log("Done G Done");
  Play(TaskParticle);
  PlayEffect(&SoundManager::CoolSound);
  // Speed 0 freezes the animation at the pouring frame. The cotton's row in kRules sets the speed
  // back to 1, so it goes on from that frame and does not start again.
  AnimatorSpeed(PaodineAnimObj1, 0);
  Show(PaodineCottonObj2, false);
  Tools_ComingMethod2(PaodineCottonObj1, PaodineColliderObj1);
}

void L3::Cotton_WWorkDoneMethod3() {
  App::Log("Done G Done");
  Play(TaskParticle);
  PlayEffect(&SoundManager::So_GoodSound);
  BandageApplyingMethod();
  AskForInterstitial();
}

void L3::BandageApplyingMethod() {
  App::Log("Done G Done");
  PlayEffect(&SoundManager::WoohSound);
  BandageComesIn(BandageObj, BandageParentobj);
}

// ------------------------------------------------------------ the contact rules

namespace {

constexpr Settle kPicker{.removeOwnImage = true, .hideSelf = true};      // tweezer, tube, eye drops
constexpr Settle kBottle{.removeOtherTrigger = false, .hideSelf = true};  // the target stays for the cotton
constexpr Settle kTool{.hideSelf = true};

// The flag after the two names chooses how they are compared: false matches object names, true
// matches tags. The single tools go by name, while the plasters share one tag and so need only one
// row. Bottle and cotton both aim at ColliderPaoidine1 and are told apart by the tool's name
// alone.
const TreatmentRule<L3> kRules[] = {
    {"TweezerDragObj", "ColliderTwizzer1", false, kPicker, "BloodPressure", &SoundManager::EvenComplete1,
     [](L3& c, GameObject*) { ClinicFrame::AnimatorOn(c.TweezerAnimObj, 1); }},
    {"TubeDragObj", "TubeCollider", false, kPicker, "BloodPressure", &SoundManager::ParticleSound1,
     [](L3& c, GameObject*) {
       // The tweezers' animation object stays in view after its work and goes only now. The tube's
       // object is shown before its animator is started, as a hidden object would not play.
       ClinicFrame::Show(c.TweezerAnimObj, false);
       ClinicFrame::Show(c.TubeAnimObj, true);
       ClinicFrame::AnimatorOn(c.TubeAnimObj, 1);
     }},
    {"EyeDropDragObj", "ColliderEyeDrop1", false, kPicker, "BloodPressure", &SoundManager::ParticleSound2,
     [](L3& c, GameObject*) { ClinicFrame::AnimatorOn(c.EyeDropAnimObj, 1); }},
    {"PiodineBottoleDragObj", "ColliderPaoidine1", false, kBottle, "Padoine", &SoundManager::ParticleSound3,
     [](L3& c, GameObject*) { ClinicFrame::AnimatorOn(c.PaodineAnimObj1, 1); }},
    {"Cotton_BirdDragObj", "ColliderPaoidine1", false, kTool, "BloodPressure", &SoundManager::ParticleSound1,
     [](L3& c, GameObject*) { ClinicFrame::AnimatorSpeed(c.PaodineAnimObj1, 1); }},
    // Any plaster fits any free place on the face.
    {"Bandage", "BandageCollider", true, kTool, "BloodPressure", &SoundManager::ParticleSound3,
     [](L3& c, GameObject* place) {
       ClinicFrame::ShowOpaque(place);
       // This relies on BandageComesIn taking each plaster it brings out of the list. With three
       // plasters, the cotton step brings the first and leaves two; placing the first and the
       // second brings another each time, and placing the third finds the list empty and ends the
       // level.
       if (!c.BandageObj.empty()) {
         c.BandageApplyingMethod();
       } else {
         App::Log("LevelDone");
         c.LevelComplete_Method();
       }
     }},
};

}  // namespace

bool L3::TreatmentRules(AccidentCollisionScript& self, BoxTrigger* other) { return RunTreatmentRules(kRules, self, other); }

// ------------------------------------------------------------ registration

void RegisterClinicLevel3() {
  Registry::Add<L3>("AccidentLevel3ClinicScript");
  AccidentCollisionScript::AddRules(3, ContactPhase::Enter, &L3::TreatmentRules);
  auto hook = [](const char* name, void (L3::*step)()) {
    // The clinic is looked up when the event fires, not when the hook is added, so one
    // registration serves whichever clinic is current, and an event without a clinic does nothing.
    AnimControllerScript::AddHook(name, [step] {
      if (L3* c = L3::Instance) (c->*step)();
    });
  };
  // The strings must equal the event names in the animations; a mismatch would leave the chain
  // waiting at that tool.
  hook("Tweezer_WorkDoneMethod3", &L3::Tweezer_WorkDoneMethod3);
  hook("Tube_WorkDoneMethod3", &L3::Tube_WorkDoneMethod3);
  hook("EyeDrop_WorkDoneMethod3", &L3::EyeDrop_WorkDoneMethod3);
  hook("PaoDine_WorkDoneMethod3", &L3::PaoDine_WorkDoneMethod3);
  hook("Cotton_WWorkDoneMethod3", &L3::Cotton_WWorkDoneMethod3);
  RegisterClinic3Play();
}

}  // namespace game
