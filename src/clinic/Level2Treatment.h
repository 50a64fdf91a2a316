// The level-2 clinic: after the check-up, the cook's hand is treated in a
// fixed chain of tools, each coming in when the one before has done its
// work: the antiseptic bottle pours on the cut thumb (its animation holds
// until the cotton dabs it clean), the purple plaster goes round the thumb,
// the needle bursts the blisters of the burn one tap at a time, the ointment
// tube squeezes out its cream and each tap rubs it in further, a second
// bottle and cotton clean the graze on the wrist, and the plasters go on one
// by one. The last plaster ends the level.
#pragma once
#include <vector>

#include "clinic/ClinicFrame.h"

namespace game {

class AccidentLevel2ClinicScript : public ClinicController<AccidentLevel2ClinicScript, 2> {
 public:
  rr::GameObject* PaodineBottleObj1 = nullptr;
  rr::GameObject* PaodineColliderObj1 = nullptr;
  rr::GameObject* PaodineAnimObj1 = nullptr;
  rr::GameObject* PaodineCottonObj1 = nullptr;
  rr::GameObject* PurpleBanageDragObj = nullptr;
  rr::GameObject* NeedleObj = nullptr;
  rr::GameObject* WoundColliderObj = nullptr;
  rr::GameObject* WoundAnimObj = nullptr;
  rr::GameObject* NeedleTapObj = nullptr;
  rr::GameObject* TubeObj = nullptr;
  rr::GameObject* TubeColliderObj = nullptr;
  rr::GameObject* TubeAnimObj = nullptr;
  rr::GameObject* TubeObj2 = nullptr;
  rr::GameObject* NeedleTapObj2 = nullptr;
  rr::GameObject* NeedleTapText = nullptr;
  rr::GameObject* handScareObj = nullptr;
  rr::GameObject* PaodineBottleObj2 = nullptr;
  rr::GameObject* PaodineColliderObj2 = nullptr;
  rr::GameObject* PaodineAnimObj2 = nullptr;
  rr::GameObject* PaodineCottonObj2 = nullptr;
  rr::GameObject* BandageParentobj = nullptr;
  std::vector<rr::GameObject*> BandageObj;

  void Describe(rr::Fields& f) override;

  // ---- the controller's steps
  void NeedleComingMethod();
  void StitchingDoingMethod();  // the child's tap while the needle works
  void TubeComingMethod();
  void TubeDoingMethod();       // the child's tap while the cream goes on
  void HandScareRemoveMethod();
  void BandageApplyingMethod();
  void NeedleTapWorkingMethod();
  void NeedleTapWorkingMethod2();
  void NeedleTextMethod();
  rr::Routine Delayiing();

  // ---- what the relay's level-2 hooks do (animation events of the tools)
  void Cotton_CallMethod2();
  void Cotton_WorkDoneMethod2();
  void BurstingDoingMethod();
  void BurstingDoneMethod();
  void CreamDoingMethod();
  void TubeDoneMethod();
  void Cotton_CallMethod3();
  void Cotton_WorkDoneMethod3();

  // ---- the treatment contact rules
  static bool TreatmentRules(AccidentCollisionScript& self, rr::BoxTrigger* other);

 protected:
  void HandOver() override;

 private:
  // A tool comes in; once there it can be carried and the hand points at it.
  void ToolIn(rr::GameObject* tool, rr::GameObject* target, bool wooh);
};

// The built-in player's script for this clinic.
void RegisterClinic2Play();

}  // namespace game
