// Level 5's clinic: the foot of the girl who stepped on a nail. After the
// check-up the foot popup comes in and the treatment runs in five steps:
//   1. a towel rubs the mud spots away, one spot at a time;
//   2. tweezers pull the nail out (the nail's animation tells when it is out);
//   3. the antiseptic bottle, dropped on the cotton, tilts and lets a drop fall;
//   4. the cotton rubs the wounds clean, one at a time;
//   5. the bandages come in one at a time; the last one ends the level.
// Rubbing works while the tool touches the current spot: the spot fades at
// 0.5 alpha a second and is clean at 0.09 or less.
#pragma once
#include <vector>

#include "clinic/ClinicFrame.h"

namespace game {

class AccidentLevel5ClinicScript : public ClinicController<AccidentLevel5ClinicScript, 5> {
 public:
  rr::GameObject* DirtTowelDragObj = nullptr;  // "WipeTowelDragObj"
  std::vector<rr::GameObject*> DirtObj;        // mud spots still to wipe, in order
  rr::GameObject* TwizzerObj = nullptr;        // "TweezerDragObj"
  rr::GameObject* NailObj = nullptr;           // "NailObjPick", the tweezers' target
  rr::GameObject* NailObjAnim = nullptr;       // the nail coming out (its animator)
  rr::GameObject* PaodineObj = nullptr;        // "PiodineBottoleDragObj"
  rr::Image* Drop1 = nullptr;                  // the drop that falls from the bottle
  rr::GameObject* CottonObj = nullptr;         // "Cotton_BirdDragObj"
  std::vector<rr::GameObject*> WoundsObj;      // wounds still to clean, in order
  std::vector<rr::GameObject*> BandageObj;     // bandages not yet brought in

  // Alpha lost per second of rubbing, and the alpha at which a spot is clean.
  static constexpr float kFadePerSecond = 0.5f;
  static constexpr float kCleanAlpha = 0.09f;
  // A clean spot's last trace fades out over this time.
  static constexpr float kLastTraceSeconds = 0.4f;
  // The cotton after the antiseptic: the yellow-brown of the drop.
  static constexpr rr::Color kCottonWet{222 / 255.f, 214 / 255.f, 114 / 255.f, 1.f};

  void Describe(rr::Fields& f) override;

  void FeetWorking_Method();
  void WipeObjWorkDone_Method();
  rr::Routine TwizzerDelay();
  void TwizeerWorkDone();
  void PaodineApply_CottonMethod();
  rr::Routine CottonWorkDelay();
  void CottonWoundWorkDone();
  void BandageApplyingMethod();
  void BonesPartDone_Method();

  // Contact entry: the bottle on the cotton, the tweezers on the nail, a bandage on its place.
  static bool TreatmentRules(AccidentCollisionScript& self, rr::BoxTrigger* other);
  // While a contact lasts: the towel on a mud spot, the cotton on a wound.
  static bool RubRules(AccidentCollisionScript& self, rr::BoxTrigger* other);
  // When it ends: the rubbing sound stops.
  static bool RubEndRules(AccidentCollisionScript& self, rr::BoxTrigger* other);

 protected:
  void HandOver() override;

 private:
  enum class Spots { Dirt, Wounds };
  void Rub(AccidentCollisionScript& self, rr::BoxTrigger* spot, Spots which);
  void PullNail(AccidentCollisionScript& self, rr::BoxTrigger* nail);
  void ApplyAntiseptic(AccidentCollisionScript& self, rr::BoxTrigger* bottle);
  // The towel with a mud spot or the cotton with a wound. True when this
  // object is the towel or the cotton (it decides); match: the other is its spot.
  static bool RubPair(AccidentCollisionScript& self, rr::BoxTrigger* other, Spots& which, bool& match);
  static void MakeCurrent(const std::vector<rr::GameObject*>& spots);
};

}  // namespace game
