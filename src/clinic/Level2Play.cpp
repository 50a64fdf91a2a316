// The built-in player in the level-2 clinic: the check-up, then the hand
// tool by tool, a tap for each blister and each rub of cream, the plasters,
// next.
#include <string>
#include <vector>

#include "clinic/ClinicPlay.h"
#include "clinic/Level2Treatment.h"
#include "engine/components.h"

namespace game {

using namespace rr;

namespace {

std::string InPopup(const std::string& name) { return "Canvas/HandTreatmentPopUpObj/" + name; }
std::string Tool(const std::string& name) { return "Canvas/Treatment/" + name; }

Animator* AnimatorOf(GameObject* AccidentLevel2ClinicScript::*field) {
  auto* c = AccidentLevel2ClinicScript::Instance;
  GameObject* o = c ? c->*field : nullptr;
  return o ? o->Get<Animator>() : nullptr;
}

// Carry the tool onto its target once it can be carried; the wait ends when it is done.
WaitUntil Carry(Player& p, const std::string& tool, const std::string& target, bool& done) {
  done = false;
  p.StartRoutine(CarryWhenReady(p, Tool(tool), InPopup(target), done));
  return WaitUntil([&done] { return done; });
}

// Tap each time the animation waits, until the tap area goes.
WaitUntil Taps(Player& p, const std::string& tapArea, GameObject* AccidentLevel2ClinicScript::*anim, bool& done) {
  done = false;
  p.StartRoutine(TapEachHold(p, InPopup(tapArea), [anim] { return AnimatorOf(anim); }, done));
  return WaitUntil([&done] { return done; });
}

Routine PlayClinic2(Player& p) {
  bool checked = false;
  p.StartRoutine(PlayCheckUp(p, checked));
  co_await WaitUntil([&checked] { return checked; });

  bool step = false;
  co_await Carry(p, "PiodineBottoleDragObj", "Hand/ColliderPaoidine1", step);
  co_await Carry(p, "Cotton_BirdDragObj", "Hand/ColliderPaoidine1", step);
  co_await Carry(p, "PurpleBandageDragobj", "Hand/PaodineAnimObj1/PurpleBandageObj", step);
  co_await Carry(p, "NeedleDragObj", "Hand/ColliderStitch1", step);
  co_await Taps(p, "NeedleTapObj", &AccidentLevel2ClinicScript::WoundAnimObj, step);
  co_await Carry(p, "TubeDragObj", "Hand/TubeCollider", step);
  co_await Taps(p, "NeedleTapObj2", &AccidentLevel2ClinicScript::TubeAnimObj, step);
  co_await Carry(p, "PiodineBottoleDragObj2", "Hand/ColliderPaoidine2", step);
  co_await Carry(p, "Cotton_BirdDragObj2", "Hand/ColliderPaoidine2", step);
  std::vector<std::string> places;
  for (int i = 1; i <= 3; ++i) places.push_back(InPopup("Hand/PaodineAnimObj2/BandagePlace" + std::to_string(i)));
  for (int i = 1; i <= 3; ++i) {
    step = false;
    p.StartRoutine(CarryToFreePlace(p, Tool("Bandage" + std::to_string(i)), places, step));
    co_await WaitUntil([&step] { return step; });
  }
  p.StartRoutine(TapNextWhenIn(p));
}

}  // namespace

void RegisterClinic2Play() { Player::Register("10.Level2ClinicsScene", PlayClinic2); }

}  // namespace game
