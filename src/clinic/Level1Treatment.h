// The level-1 clinic: after the check-up, the motorbike rider's leg wound is
// treated in a fixed chain of tools, each coming in when the one before has
// done its work: the tweezers pick out the gravel, the scissors cut away the
// torn trouser leg, the antiseptic bottle pours (its animation holds until
// the cotton dabs the wound clean), the needle stitches the cut one tap per
// stitch, and the plasters go on one by one wherever there is room.
#pragma once
#include <vector>

#include "clinic/ClinicFrame.h"

namespace game {

class AccidentLevel1ClinicScript : public ClinicController<AccidentLevel1ClinicScript, 1> {
 public:
  rr::GameObject* TweezerObj = nullptr;
  rr::GameObject* TweezerColliderObj = nullptr;
  rr::GameObject* TweezerAnimObj = nullptr;
  rr::GameObject* ScissorObj = nullptr;
  rr::GameObject* ScissorColliderObj = nullptr;
  rr::GameObject* ScissorAnimObj = nullptr;
  rr::GameObject* PaodineBottleObj = nullptr;
  rr::GameObject* PaodineColliderObj = nullptr;
  rr::GameObject* PaodineAnimObj = nullptr;
  rr::GameObject* PaodineCottonObj = nullptr;
  rr::GameObject* SimpleWoundObj = nullptr;
  rr::GameObject* WoundAnimObj = nullptr;
  rr::GameObject* NeedleObj = nullptr;
  rr::GameObject* WoundColliderObj = nullptr;
  rr::GameObject* NeedleTapObj = nullptr;
  rr::GameObject* NeedleTapText = nullptr;
  rr::GameObject* BandageParentobj = nullptr;
  std::vector<rr::GameObject*> BandageObj;

  void Describe(rr::Fields& f) override;

  // The child's tap while stitching: the stitching runs on to its next stitch.
  void StitchingDoingMethod();
  void NeedleTapWorkingMethod();
  void NeedleTextMethod();
  rr::Routine Delayiing();

  // ---- what the relay's level-1 hooks do (animation events of the tools)
  void Tweezer_WorkDoneMethod();
  void Scissor_WorkDoneMethod();
  void Cotton_CallMethod();
  void Cotton_WorkDoneMethod();
  void StitchDone();        // the relay's StitchingDoingMethod: hold after a stitch
  void StitchingDoneMethod();

  // ---- the treatment contact rules
  static bool TreatmentRules(AccidentCollisionScript& self, rr::BoxTrigger* other);

 protected:
  void HandOver() override;
};

}  // namespace game
