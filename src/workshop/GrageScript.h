// The workshop, "5.AmbulanceWorkingScene". Entered twice a level: first to
// assemble the ambulance (the child drags its parts onto their places, then
// it gets its wheels and drives off to the fuel station), then after the
// clinic to wash it with eight tools chosen one after another from a tool
// bar that slides in; the last tool unlocks the next level card.
//
// The contact rules that do the cleaning and the placing live in
// ToolsCollisionScript; they work on the lists and references held here.
#pragma once
#include <vector>

#include "engine/behaviour.h"
#include "engine/components.h"
#include "draggable/GrageToolEffects.h"
#include "draggable/HandIndication.h"

namespace game {

class GrageScript : public rr::Behaviour, public HandIndicationController, public GrageToolEffects {
 public:
  static inline GrageScript* instance = nullptr;

  rr::GameObject* BG1 = nullptr;
  rr::GameObject* BG2 = nullptr;
  rr::GameObject* Settingpanel = nullptr;
  rr::GameObject* NextBtn1 = nullptr;
  rr::GameObject* NextBtn2 = nullptr;
  rr::GameObject* Ambulance_SpaceBar = nullptr;
  rr::ParticleSystem* particleSystem = nullptr;
  rr::GameObject* particleSystemTransform = nullptr;
  rr::GameObject* FireTruck = nullptr;
  rr::GameObject* Tire1 = nullptr;
  rr::GameObject* Tire2 = nullptr;
  rr::GameObject* Obj1 = nullptr;
  rr::GameObject* obj2 = nullptr;
  std::vector<rr::GameObject*> AllTruckParts;
  int Counter1 = 0;
  // The bar's rate for the tool in use, set as each tool comes. The bar
  // itself shows how much of the step is really done (StepProgress): at
  // these rates it would fill long before some steps end, or never.
  float BarValueIncrease = 0;
  rr::GameObject* FireTruck2 = nullptr;
  rr::GameObject* NewTire1 = nullptr;
  rr::GameObject* NewTire2 = nullptr;
  rr::GameObject* NewTire3 = nullptr;
  rr::GameObject* SaprayBack = nullptr;
  rr::GameObject* ToolselectionBar = nullptr;
  rr::GameObject* BackBar = nullptr;
  rr::Image* FrontBar = nullptr;
  rr::GameObject* LiquidGunBack = nullptr;
  rr::GameObject* BlourRound = nullptr;
  rr::GameObject* WaterGunBack = nullptr;
  rr::GameObject* SoapGunHandle = nullptr;
  rr::GameObject* SoapCleanerColliderObj = nullptr;
  rr::ParticleSystem* SaprayParticle = nullptr;
  std::vector<rr::Button*> AllCleaningToolsButton;
  std::vector<rr::GameObject*> TruckCleaningTools;
  std::vector<rr::GameObject*> AllLeafList;
  std::vector<rr::GameObject*> AllColoredDirt;
  std::vector<rr::GameObject*> AllGreyDirt;
  std::vector<rr::GameObject*> AllSoapApplyObj;
  std::vector<rr::GameObject*> AllSoapremoveObj;
  std::vector<rr::GameObject*> AllDropsObj;
  std::vector<rr::GameObject*> AllDropsObj2;
  std::vector<rr::GameObject*> PolishObj;
  std::vector<rr::GameObject*> PolishRemoveObj;
  std::vector<rr::GameObject*> Tick_Check1;
  rr::GameObject* Content1 = nullptr;
  rr::ParticleSystem* TaskParticle = nullptr;
  std::vector<rr::GameObject*> HandIndications;
  rr::ParticleSystem* LevelParticle = nullptr;
  // Where the pause hint carries the tool in use: placed so that the tool's
  // contact lands on the next target still waiting; hidden when none is.
  rr::GameObject* HintSpot = nullptr;
  // A soft ring over the spot the pause hint points the tool at, so a
  // child sees which bit of dirt is left; it shows only with the hint.
  rr::GameObject* HintMarker = nullptr;

  void Describe(rr::Fields& f) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Buttons.
  void SelectionFunction();
  void BackToLevel_Method();
  void SettingPopUpOn();
  void Tool_Selection_Method();
  void TruckCleaning_Method();
  // Steps called by the tools and the contact rules.
  void Hand_IndicationMethod() override;
  void Truck_Done_Method();
  void ToolBar_ComingMethod();
  void ToolBar_ComingMethod2();
  void level_CompleteMethod();
  // Open the lowest locked level card and remember it for level selection.
  void SetMehtod();

  // The targets still waiting for washing tool k (0 to 7). Asked every
  // frame (the bar, the hint spot): it copies nothing.
  const std::vector<rr::GameObject*>& StepTargets(int k) const;
  // The tool's contact object: its child that carries the contact rules.
  static rr::GameObject* ContactOf(rr::GameObject* tool);
  // How much of the step of the tool in use is done, 0 to 1, as the bar
  // shows it: the share of its dirt (by the area of the pictures, the
  // half-washed ones counting half) that is gone.
  float StepProgress() const;
  // The washing step under way (the index of its tool), -1 while none is.
  int step() const { return step_; }
  // The step is as good as done: each of its lists has little dirt left, a
  // tenth of what it began with or less than a few percent of the
  // ambulance. A child need not hunt for the last faint speck: what is left
  // goes by itself.
  bool StepNearlyDone() const;
  static constexpr float kStepDoneShare = 0.1f, kSpotsShareOfAmbulance = 0.03f;
  // The dirt (area, canvas units squared) still on one list of step k.
  float DirtLeft(int k, const std::vector<rr::GameObject*>& list) const;

  // The tool effects the held tools set going.
  rr::GameObject* GetBlourRound() override { return BlourRound; }
  rr::GameObject* GetLiquidGunBack() override { return LiquidGunBack; }
  rr::GameObject* GetWaterGunBack() override { return WaterGunBack; }
  rr::GameObject* GetSoapGunHandle() override { return SoapGunHandle; }
  rr::ParticleSystem* GetSaprayParticle() override { return SaprayParticle; }
  rr::GameObject* GetSoapCleanerColliderObj() override { return SoapCleanerColliderObj; }

 private:
  rr::Routine wait1();
  rr::Routine Change2_Level();
  rr::Routine TruckMove_delay();
  // The chosen tool has arrived: switch on (or make) its targets' areas.
  void ToolArrived();
  // The tool-bar hand over the one button that can be tapped.
  void PointAtToolButton();
  void ShowHand(size_t i, rr::GameObject* at);
  void SwitchToolButton(int i, bool on);
  void PlaceHintSpot();
  void PlaceHintMarker(const rr::GameObject* tool, const rr::GameObject* spot);
  void ShowStepProgress();

  // The lists of step k (the polish brush has two: the wax, the drops).
  int StepLists(int k, const std::vector<rr::GameObject*>* out[2]) const;

  // The washing step of the tool in use (-1 while none has arrived), the
  // dirt each of its lists had when it came, and whether the bar showed it done.
  int step_ = -1;
  float stepDirt_[2] = {0, 0};
  mutable std::vector<rr::GameObject*> polishTargets_;  // what StepTargets(6) hands out
  bool stepShownDone_ = false;
  size_t hintTurn_ = 0;     // which leftover the hint shows now
  unsigned hintVisit_ = 0;  // the hint's carry it was chosen for
};

}  // namespace game
