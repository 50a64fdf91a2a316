// The clinic of every level. A sliding check-up panel offers the nebulizer,
// the thermometer and the blood-pressure machine one after another; each
// tool comes in, the child drags it onto the patient, it settles at its
// rest place and does its work (smoke and a green lamp, a reading that
// counts up to 99, three readings that count up to 91, 80 and 85). Then the
// level's treatment popup comes in and the level's own treatment runs; at
// its end the popup leaves, the next button slides in and takes the
// ambulance back to the workshop for washing.
//
// The five clinic controllers share this frame. What differs between the
// levels is data (ClinicLevel); each level's controller adds its fields and
// its treatment on top (see docs/CLINIC.md).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "draggable/HandIndication.h"
#include "engine/behaviour.h"
#include "engine/app.h"
#include "engine/components.h"
#include "engine/small_function.h"
#include "rescue/AccidentCollision.h"
#include "shell/SoundManager.h"

namespace game {

class AccidentCollisionScript;

using Clip = rr::AudioClip SoundManager::*;

// What one level's clinic does differently.
struct ClinicLevel {
  enum class EndParticle { InLevelComplete, WhenLastDelayStarts, AfterLastDelayWait };

  int level = 1;
  const char* popupField = "LegTreatmentPopUpObj";      // the treatment popup's field name
  const char* smokeField = "NebulizerSmokeParticle";    // the nebulizer smoke's field name
  bool woohWhenPanelMovesIn = false;   // else when the panel has arrived
  bool woohWhenPanelMovesOut = false;  // else when the panel has left
  bool delay2Particle = true;          // TaskParticle at the start of Delay2
  bool delay2CheerAfterWait = false;   // the cheer after the 1 s wait, else at once
  Clip delay2Cheer = &SoundManager::CoolSound;
  rr::Vec2 nebulizerRest;
  Clip nebulizerSound = &SoundManager::EvenComplete1;
  rr::Vec2 thermometerRest;
  Clip thermometerSound = &SoundManager::EvenComplete2;
  rr::Vec2 bloodPressureRest;
  Clip bloodPressureSound = &SoundManager::EvenComplete3;
  bool stopLoopWhenMachineStartsToLeave = false;  // else when it has left
  bool cheerWhenMachineHasLeft = true;             // CorrectThingHappenSound
  bool interstitialBeforePopupMoves = false;       // else when the popup has arrived
  EndParticle endParticle = EndParticle::InLevelComplete;
  bool youDidIt = true;

  // The table of the five levels (1..5); other numbers get level 1's.
  static const ClinicLevel& Of(int level);
};

// How a contact rule settles the tool that met its target.
struct Settle {
  bool removeOwnImage = false;     // the tool's own picture goes (its children keep theirs)
  bool removeOtherTrigger = true;  // the target's trigger area goes too
  bool hideSelf = false;           // the tool disappears
};

class ClinicFrame : public rr::Behaviour, public HandIndicationController {
 public:
  explicit ClinicFrame(int level) : data(ClinicLevel::Of(level)) {}

  // The clinic controller of the loaded scene of that level (null when none).
  static ClinicFrame* Of(int level);
  // The clinic controller of the loaded scene, whatever its level.
  static ClinicFrame* Current();
  // Interstitials the clinics have asked for since the process started.
  static inline int interstitialsAsked = 0;

  const ClinicLevel& data;

