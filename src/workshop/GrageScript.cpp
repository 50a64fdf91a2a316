#include "workshop/GrageScript.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/AdsManager.h"
#include "draggable/PauseHint.h"
#include "engine/store.h"
#include "draggable/GrageToolDrag.h"
#include "engine/player.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "shell/GameManager.h"
#include "shell/LoadingMenuScene.h"
#include "shell/SoundManager.h"
#include "workshop/ToolsCollisionScript.h"

namespace game {

using namespace rr;

namespace {

void Show(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

bool PlayableLevel(int level) { return level >= 1 && level <= 5; }

// The targets of the chosen tool start to react.
void SwitchOnAreas(const std::vector<GameObject*>& targets) {
  for (GameObject* t : targets)
    if (t)
      if (auto* area = t->Get<BoxTrigger>()) area->setEnabled(true);
}

// A fresh trigger area on a target whose old one an earlier tool took off.
// Should an old one still be there, it is reused rather than doubled.
void MakeArea(GameObject* t, Vec2 size, Vec2 offset) {
  if (!t) return;
  BoxTrigger* area = t->Get<BoxTrigger>();
  if (!area) area = t->Add<BoxTrigger>();
  area->size = size;
  area->offset = offset;
  area->setEnabled(true);
}

void StopLoops() {
  if (SoundManager* s = SoundManager::instance) {
    s->StopLoop();
    s->StopOtherLoop1();
    s->StopOtherLoop2();
  }
}

void Play(ParticleSystem* p) {
  if (p) p->Play();
}

}  // namespace

void GrageScript::Describe(Fields& f) {
  f.ref("BG1", BG1);
  f.ref("BG2", BG2);
  f.ref("Settingpanel", Settingpanel);
  f.ref("NextBtn1", NextBtn1);
  f.ref("NextBtn2", NextBtn2);
  f.ref("Ambulance_SpaceBar", Ambulance_SpaceBar);
  f.ref("particleSystem", particleSystem);
  f.ref("particleSystemTransform", particleSystemTransform);
  f.ref("FireTruck", FireTruck);
  f.ref("Tire1", Tire1);
  f.ref("Tire2", Tire2);
  f.ref("Obj1", Obj1);
  f.ref("obj2", obj2);
  f.ref("AllTruckParts", AllTruckParts);
  f.value("Counter1", Counter1);
  f.value("BarValueIncrease", BarValueIncrease);
  f.ref("FireTruck2", FireTruck2);
  f.ref("NewTire1", NewTire1);
  f.ref("NewTire2", NewTire2);
  f.ref("NewTire3", NewTire3);
  f.ref("SaprayBack", SaprayBack);
  f.ref("ToolselectionBar", ToolselectionBar);
  f.ref("BackBar", BackBar);
  f.ref("FrontBar", FrontBar);
  f.ref("LiquidGunBack", LiquidGunBack);
  f.ref("BlourRound", BlourRound);
  f.ref("WaterGunBack", WaterGunBack);
  f.ref("SoapGunHandle", SoapGunHandle);
  f.ref("SoapCleanerColliderObj", SoapCleanerColliderObj);
  f.ref("SaprayParticle", SaprayParticle);
  f.ref("AllCleaningToolsButton", AllCleaningToolsButton);
  f.ref("TruckCleaningTools", TruckCleaningTools);
  f.ref("AllLeafList", AllLeafList);
  f.ref("AllColoredDirt", AllColoredDirt);
  f.ref("AllGreyDirt", AllGreyDirt);
  f.ref("AllSoapApplyObj", AllSoapApplyObj);
  f.ref("AllSoapremoveObj", AllSoapremoveObj);
  f.ref("AllDropsObj", AllDropsObj);
  f.ref("AllDropsObj2", AllDropsObj2);
  f.ref("PolishObj", PolishObj);
  f.ref("PolishRemoveObj", PolishRemoveObj);
  f.ref("Tick_Check1", Tick_Check1);
  f.ref("Content1", Content1);
  f.ref("TaskParticle", TaskParticle);
  f.ref("HandIndications", HandIndications);
  f.ref("LevelParticle", LevelParticle);
  f.ref("HintSpot", HintSpot);
  f.ref("HintMarker", HintMarker);
  f.op("SelectionFunction", [this] { SelectionFunction(); });
  f.op("BackToLevel_Method", [this] { BackToLevel_Method(); });
  f.op("SettingPopUpOn", [this] { SettingPopUpOn(); });
  f.op("Tool_Selection_Method", [this] { Tool_Selection_Method(); });
  f.op("TruckCleaning_Method", [this] { TruckCleaning_Method(); });
  f.op("Hand_IndicationMethod", [this] { Hand_IndicationMethod(); });
  f.op("Truck_Done_Method", [this] { Truck_Done_Method(); });
  f.op("ToolBar_ComingMethod", [this] { ToolBar_ComingMethod(); });
  f.op("ToolBar_ComingMethod2", [this] { ToolBar_ComingMethod2(); });
  f.op("level_CompleteMethod", [this] { level_CompleteMethod(); });
  f.op("SetMehtod", [this] { SetMehtod(); });
}

void GrageScript::Start() {
  instance = this;
  GrageToolEffects::current = this;
  // The drops soaped on join the second list while the child rubs: room
  // for all of them now.
  AllDropsObj2.reserve(AllDropsObj2.size() + AllDropsObj.size());
  polishTargets_.reserve(AllDropsObj2.capacity() + PolishObj.size());
  const GameManager& g = GameManager::Instance();
  if (g.MakingWork) {
    Show(BG1, true);
    PlayEffect(&SoundManager::DragItemToAssembleSound);
    if (PlayableLevel(g.SelectedLevel)) ShowHand(0, nullptr);
  } else if (g.CleaningWork) {
    Show(BG2, true);
    if (PlayableLevel(g.SelectedLevel)) ToolBar_ComingMethod();
  }
}

void GrageScript::Update() {
  ShowStepProgress();
  PlaceHintSpot();
}

void GrageScript::OnDestroy() {
  if (instance == this) instance = nullptr;
  if (GrageToolEffects::current == this) GrageToolEffects::current = nullptr;
}

// ------------------------------------------------------------ hands

void GrageScript::Hand_IndicationMethod() {
  for (GameObject* h : HandIndications) Show(h, false);
}

// Show a tutorial hand; with `at`, its fingertip goes onto that object first.
void GrageScript::ShowHand(size_t i, GameObject* at) {
  if (i >= HandIndications.size() || !HandIndications[i]) return;
  GameObject* hand = HandIndications[i];
  if (at) {
    Vec3 p = hand->worldPosition();
    Vec3 t = at->worldPosition();
    hand->setWorldPosition({t.x, t.y, p.z});
  }
  hand->SetActive(true);
}

void GrageScript::PointAtToolButton() {
  if (Counter1 < 0 || size_t(Counter1) >= AllCleaningToolsButton.size()) return;
  if (Button* b = AllCleaningToolsButton[size_t(Counter1)]) ShowHand(1, b->gameObject());
}

// ------------------------------------------------------------ assembly

void GrageScript::Truck_Done_Method() {
  Show(Ambulance_SpaceBar, false);
  if (FireTruck)
    if (auto* img = FireTruck->Get<Image>()) img->setEnabled(false);
  Show(Obj1, false);
  Show(obj2, false);
  Show(Tire1, true);
  Show(Tire2, true);
  StartRoutine(TruckMove_delay());
}

Routine GrageScript::TruckMove_delay() {
  PlayEffect(&SoundManager::LevelCompleteSound1);
  co_await Wait(2.f);
  if (FireTruck) MoveLocal(FireTruck, {2500, 52, 0}, 2.f).SetEase(EaseType::Linear);
  if (Tire1)
    if (auto* p = Tire1->Get<TweenPresets>()) p->Restart("Tire1");
  if (Tire2)
    if (auto* p = Tire2->Get<TweenPresets>()) p->Restart("Tire2");
  Play(LevelParticle);
  if (NextBtn1) MoveAnchored(NextBtn1, {-200, 180}, 0.5f).SetEase(EaseType::Linear);
}

void GrageScript::SelectionFunction() {
  PlayEffect(&SoundManager::ClickSound);
  StartRoutine(wait1());
}

Routine GrageScript::wait1() {
  co_await Wait(0.5f);
  LoadingMenuScene::HandOff("6.PetrolPumpScene");
}

// ------------------------------------------------------------ washing

void GrageScript::TruckCleaning_Method() { ToolBar_ComingMethod(); }

void GrageScript::SwitchToolButton(int i, bool on) {
  if (i < 0 || size_t(i) >= AllCleaningToolsButton.size() || !AllCleaningToolsButton[size_t(i)]) return;
  AllCleaningToolsButton[size_t(i)]->setEnabled(on);
}

void GrageScript::ToolBar_ComingMethod() {
  PlayEffect(&SoundManager::WoohSound);
  if (!ToolselectionBar) return;
  MoveAnchored(ToolselectionBar, {-20, -153}, 0.5f).SetEase(EaseType::Linear).OnComplete([this] {
    if (!Content1) return;
    MoveLocal(Content1, {0, 0, 0}, 0.5f).SetEase(EaseType::Linear).OnComplete([this] {
      SwitchToolButton(0, true);
      PointAtToolButton();
      if (BackBar) ScaleTo(BackBar, {1, 1, 1}, 1.f).SetEase(EaseType::Linear);
    });
  });
}

void GrageScript::Tool_Selection_Method() {
  PlayEffect(&SoundManager::ClickSound);
  SwitchToolButton(Counter1, false);
  Show(HandIndications.size() > 1 ? HandIndications[1] : nullptr, false);
  if (!ToolselectionBar) return;
  MoveLocal(ToolselectionBar, {2900, 0, 0}, 0.5f).SetEase(EaseType::Linear).OnComplete([this] {
    PlayEffect(&SoundManager::WoohSound);
    if (TruckCleaningTools.empty() || !TruckCleaningTools.front()) return;
    Vec3 to = Counter1 == 4 ? Vec3{0, 400, 0} : Vec3{750, -370, 0};
    MoveLocal(TruckCleaningTools.front(), to, 0.5f).SetEase(EaseType::Linear).OnComplete([this] { ToolArrived(); });
  });
}

void GrageScript::ToolArrived() {
  ShowHand(2, TruckCleaningTools.empty() ? nullptr : TruckCleaningTools.front());
  step_ = Counter1;
  stepShownDone_ = false;
  bool interstitial = false;
  switch (Counter1) {
    case 0:
      BarValueIncrease = 5.5f;
      SwitchOnAreas(AllLeafList);
      Counter1 = 1;
      break;
    case 1:
      BarValueIncrease = 8.5f;
      SwitchOnAreas(AllColoredDirt);
      Counter1 = 2;
      break;
    case 2:
      BarValueIncrease = 0.3f;
      SwitchOnAreas(AllGreyDirt);
      Counter1 = 3;
      interstitial = true;
      break;
    case 3:
      BarValueIncrease = 1.8f;
      SwitchOnAreas(AllSoapApplyObj);
      Counter1 = 4;
      break;
    case 4:
      BarValueIncrease = 2.f;
      for (GameObject* t : AllSoapremoveObj) MakeArea(t, {100, 100}, {0, 0});
      Counter1 = 5;
      break;
    case 5:
      BarValueIncrease = 1.81f;
      SwitchOnAreas(AllDropsObj);
      Counter1 = 6;
      interstitial = true;
      break;
    case 6:
      BarValueIncrease = 0.215f;
      for (GameObject* t : PolishObj) MakeArea(t, {1277, 500}, {-9.76f, 0});
      // The drops as big as they show (a smaller area hides them from a
      // brush passing close by).
      for (GameObject* t : AllDropsObj2) MakeArea(t, {70, 70}, {0, 0});
      Counter1 = 7;
      break;
    case 7:
      BarValueIncrease = 0.217f;
      if (!PolishRemoveObj.empty()) MakeArea(PolishRemoveObj.front(), {1277, 500}, {-9.76f, 0});
      interstitial = true;
      break;
    default:
      return;
  }
  const std::vector<GameObject*>* lists[2] = {nullptr, nullptr};
  int n = StepLists(step_, lists);
  for (int i = 0; i < 2; ++i) stepDirt_[i] = i < n ? DirtLeft(step_, *lists[i]) : 0;
  if (interstitial)
    if (AdsManager* ads = Ads()) ads->Show_Ad_Inter(nullptr, false);
}

// ------------------------------------------------------------ the step on screen

const std::vector<GameObject*>& GrageScript::StepTargets(int k) const {
  static const std::vector<GameObject*> none;
  switch (k) {
    case 0: return AllLeafList;
    case 1: return AllColoredDirt;
    case 2: return AllGreyDirt;
    case 3: return AllSoapApplyObj;
    case 4: return AllSoapremoveObj;
    case 5: return AllDropsObj;
    case 6:
      // The drops and the wax together, in a list kept for it.
      polishTargets_.assign(AllDropsObj2.begin(), AllDropsObj2.end());
      polishTargets_.insert(polishTargets_.end(), PolishObj.begin(), PolishObj.end());
      return polishTargets_;
    case 7: return PolishRemoveObj;
    default: return none;
  }
}

GameObject* GrageScript::ContactOf(GameObject* tool) {
  if (!tool) return nullptr;
  for (GameObject* c : tool->children())
    if (c->Get<ToolsCollisionScript>()) return c;
  return nullptr;
}

namespace {

// How far a target that is rubbed away (or on) is done, 0 to 1, by its
// picture: the dust and the buffed wax clear, the wax goes on.
float PartDone(int step, const GameObject* t) {
  const Image* img = t ? t->Get<Image>() : nullptr;
  if (!img) return 0;
  float a = img->color.a;
  switch (step) {
    case 2: return std::clamp((1.f - a) / 0.9f, 0.f, 1.f);
    case 6: return t->tag() == "Polish" ? std::clamp(a / 0.99f, 0.f, 1.f) : 0.f;
    case 7: return std::clamp((1.f - a) / 0.91f, 0.f, 1.f);
    default: return 0;
  }
}

// A picture's area on the screen, in canvas units squared.
float Area(const GameObject* t) {
  if (!t) return 0;
  Vec2 size = t->rectSize();
  float sc = t->worldScaleX();
  return std::fabs(size.x * size.y) * sc * sc;
}

}  // namespace

int GrageScript::StepLists(int k, const std::vector<GameObject*>* out[2]) const {
  if (k == 6) {
    out[0] = &PolishObj;
    out[1] = &AllDropsObj2;
    return 2;
  }
  if (k < 0 || k > 7) return 0;
  out[0] = &StepTargets(k);
  return 1;
}

float GrageScript::DirtLeft(int k, const std::vector<GameObject*>& list) const {
  float left = 0;
  for (GameObject* t : list) left += Area(t) * (1.f - PartDone(k, t));
  return left;
}

float GrageScript::StepProgress() const {
  const std::vector<GameObject*>* lists[2] = {nullptr, nullptr};
  int n = StepLists(step_, lists);
  float total = 0, left = 0;
  for (int i = 0; i < n; ++i) {
    total += stepDirt_[i];
    left += DirtLeft(step_, *lists[i]);
  }
  if (total <= 0) return 0;
  return std::clamp(1.f - left / total, 0.f, 1.f);
}

bool GrageScript::StepNearlyDone() const {
  const std::vector<GameObject*>* lists[2] = {nullptr, nullptr};
  int n = StepLists(step_, lists);
  if (n == 0) return false;
  float spots = FireTruck2 ? Area(FireTruck2) * kSpotsShareOfAmbulance : 0;
  for (int i = 0; i < n; ++i) {
    float left = DirtLeft(step_, *lists[i]);
    if (left > std::max(stepDirt_[i] * kStepDoneShare, spots)) return false;
  }
  return true;
}

// The bar tells the truth: it grows with the targets done (and the dust
// rubbed half away) and is full exactly when the tool's step is done. Once
// full it is left alone, to empty as the tool hands over.
void GrageScript::ShowStepProgress() {
  if (!FrontBar || step_ < 0 || stepShownDone_) return;
  float p = StepProgress();
  FrontBar->fillAmount = std::max(FrontBar->fillAmount, p);
  if (p >= 1.f) {
    FrontBar->fillAmount = 1.f;
    stepShownDone_ = true;
  }
}

// The hint carries the tool to each bit of dirt still left in turn, one
// at each carry of the hand, with a soft ring over the bit it shows.
void GrageScript::PlaceHintSpot() {
  if (!HintSpot) return;
  GameObject* tool = step_ >= 0 && !TruckCleaningTools.empty() ? TruckCleaningTools.front() : nullptr;
  GameObject* contact = ContactOf(tool);
  GameObject* next = nullptr;
  if (contact && contact->Get<BoxTrigger>()) {
    const std::vector<GameObject*>& targets = StepTargets(step_);
    size_t left = 0;
    for (GameObject* t : targets)
      if (t && t->activeInHierarchy()) ++left;
    const PauseHint* hint = PauseHint::Instance;
    if (unsigned visit = hint ? hint->carries() : 0; visit != hintVisit_) {
      hintVisit_ = visit;
      ++hintTurn_;
    }
    if (left > 0) {
      size_t turn = hintTurn_ % left;
      for (GameObject* t : targets)
        if (t && t->activeInHierarchy() && turn-- == 0) {
          next = t;
          break;
        }
    }
  }
  if (!next) {
    if (HintSpot->activeSelf()) HintSpot->SetActive(false);
    if (HintMarker && HintMarker->activeSelf()) HintMarker->SetActive(false);
    return;
  }
  // Where the tool's centre goes so that its contact sits on the target,
  // kept inside the box the tool can be carried in.
  Vec2 target = Player::WorldCentre(next);
  Vec3 c = contact->worldPosition();
  Vec2 spot = target - (Vec2{c.x, c.y} - Player::WorldCentre(tool));
  if (auto* drag = tool->Get<GrageToolDrag>(); drag && drag->ClampType == Clamping::Clamp &&
                                              drag->Type == PositionType::Position) {
    spot.x = GrageToolDrag::ClampTo(spot.x, drag->X1, drag->X2);
    spot.y = GrageToolDrag::ClampTo(spot.y, drag->Y1, drag->Y2);
  }
  Vec3 p = HintSpot->worldPosition();
  HintSpot->setWorldPosition({spot.x, spot.y, p.z});
  if (!HintSpot->activeSelf()) HintSpot->SetActive(true);
  PlaceHintMarker(tool, next);
}

void GrageScript::PlaceHintMarker(const GameObject* tool, const GameObject* spot) {
  if (!HintMarker) return;
  const PauseHint* hint = PauseHint::Instance;
  bool on = hint && hint->showing() && hint->target()->gameObject() == tool && hint->destination() == HintSpot;
  if (on != HintMarker->activeSelf()) HintMarker->SetActive(on);
  if (!on) return;
  // Round the bit that is left, a little wider than it; over the big coats
  // (the grime, the wax) a ring at their middle.
  Vec2 at = Player::WorldCentre(spot);
  Vec2 size = spot->rectSize() * spot->worldScaleX();
  float d = std::clamp(std::max(size.x, size.y) * 1.15f, 150.f, 320.f);
  Vec3 p = HintMarker->worldPosition();
  HintMarker->setWorldPosition({at.x, at.y, p.z});
  HintMarker->rect().sizeDelta = {d, d};
}

void GrageScript::ToolBar_ComingMethod2() {
  // The finished tool's step is over; the next begins when its tool arrives.
  step_ = -1;
  PlayEffect(&SoundManager::WoohSound);
  if (TruckCleaningTools.empty() || !TruckCleaningTools.front()) return;
  GameObject* done = TruckCleaningTools.front();
  MoveLocal(done, {1900, 0, 0}, 0.5f).SetEase(EaseType::Linear).OnComplete([this, done] {
    if (!TruckCleaningTools.empty() && TruckCleaningTools.front() == done) TruckCleaningTools.erase(TruckCleaningTools.begin());
    if (!Tick_Check1.empty()) {
      Show(Tick_Check1.front(), true);
      Tick_Check1.erase(Tick_Check1.begin());
    }
    if (!ToolselectionBar) return;
    MoveAnchored(ToolselectionBar, {-20, -153}, 0.5f).SetEase(EaseType::Linear).OnComplete([this] {
      SwitchToolButton(Counter1, true);
      PointAtToolButton();
    });
  });
}

void GrageScript::level_CompleteMethod() {
  if (TruckCleaningTools.empty() || !TruckCleaningTools.front()) return;
  GameObject* last = TruckCleaningTools.front();
  MoveLocal(last, {1900, 0, 0}, 0.5f).SetEase(EaseType::Linear).OnComplete([this, last] {
    StopLoops();
    std::erase(TruckCleaningTools, last);
    Play(LevelParticle);
    PlayEffect(&SoundManager::LevelCompleteSound1);
    if (NextBtn2) MoveAnchored(NextBtn2, {-200, 180}, 0.5f).SetEase(EaseType::Linear);
    SetMehtod();
  });
}

void GrageScript::SetMehtod() {
  if (!PlayableLevel(GameManager::Instance().SelectedLevel)) return;
  // Card 0 is open from the first start on (level selection opens it every
  // time), so it is never the card that washing unlocks, even in a store
  // that has not seen level selection yet.
  for (int i = 1; i < 5; ++i) {
    std::string key = "UnlockedLevels" + std::to_string(i);
    if (Settings::GetInt(key, 0) != 0) continue;
    Settings::SetInt(key, 1);
    Settings::SetInt("PopUpValue", i);
    return;
  }
}

void GrageScript::BackToLevel_Method() { StartRoutine(Change2_Level()); }

Routine GrageScript::Change2_Level() {
  co_await Wait(1.f);
  LoadingMenuScene::HandOff("4.LevelSelection");
}

// ------------------------------------------------------------ settings

void GrageScript::SettingPopUpOn() {
  PlayEffect(&SoundManager::buttonClick);
  if (AdsManager* ads = Ads()) {
    ads->Show_BannerAd_Medium(AdPosition::BottomLeft);
    ads->Hide_BannerAd1();
  }
  Show(Settingpanel, true);
}

}  // namespace game
