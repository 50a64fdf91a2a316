#include "clinic/ClinicFrame.h"

#include <cmath>
#include <string>

#include "ads/AdsManager.h"
#include "draggable/GrageToolDrag.h"
#include "engine/app.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "rescue/AccidentCollision.h"
#include "shell/GameManager.h"
#include "shell/LoadingMenuScene.h"

namespace game {

using namespace rr;

namespace {

ClinicFrame* g_byLevel[6] = {};

// The five clinics, side by side: everything that is not here is the same.
ClinicLevel Level(int n) {
  ClinicLevel l;
  l.level = n;
  l.nebulizerRest = {-39, -241};
  l.thermometerRest = {-430, 137};
  l.bloodPressureRest = {-68, -234};
  switch (n) {
    case 1:
      l.nebulizerRest = {-24, -251};
      l.thermometerRest = {-416, 96};
      l.bloodPressureRest = {-24, -254};
      break;
    case 2:
      l.popupField = "HandTreatmentPopUpObj";
      l.nebulizerRest = {-12, -282};
      l.thermometerRest = {-416, 96};
      l.bloodPressureRest = {-24, -254};
      l.endParticle = ClinicLevel::EndParticle::WhenLastDelayStarts;
      break;
    case 3:
      l.popupField = "FaceTreatmentPopUpObj";
      l.woohWhenPanelMovesOut = true;
      l.delay2Particle = false;
      l.delay2CheerAfterWait = true;
      l.interstitialBeforePopupMoves = true;
      l.youDidIt = false;
      break;
    case 4:
      l.popupField = "HandTreatmentPopUpObj";
      l.smokeField = "NeublizerSmokeParticle";
      l.woohWhenPanelMovesIn = true;
      l.woohWhenPanelMovesOut = true;
      l.nebulizerSound = &SoundManager::EvenComplete3;
      l.thermometerSound = &SoundManager::ParticleSound1;
      l.bloodPressureSound = &SoundManager::ParticleSound2;
      l.stopLoopWhenMachineStartsToLeave = true;
      l.cheerWhenMachineHasLeft = false;
      l.interstitialBeforePopupMoves = true;
      l.endParticle = ClinicLevel::EndParticle::AfterLastDelayWait;
      break;
    case 5:
      l.popupField = "FeetTreatmentPopUpObj";
      l.smokeField = "NeublizerSmokeParticle";
      l.delay2Cheer = &SoundManager::So_GoodSound;
      l.nebulizerSound = &SoundManager::ParticleSound1;
      l.thermometerSound = &SoundManager::ParticleSound2;
      l.bloodPressureRest = {-68, -200};
      l.bloodPressureSound = &SoundManager::ParticleSound3;
      l.stopLoopWhenMachineStartsToLeave = true;
      l.cheerWhenMachineHasLeft = false;
      l.interstitialBeforePopupMoves = true;
      l.endParticle = ClinicLevel::EndParticle::AfterLastDelayWait;
      break;
    default:
      break;
  }
  return l;
}

void StopLoop() {
  if (SoundManager* s = SoundManager::instance) s->StopLoop();
}

void SetText(Text* t, int n) {
  if (t) t->text = std::to_string(n);
}

// The entry at the front of a list, or null when the list is empty.
GameObject* Front(const std::vector<GameObject*>& v) { return v.empty() ? nullptr : v.front(); }

void PopFront(std::vector<GameObject*>& v) {
  if (!v.empty()) v.erase(v.begin());
}

void RemoveComponent(Component* c) {
  if (c) World::Get().Destroy(c);
}

// The mask's socket, where its tube goes in: this far below the mask's
// middle, in the mask's units.
constexpr float kMaskSocketBelow = 50;

// A soft tube (the nebulizer's hose) from its own place, the machine's
// socket, to `to` (the mask's socket), both in its parent's units. It rises
// out of the machine's lid and comes up into the mask from below, sagging
// between the two as a real tube does, so it hangs from the mask instead of
// lying across the child's face. Its pieces come in four rows, drawn in
// order: the outline's bands and joints, then the fill's. A band is laid
// along each chord of the curve (stretched to its length, its own height
// kept), a joint rounds each bend and the two ends. False when the tube has
// no such rows (a straight piece, laid by the caller).
bool LayTube(GameObject* tube, Vec2 to) {
  GameObject* rows[4] = {tube->Find("OutlineBands"), tube->Find("OutlineJoints"), tube->Find("FillBands"),
                         tube->Find("FillJoints")};
  for (GameObject* r : rows)
    if (!r || r->children().empty()) return false;
  const Vec2 from = tube->anchoredPosition(), d = to - from;
  const float reach = d.length();
  // It leaves the lid straight up and the mask down and towards the
  // machine, so it is off the child soon after the chin.
  const float side = d.x < 0 ? 1.f : -1.f;
  const Vec2 c1 = Vec2{0, reach * 0.35f}, c2 = d + Vec2{side * 0.5f, -0.8f} * (reach * 0.4f);
  auto at = [&](float t) {
    const float u = 1 - t;
    return c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + d * (t * t * t);
  };
  for (int pass = 0; pass < 2; ++pass) {
    const auto& bands = rows[pass * 2]->children();
    const auto& joints = rows[pass * 2 + 1]->children();
    Vec2 last = at(0);
    for (size_t i = 0; i < joints.size(); ++i) {
      const Vec2 p = at(joints.size() > 1 ? float(i) / float(joints.size() - 1) : 1.f);
      joints[i]->setLocalPosition({p.x, p.y, 0});
      if (i > 0 && i - 1 < bands.size()) {
        GameObject* band = bands[i - 1];
        const Vec2 chord = p - last, mid = (p + last) * 0.5f;
        const float width = band->rectSize().x;
        band->setLocalPosition({mid.x, mid.y, 0});
        band->setLocalEuler({0, 0, std::atan2(chord.y, chord.x) * 180.f / float(M_PI)});
        if (width > 0) band->setLocalScale({chord.length() / width, band->localScale().y, 1});
      }
      last = p;
    }
  }
  tube->SetActive(true);
  return true;
}

}  // namespace

const ClinicLevel& ClinicLevel::Of(int level) {
  static const ClinicLevel table[5] = {Level(1), Level(2), Level(3), Level(4), Level(5)};
  return table[(level >= 1 && level <= 5) ? level - 1 : 0];
}

ClinicFrame* ClinicFrame::Of(int level) { return (level >= 1 && level <= 5) ? g_byLevel[level] : nullptr; }

ClinicFrame* ClinicFrame::Current() {
  for (ClinicFrame* f : g_byLevel)
    if (f) return f;
  return nullptr;
}

void ClinicFrame::Describe(Fields& f) {
  f.value("CheckUpCount", CheckUpCount);
  f.value("countSpeed", countSpeed);
  f.ref("CheckUpObj", CheckUpObj);
  f.ref("CheckUpBtn", CheckUpBtn);
  f.ref("CheckUpTools", CheckUpTools);
  f.ref("CheckUpTicks", CheckUpTicks);
  f.ref("CheckUpColliderObj", CheckUpColliderObj);
  f.ref("HandIndications", HandIndications);
  f.ref("NebulizerOnBtn", NebulizerOnBtn);
  f.ref("GreenLight", GreenLight);
  f.ref("RedLight", RedLight);
  f.ref("Green1", Green1);
  f.ref("Gray1", Gray1);
  f.ref(data.smokeField, NebulizerSmokeParticle);
  f.ref("ThermometerText", ThermometerText);
  f.ref("BloodPressureOnBtn", BloodPressureOnBtn);
  f.ref("BloodPressureText1", BloodPressureText1);
  f.ref("BloodPressureText2", BloodPressureText2);
  f.ref("BloodPressureText3", BloodPressureText3);
  f.ref(data.popupField, TreatmentPopUp);
  f.ref("NextBtn", NextBtn);
  f.ref("Settingpanel", Settingpanel);
  f.ref("particleSystem", particleSystem);
  f.ref("particleSystemTransform", particleSystemTransform);
  f.ref("TaskParticle", TaskParticle);
  f.ref("LevelParticle", LevelParticle);
  f.ref("PatientWellObj", PatientWellObj);
  f.ref("PatientHurtObj", PatientHurtObj);
  f.op("CheckUp_Method", [this] { CheckUp_Method(); });
  // The button passes its own object's path: {"call": "...CheckUpTools_Method", "arg": "Canvas/..."}.
  DefineOp("CheckUpTools_Method", [this](const OpArg& a) { CheckUpTools_Method(World::Get().Find(a.s)); });
  f.op("Tools_ComingMethod", [this] { Tools_ComingMethod(); });
  f.op("NebulizerOn_Method", [this] { NebulizerOn_Method(); });
  f.op("Thermometer_Value", [this] { Thermometer_Value(); });
  f.op("Thermometer_DoneMethod", [this] { Thermometer_DoneMethod(); });
  f.op("BloodPressure_Value1", [this] { BloodPressure_Value1(); });
  f.op("Hand_IndicationMethod", [this] { Hand_IndicationMethod(); });
  f.op("LevelComplete_Method", [this] { LevelComplete_Method(); });
  f.op("SettingPopUpOn", [this] { SettingPopUpOn(); });
  f.op("LevelFunction", [this] { LevelFunction(); });
}

void ClinicFrame::Start() {
  if (countSpeed <= 0) {
    App::Log(std::string(typeName()) + ": countSpeed " + std::to_string(countSpeed) +
             " is not above 0, so the readings count at the usual speed (3)");
    countSpeed = 3;
  }
  SetInstance(true);
  g_byLevel[data.level] = this;
  CheckUp_Method();
}

void ClinicFrame::OnDestroy() {
  SetInstance(false);
  if (g_byLevel[data.level] == this) g_byLevel[data.level] = nullptr;
}

// ------------------------------------------------------------ small pieces

void ClinicFrame::Play(ParticleSystem* p) {
  if (p) p->Play();
}

void ClinicFrame::Show(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

void ClinicFrame::ButtonOn(GameObject* o, bool on) {
  if (!o) return;
  if (auto* b = o->Get<Button>()) b->setEnabled(on);
}

void ClinicFrame::DragOn(GameObject* o, bool on) {
  if (!o) return;
  if (auto* d = o->Get<GrageToolDrag>()) d->setEnabled(on);
}

void ClinicFrame::AnimatorOn(GameObject* o, float speed) {
  if (!o) return;
  if (auto* a = o->Get<Animator>()) {
    a->speed = speed;
    a->setEnabled(true);
  }
}

void ClinicFrame::AnimatorSpeed(GameObject* o, float speed) {
  if (!o) return;
  if (auto* a = o->Get<Animator>()) a->speed = speed;
}

void ClinicFrame::ShowOpaque(GameObject* o) {
  if (!o) return;
  o->SetActive(true);
  if (auto* img = o->Get<Image>()) img->color = Color{1, 1, 1, 1};
}

void ClinicFrame::ShowFirstHand() { Show(Front(HandIndications), true); }

void ClinicFrame::HideFirstHand() {
  Show(Front(HandIndications), false);
  PopFront(HandIndications);
}

void ClinicFrame::RemoveFirstHand() { PopFront(HandIndications); }

void ClinicFrame::StepStops(const char* step, const char* list) const {
  App::Log(std::string(typeName()) + "." + step + ": the scene's list " + list +
           " has no entry for this step, so the step stops here");
}

void ClinicFrame::AskForInterstitial() {
  ++interstitialsAsked;
  if (AdsManager* ads = Ads()) ads->Show_Ad_Inter(nullptr, false);
}

void ClinicFrame::MoveLinear(GameObject* o, Vec2 to, float seconds, rr::Callback arrived) {
  if (!o) return;
  Tween& t = MoveAnchored(o, to, seconds).SetEase(EaseType::Linear);
  if (arrived) t.OnComplete(std::move(arrived));
}

void ClinicFrame::ComeIn(GameObject* tool, rr::Callback arrived) {
  MoveLinear(tool, kComeIn, 1, std::move(arrived));
}

void ClinicFrame::ToolComesIn(GameObject* tool, GameObject* target, bool woohOnArrival,
                              std::function<void()> alsoOnArrival) {
  if (!tool) return;
  ComeIn(tool, [this, tool, target, woohOnArrival, also = std::move(alsoOnArrival)] {
    if (woohOnArrival) PlayEffect(&SoundManager::WoohSound);
    ShowFirstHand();
    if (target) Show(target, true);
    DragOn(tool, true);
    if (also) also();
  });
}

void ClinicFrame::BandageComesIn(std::vector<GameObject*>& bandages, GameObject* holder,
                                 std::function<void()> alsoOnArrival) {
  GameObject* bandage = Front(bandages);
  if (!bandage) return;
  ComeIn(bandage, [this, &bandages, bandage, holder, also = std::move(alsoOnArrival)] {
    if (also) also();
    ShowFirstHand();
    Show(holder, true);
    DragOn(bandage, true);
    if (Front(bandages) == bandage) PopFront(bandages);
  });
}

void ClinicFrame::TapStepOn(GameObject* tapArea, GameObject* tapHint) {
  Show(tapArea, true);
  StartRoutine(PopTapHint(tapHint));
}

Routine ClinicFrame::PopTapHint(GameObject* tapHint) {
  if (!tapHint) co_return;
  ScaleTo(tapHint, {1, 1, 1}, 0.5f).SetEase(EaseType::Linear);
  co_await Wait(2);
  ScaleTo(tapHint, {0, 0, 0}, 0.5f).SetEase(EaseType::Linear);
}

// ------------------------------------------------------------ offering an item

void ClinicFrame::CheckUp_Method() {
  if (!CheckUpObj) return;
  if (data.woohWhenPanelMovesIn) PlayEffect(&SoundManager::WoohSound);
  MoveLinear(CheckUpObj, {-97, -160}, 0.5f, [this] {
    if (!data.woohWhenPanelMovesIn) PlayEffect(&SoundManager::WoohSound);
    GameObject* button = Front(CheckUpBtn);
    if (!button) return;
    ButtonOn(button, true);
    ShowFirstHand();
    PopFront(CheckUpBtn);
  });
}

void ClinicFrame::CheckUpTools_Method(GameObject* Obj) {
  PlayEffect(&SoundManager::CheckUpItemSelectSound);
  ButtonOn(Obj, false);
  HideFirstHand();
  Tools_ComingMethod();
}

void ClinicFrame::Tools_ComingMethod() {
  if (!CheckUpObj) return;
  if (data.woohWhenPanelMovesOut) PlayEffect(&SoundManager::WoohSound);
  MoveLinear(CheckUpObj, {1101, -160}, 0.5f, [this] {
    if (!data.woohWhenPanelMovesOut) PlayEffect(&SoundManager::WoohSound);
    StartRoutine(Delay1());
  });
}

Routine ClinicFrame::Delay1() {
  co_await Wait(0.5f);
  PlayEffect(&SoundManager::WoohSound);
  if (CheckUpCount < 0 || size_t(CheckUpCount) >= CheckUpTools.size()) co_return;
  GameObject* tool = CheckUpTools[size_t(CheckUpCount)];
  MoveLinear(tool, kComeIn, 0.5f, [this, tool] {
    // A tool with no tick or no place on the patient would be carried with
    // nowhere to go: the step stops here instead.
    if (CheckUpTicks.empty() || CheckUpColliderObj.empty()) {
      StepStops("Delay1", CheckUpTicks.empty() ? "CheckUpTicks" : "CheckUpColliderObj");
      return;
    }
    DragOn(tool, true);
    ShowFirstHand();
    Show(Front(CheckUpTicks), true);
    PopFront(CheckUpTicks);
    Show(Front(CheckUpColliderObj), true);
    PopFront(CheckUpColliderObj);
    ++CheckUpCount;
  });
}

// ------------------------------------------------------------ the contact rules

bool ClinicFrame::CheckUpRules(AccidentCollisionScript& self, BoxTrigger* other) {
  const std::string& name = self.gameObject()->name();
  ClinicFrame* clinic = Of(self.level);
  if (name == "NebulizerMachineParent") {
    if (clinic && AccidentCollisionScript::Named(other, "ColliderNebulizer1")) clinic->SettleNebulizer(self, other);
    return true;
  }
  if (name == "Thermometer") {
    if (clinic && AccidentCollisionScript::Named(other, "ColliderThermometer")) clinic->SettleThermometer(self, other);
    return true;
  }
  if (name == "BPMachineParent") {
    if (clinic && AccidentCollisionScript::Named(other, "ColliderBP1")) clinic->SettleBloodPressure(self, other);
    return true;
  }
  return false;
}

void ClinicFrame::SettleTool(AccidentCollisionScript& self, BoxTrigger* other, Settle how, Clip sound) {
  GameObject* o = self.gameObject();
  if (how.removeOwnImage) RemoveComponent(o->Get<Image>());
  // The carrying goes first: its off step stops the object's tweens, and
  // the moves that follow the rule must not be cut short.
  RemoveComponent(o->Get<GrageToolDrag>());
  RemoveComponent(o->Get<BoxTrigger>());
  RemoveComponent(o->Get<CanvasGroup>());
  RemoveComponent(o->Get<PointerRaycaster>());
  if (how.removeOtherTrigger && other) RemoveComponent(other);
  self.ContactParticle(other, particleSystem, particleSystemTransform);
  if (how.hideSelf) o->SetActive(false);
  RemoveFirstHand();
  PlayEffect(sound);
}

void ClinicFrame::SettleNebulizer(AccidentCollisionScript& self, BoxTrigger* other) {
  App::Log("Nebulizder");
  GameObject* tool = self.gameObject();
  GameObject* patient = other ? other->gameObject()->parent() : nullptr;
  SettleTool(self, other, {.removeOwnImage = true}, data.nebulizerSound);
  MoveLinear(tool, data.nebulizerRest, 0.5f, [this, tool, patient] {
    if ((maskOn_ = tool->Find("Mask"))) maskRest_ = maskOn_->localPosition();
    PutOnPatient(tool, "Mask", patient, "MaskPlace", NebulizerSmokeParticle);
    ButtonOn(NebulizerOnBtn, true);
    ShowFirstHand();
  });
}

void ClinicFrame::SettleThermometer(AccidentCollisionScript& self, BoxTrigger* other) {
  App::Log("Nebulizder");
  SettleTool(self, other, {}, data.thermometerSound);
  GameObject* o = self.gameObject();
  MoveLinear(o, data.thermometerRest, 0.5f, [this, o] {
    RotateTo(o, {0, 0, 40}, 0.5f).SetEase(EaseType::Linear).OnComplete([this, o] {
      StartRoutine(CountTo100());
      GameObject* first = o->children().empty() ? nullptr : o->children().front();
      if (first)
        if (auto* p = first->Get<TweenPresets>()) p->Restart("FadeObj");
      // The bubble that holds the reading comes up with it (upright now that
      // the thermometer has turned), where it is not that first child.
      if (GameObject* bubble = ThermometerText ? ThermometerText->gameObject()->parent() : nullptr; bubble && bubble != first)
        if (auto* p = bubble->Get<TweenPresets>()) p->Restart("FadeObj");
      StartRoutine(Delay3());
    });
  });
}

void ClinicFrame::SettleBloodPressure(AccidentCollisionScript& self, BoxTrigger* other) {
  App::Log("BloodPressure");
  GameObject* tool = self.gameObject();
  GameObject* patient = other ? other->gameObject()->parent() : nullptr;
  SettleTool(self, other, {.removeOwnImage = true}, data.bloodPressureSound);
  MoveLinear(tool, data.bloodPressureRest, 0.5f, [this, tool, patient] {
    PutOnPatient(tool, "Cuff", patient, "CuffPlace", nullptr);
    ButtonOn(BloodPressureOnBtn, true);
    ShowFirstHand();
  });
}

void ClinicFrame::PutOnPatient(GameObject* tool, const char* part, GameObject* patient, const char* place,
                               ParticleSystem* smoke) {
  GameObject* p = tool->Find(part);
  GameObject* at = patient ? patient->Find(place) : nullptr;
  if (!p || !at) return;
  const Vec3 w = at->worldPosition();
  MoveWorld(p, {w.x, w.y, p->worldPosition().z}, 0.4f).SetEase(EaseType::Linear).OnComplete([tool, p, smoke] {
    GameObject* hose = tool->Find("Hose");
    if (hose && hose->parent() == p->parent() &&
        !LayTube(hose, p->anchoredPosition() - Vec2{0, kMaskSocketBelow * p->localScale().y})) {
      // a straight piece from the machine's end of the hose to the mask or
      // cuff, in the machine's own units
      const Vec2 d = p->anchoredPosition() - hose->anchoredPosition();
      const float length = std::sqrt(d.x * d.x + d.y * d.y), width = hose->rectSize().x;
      if (width > 0) {
        hose->setLocalEuler({0, 0, std::atan2(d.y, d.x) * 180.f / float(M_PI)});
        hose->setLocalScale({length / width, 1, 1});
        hose->SetActive(true);
      }
    }
    if (smoke) smoke->gameObject()->setWorldPosition(p->worldPosition());
  });
}

// ------------------------------------------------------------ nebulizer

void ClinicFrame::NebulizerOn_Method() {
  PlayEffect(&SoundManager::CheckUpItemSelectSound);
  HideFirstHand();
  Play(NebulizerSmokeParticle);
  ButtonOn(NebulizerOnBtn, false);
  if (GreenLight) GreenLight->sprite = Green1;
  if (RedLight) RedLight->sprite = Gray1;
  if (SoundManager* s = SoundManager::instance) s->PlayLoop(s->OxygenSound);
  StartRoutine(Delay2());
}

Routine ClinicFrame::Delay2() {
  if (data.delay2Particle) Play(TaskParticle);
  if (!data.delay2CheerAfterWait) PlayEffect(data.delay2Cheer);
  co_await Wait(1);
  if (data.delay2CheerAfterWait) PlayEffect(data.delay2Cheer);
  LiftMask();
  CheckUp_Method();
}

void ClinicFrame::LiftMask() {
  GameObject* mask = maskOn_;
  maskOn_ = nullptr;
  if (!mask) return;
  if (GameObject* hose = mask->parent() ? mask->parent()->Find("Hose") : nullptr) hose->SetActive(false);
  // The machine runs on until the thermometer is done: its smoke goes with the mask.
  MoveLocal(mask, maskRest_, 0.4f).SetEase(EaseType::Linear).OnComplete([this, mask] {
    if (NebulizerSmokeParticle) NebulizerSmokeParticle->gameObject()->setWorldPosition(mask->worldPosition());
  });
}

// ------------------------------------------------------------ thermometer

void ClinicFrame::Thermometer_Value() { StartRoutine(CountTo100()); }

void ClinicFrame::Thermometer_DoneMethod() { StartRoutine(Delay3()); }

Routine ClinicFrame::Count(Text* text, int bound, float step) {
  if (!text) co_return;
  for (int n = 0; n <= bound; ++n) {
    SetText(text, n);
    co_await Wait(step);
  }
  SetText(text, bound);
}

// Shows 0 to 99, then stays on "99": a healthy child never reads 100.
Routine ClinicFrame::CountTo100() { return Count(ThermometerText, 99, 0.2f / countSpeed); }

Routine ClinicFrame::Delay3() {
  co_await Wait(4);
  // The nebulizer and the thermometer leave together; without both the step stops.
  if (CheckUpTools.size() < 2) {
    StepStops("Delay3", "CheckUpTools");
    co_return;
  }
  GameObject* thermometer = CheckUpTools[1];
  if (thermometer && !thermometer->children().empty())
    if (auto* p = thermometer->children().front()->Get<TweenPresets>()) p->PauseAll();
  for (size_t i = 0; i < 2; ++i) MoveLinear(CheckUpTools[i], kGone, 1, [this] { PopFront(CheckUpTools); });
  if (NebulizerSmokeParticle) NebulizerSmokeParticle->Stop();
  StopLoop();
  Play(TaskParticle);
  PlayEffect(&SoundManager::CorrectThingHappenSound);
  co_await Wait(3);
  CheckUp_Method();
  CheckUpCount = 0;
}

// ------------------------------------------------------------ blood pressure

void ClinicFrame::BloodPressure_Value1() {
  PlayEffect(&SoundManager::CheckUpItemSelectSound);
  if (SoundManager* s = SoundManager::instance) s->PlayLoop(s->BPMachineSound);
  HideFirstHand();
  ButtonOn(BloodPressureOnBtn, false);
  StartRoutine(BloodPressureMachine_Method());
}

Routine ClinicFrame::BloodPressureMachine_Method() {
  co_await Wait(0.1f);
  StartRoutine(BloodPressureCountTo1());
  co_await Wait(3);
  StartRoutine(BloodPressureCountTo2());
  co_await Wait(5);
  StartRoutine(BloodPressureCountTo3());
}

Routine ClinicFrame::BloodPressureCountTo1() { return Count(BloodPressureText1, 91, 0.1f / countSpeed); }

Routine ClinicFrame::BloodPressureCountTo2() { return Count(BloodPressureText2, 80, 0.5f / countSpeed); }

// The last reading ends the check-up.
Routine ClinicFrame::BloodPressureCountTo3() {
  if (!BloodPressureText3) co_return;
  for (int n = 0; n <= 85; ++n) {
    SetText(BloodPressureText3, n);
    co_await Wait(0.1f / countSpeed);
  }
  SetText(BloodPressureText3, 85);
  co_await Wait(1);
  if (data.stopLoopWhenMachineStartsToLeave) StopLoop();
  MoveLinear(Front(CheckUpTools), kGone, 1, [this] {
    PopFront(CheckUpTools);
    Play(TaskParticle);
    if (!data.stopLoopWhenMachineStartsToLeave) StopLoop();
    if (data.cheerWhenMachineHasLeft) PlayEffect(&SoundManager::CorrectThingHappenSound);
    if (data.interstitialBeforePopupMoves) AskForInterstitial();
    MoveLinear(TreatmentPopUp, {0, 75}, 1, [this] {
      if (!data.interstitialBeforePopupMoves) AskForInterstitial();
      HandOver();
    });
  });
}

// ------------------------------------------------------------ level end

void ClinicFrame::LevelComplete_Method() {
  if (data.endParticle == ClinicLevel::EndParticle::InLevelComplete) Play(TaskParticle);
  StartRoutine(LastDelay());
}

Routine ClinicFrame::LastDelay() {
  if (data.endParticle == ClinicLevel::EndParticle::WhenLastDelayStarts) Play(TaskParticle);
  co_await Wait(1);
  if (data.endParticle == ClinicLevel::EndParticle::AfterLastDelayWait) Play(TaskParticle);
  MoveLinear(TreatmentPopUp, {0, 2375}, 1, [this] {
    Play(LevelParticle);
    Show(PatientWellObj, true);
    Show(PatientHurtObj, false);
    if (data.youDidIt) PlayEffect(&SoundManager::YouDidItSound);
    MoveLinear(NextBtn, {-200, 180}, 0.5f, nullptr);
  });
}

void ClinicFrame::Hand_IndicationMethod() {
  for (GameObject* h : HandIndications) Show(h, false);
}

void ClinicFrame::SettingPopUpOn() {
  PlayEffect(&SoundManager::buttonClick);
  if (AdsManager* ads = Ads()) {
    ads->Show_BannerAd_Medium(AdPosition::BottomLeft);
    ads->Hide_BannerAd1();
  }
  Show(Settingpanel, true);
}

void ClinicFrame::LevelFunction() {
  PlayEffect(&SoundManager::ClickSound);
  StartRoutine(wait1());
}

// Back to the workshop, this time to wash the ambulance.
Routine ClinicFrame::wait1() {
  co_await Wait(0.5f);
  LoadingMenuScene::HandOff("5.AmbulanceWorkingScene");
  GameManager::Instance().MakingWork = false;
  GameManager::Instance().CleaningWork = true;
}

// ------------------------------------------------------------ registration

void RegisterClinicFrame() {
  for (int level = 1; level <= 5; ++level)
    AccidentCollisionScript::AddRules(level, ContactPhase::Enter, &ClinicFrame::CheckUpRules);
}

}  // namespace game