  // ---- scene references and fields of every clinic
  int CheckUpCount = 0;
  float countSpeed = 3;
  rr::GameObject* CheckUpObj = nullptr;
  std::vector<rr::GameObject*> CheckUpBtn;
  std::vector<rr::GameObject*> CheckUpTools;
  std::vector<rr::GameObject*> CheckUpTicks;
  std::vector<rr::GameObject*> CheckUpColliderObj;
  std::vector<rr::GameObject*> HandIndications;
  rr::GameObject* NebulizerOnBtn = nullptr;
  rr::Image* GreenLight = nullptr;
  rr::Image* RedLight = nullptr;
  rr::Sprite Green1;
  rr::Sprite Gray1;
  rr::ParticleSystem* NebulizerSmokeParticle = nullptr;  // named by the level's smokeField
  rr::Text* ThermometerText = nullptr;
  rr::GameObject* BloodPressureOnBtn = nullptr;
  rr::Text* BloodPressureText1 = nullptr;
  rr::Text* BloodPressureText2 = nullptr;
  rr::Text* BloodPressureText3 = nullptr;
  rr::GameObject* TreatmentPopUp = nullptr;  // named by the level's popupField
  rr::GameObject* NextBtn = nullptr;
  rr::GameObject* Settingpanel = nullptr;
  rr::ParticleSystem* particleSystem = nullptr;
  rr::GameObject* particleSystemTransform = nullptr;
  rr::ParticleSystem* TaskParticle = nullptr;
  rr::ParticleSystem* LevelParticle = nullptr;
  // The patient as they look once treated (smiling, patched up), laid over
  // the patient and shown when the level is done. Optional.
  rr::GameObject* PatientWellObj = nullptr;
  // The patient as they look hurt, hidden when PatientWellObj shows (for a
  // well look that does not cover the hurt one). Optional.
  rr::GameObject* PatientHurtObj = nullptr;

  // A level's controller describes these first, then its own fields.
  void Describe(rr::Fields& f) override;
  void Start() override;
  void OnDestroy() override;

  // ---- the check-up station
  void CheckUp_Method();
  void CheckUpTools_Method(rr::GameObject* Obj);
  void Tools_ComingMethod();
  rr::Routine Delay1();
  void NebulizerOn_Method();
  rr::Routine Delay2();
  void Thermometer_Value();
  rr::Routine CountTo100();
  void Thermometer_DoneMethod();
  rr::Routine Delay3();
  void BloodPressure_Value1();
  rr::Routine BloodPressureMachine_Method();
  rr::Routine BloodPressureCountTo1();
  rr::Routine BloodPressureCountTo2();
  rr::Routine BloodPressureCountTo3();
  // ---- the level end and the buttons
  void Hand_IndicationMethod() override;
  void LevelComplete_Method();
  rr::Routine LastDelay();
  void SettingPopUpOn();
  void LevelFunction();
  rr::Routine wait1();

  // ---- the check-up contact rules (added for every level by RegisterClinicFrame)
  static bool CheckUpRules(AccidentCollisionScript& self, rr::BoxTrigger* other);

  // ---- shared by the levels' treatments
  // The settle steps of a contact rule: the tool can no longer be carried,
  // the contact particle plays where it met the target, the first hand
  // indication leaves the list and the rule's sound plays.
  void SettleTool(AccidentCollisionScript& self, rr::BoxTrigger* other, Settle how, Clip sound);
  // Move a tool to where tools come in, (535, -351) over 1 s, then run arrived.
  void ComeIn(rr::GameObject* tool, rr::Callback arrived);
  void ShowFirstHand();
  void HideFirstHand();   // hides it and removes it from the list
  void RemoveFirstHand(); // removes it from the list, leaves it as it is
  void AskForInterstitial();
  // A step that needs an entry its list no longer has: logged, and the step goes no further.
  void StepStops(const char* step, const char* list) const;
  // A treatment tool comes in; on arrival (with a whoosh if asked) the hand
  // points at it, its target shows (if it has one) and it can be carried.
  void ToolComesIn(rr::GameObject* tool, rr::GameObject* target, bool woohOnArrival,
                   std::function<void()> alsoOnArrival = nullptr);
  // The first bandage of the list comes in; on arrival (after alsoOnArrival,
  // if given) the hand points at it, the bandages' holder shows, it can be
  // carried and leaves the list.
  void BandageComesIn(std::vector<rr::GameObject*>& bandages, rr::GameObject* holder,
                      std::function<void()> alsoOnArrival = nullptr);
  // The start of a tap step: the tap area shows and the tap hint pops up.
  void TapStepOn(rr::GameObject* tapArea, rr::GameObject* tapHint);
  // The tap hint pops in, stays 2 s and pops out again.
  rr::Routine PopTapHint(rr::GameObject* tapHint);
  static void Play(rr::ParticleSystem* p);
  static void Show(rr::GameObject* o, bool on);
  static void ButtonOn(rr::GameObject* o, bool on);
  static void DragOn(rr::GameObject* o, bool on);
  // Switch the object's animator on (it plays its default clip) at a speed.
  static void AnimatorOn(rr::GameObject* o, float speed);
  static void AnimatorSpeed(rr::GameObject* o, float speed);
  // Show a bandage place with its picture opaque and untinted.
  static void ShowOpaque(rr::GameObject* o);

