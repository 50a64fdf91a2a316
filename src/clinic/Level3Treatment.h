// The level-3 clinic: after the check-up, the goalkeeper's face is treated
// in a fixed chain of tools, each brought in by the same step once the one
// before has done its work: the tweezers pick the grass and the pebble out
// of the graze on his forehead, the ointment tube calms the swelling on his
// cheek, the eye drops soothe his sore eye, the antiseptic bottle pours on
// the grazes (its animation holds until the cotton dabs them clean), and the
// plasters go on one by one. The last plaster ends the level.
#pragma once
#include <vector>

#include "clinic/ClinicFrame.h"

namespace game {

class AccidentLevel3ClinicScript : public ClinicController<AccidentLevel3ClinicScript, 3> {
 public:
  rr::GameObject* TweezerObj = nullptr;
  rr::GameObject* TweezerColliderObj = nullptr;
  rr::GameObject* TweezerAnimObj = nullptr;
  rr::GameObject* TubeObj = nullptr;
  rr::GameObject* TubeColliderObj = nullptr;
  rr::GameObject* TubeAnimObj = nullptr;
  rr::GameObject* EyeDropObj = nullptr;
  rr::GameObject* EyeDropColliderObj = nullptr;
  rr::GameObject* EyeDropAnimObj = nullptr;
  rr::GameObject* Red_EyeObj = nullptr;
  rr::GameObject* PaodineBottleObj1 = nullptr;
  rr::GameObject* PaodineColliderObj1 = nullptr;
  rr::GameObject* PaodineAnimObj1 = nullptr;
  rr::GameObject* PaodineCottonObj1 = nullptr;
  rr::GameObject* PaodineCottonObj2 = nullptr;
  rr::GameObject* BandageParentobj = nullptr;
  std::vector<rr::GameObject*> BandageObj;

  void Describe(rr::Fields& f) override;

  // Bring tool Obj1 in and show its target Obj2 (each call keeps its own pair).
  void Tools_ComingMethod2(rr::GameObject* Obj1, rr::GameObject* Obj2);
  void BandageApplyingMethod();

  // ---- what the relay's level-3 hooks do (animation events of the tools)
  void Tweezer_WorkDoneMethod3();
  void Tube_WorkDoneMethod3();
  void EyeDrop_WorkDoneMethod3();
  void PaoDine_WorkDoneMethod3();
  void Cotton_WWorkDoneMethod3();

  // ---- the treatment contact rules
  static bool TreatmentRules(AccidentCollisionScript& self, rr::BoxTrigger* other);

 protected:
  void HandOver() override;
};

// The built-in player's script for this clinic.
void RegisterClinic3Play();

}  // namespace game
