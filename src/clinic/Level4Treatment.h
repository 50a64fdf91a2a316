// Level 4's clinic: the hand of the child from the car accident. After the
// check-up the hand popup comes in with three panels in turn:
//   1. the scanner: a tap on its button lights the green lamp, the laser
//      fades in and sweeps the hand six times while the X-ray hums;
//   2. the bones: a tray of bone pieces slides in and the child puts each
//      piece into a gap on the X-ray picture, in any order;
//   3. the bandages: they come in one at a time and are put on the hand;
//      the last one ends the level.
#pragma once
#include <vector>

#include "clinic/ClinicFrame.h"

namespace game {

class AccidentLevel4ClinicScript : public ClinicController<AccidentLevel4ClinicScript, 4> {
 public:
  rr::GameObject* PopUp1 = nullptr;  // the scanner panel
  rr::GameObject* PopUp2 = nullptr;  // the bones panel
  rr::GameObject* PopUp3 = nullptr;  // the bandage panel
  rr::GameObject* ScannerBtn = nullptr;
  rr::Image* ScannerLaser = nullptr;  // transparent until the scan starts
  rr::Image* GreenLight2 = nullptr;
  rr::Image* RedLight2 = nullptr;
  rr::GameObject* BonesPlate = nullptr;        // the tray; its children are the pieces
  std::vector<rr::GameObject*> BOnesObj;       // the pieces not yet placed
  std::vector<rr::GameObject*> BandageObj;     // the bandages not yet brought in

  // Where the laser goes, one move after the other.
  static constexpr rr::Vec2 kLaserLow{37, -220};
  static constexpr rr::Vec2 kLaserHigh{37, 125};
  static constexpr int kLaserMoves = 6;
  static constexpr float kLaserMoveSeconds = 1.5f;

  void Describe(rr::Fields& f) override;

  void ScannerWorking_Method();
  void BonesPartDone_Method();
  void BandageApplyingMethod();
  // The bones rule's step: the gap shows its bone; the last piece ends the bones.
  void BonePlaced(rr::GameObject* piece, rr::GameObject* gap);

  // The treatment's contact rules: a piece tagged "Bones" on a place tagged
  // "BonesCollider", a bandage on a place tagged "BandageCollider".
  static bool TreatmentRules(AccidentCollisionScript& self, rr::BoxTrigger* other);

 protected:
  void HandOver() override;

 private:
  void Sweep(int move);
  void ScanDone();
};

}  // namespace game