  static constexpr rr::Vec2 kComeIn{535, -351};
  static constexpr rr::Vec2 kGone{2535, -351};

 protected:
  // The level's typed Instance (set on start, cleared when it goes).
  virtual void SetInstance(bool on) = 0;
  // The level's first treatment step, once its popup has arrived.
  virtual void HandOver() = 0;

 private:
  rr::Routine Count(rr::Text* text, int bound, float step);
  rr::Routine EndOfCheckUp();
  void MoveLinear(rr::GameObject* o, rr::Vec2 to, float seconds, rr::Callback arrived);
  void SettleNebulizer(AccidentCollisionScript& self, rr::BoxTrigger* other);
  void SettleThermometer(AccidentCollisionScript& self, rr::BoxTrigger* other);
  void SettleBloodPressure(AccidentCollisionScript& self, rr::BoxTrigger* other);
  // The nebulizer's mask and the blood-pressure cuff (the tool's child
  // `part`) lie by the machine as it comes in; once it has settled they go
  // onto the patient, at the empty object `place` beside the patient's
  // targets ("MaskPlace", "CuffPlace"), and the machine's "Hose" (at the
  // machine's socket) is laid out to them: the nebulizer's soft tube hangs
  // from the mask's socket, the cuff's straight tube is turned and
  // stretched. The smoke comes from the mask.
  // A scene without them keeps its machine as it is.
  void PutOnPatient(rr::GameObject* tool, const char* part, rr::GameObject* patient, const char* place,
                    rr::ParticleSystem* smoke);
  // When the nebulizer's step ends its mask comes off the face, back to
  // where it lay by the machine, its tube put away and its smoke with it:
  // the thermometer that comes next goes into a free mouth.
  void LiftMask();
  rr::GameObject* maskOn_ = nullptr;  // the mask while it is on the face
  rr::Vec3 maskRest_{};               // where it lay by the machine, in the machine's units
};

// A level's controller: the frame with the level's own class-wide Instance.
//   class AccidentLevel2ClinicScript : public ClinicController<AccidentLevel2ClinicScript, 2> { ... };
template <class Self, int Level>
class ClinicController : public ClinicFrame {
 public:
  static inline Self* Instance = nullptr;
  ClinicController() : ClinicFrame(Level) {}

 protected:
  void SetInstance(bool on) override {
    if (on) Instance = static_cast<Self*>(this);
    else if (Instance == this) Instance = nullptr;
  }
};

// One treatment contact rule of a level's table: the tool's own name (or
// tag), its target's name (or tag), how the tool settles, the log line (""
// for none), the sound and the step that follows (told the target, or with
// thenTool the tool too; leave the one not used out or null).
template <class C>
struct TreatmentRule {
  const char* self;
  const char* other;
  bool byTag;
  Settle settle;
  const char* log;
  Clip sound;
  void (*then)(C& clinic, rr::GameObject* target) = nullptr;
  void (*thenTool)(C& clinic, rr::GameObject* tool, rr::GameObject* target) = nullptr;
};

// Run a level's table of treatment rules against one contact: the first rule
// whose own name (or tag) matches decides, and runs when the target matches
// too. Answers whether a rule's own name matched.
template <class C, size_t N>
bool RunTreatmentRules(const TreatmentRule<C> (&rules)[N], AccidentCollisionScript& self, rr::BoxTrigger* other) {
  for (const TreatmentRule<C>& r : rules) {
    if (r.byTag ? !self.SelfTagged(r.self) : !self.SelfNamed(r.self)) continue;
    bool match = r.byTag ? AccidentCollisionScript::Tagged(other, r.other) : AccidentCollisionScript::Named(other, r.other);
    C* clinic = C::Instance;
    if (!match || !clinic) return true;
    rr::GameObject* target = other->gameObject();
    if (r.log && *r.log) rr::App::Log(r.log);
    clinic->SettleTool(self, other, r.settle, r.sound);
    if (r.then) r.then(*clinic, target);
    if (r.thenTool) r.thenTool(*clinic, self.gameObject(), target);
    return true;
  }
  return false;
}

// The frame's check-up rules for the five levels' contact-rule components.
void RegisterClinicFrame();

}  // namespace game
