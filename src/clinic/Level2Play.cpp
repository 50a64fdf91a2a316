// The built-in player in the level-2 clinic: the check-up, then the hand
// tool by tool, a tap for each blister and each rub of cream, the plasters,
// next.
#include <string>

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
  co_await Carry(p, "PiodineBottoleDragObj", "ColliderPaoidine1", step);
  co_await Carry(p, "Cotton_BirdDragObj", "ColliderPaoidine1", step);
  co_await Carry(p, "PurpleBandageDragobj", "PurpleBandageObj", step);
  co_await Carry(p, "NeedleDragObj", "ColliderStitch1", step);
  co_await Taps(p, "NeedleTapObj", &AccidentLevel2ClinicScript::WoundAnimObj, step);
  co_await Carry(p, "TubeDragObj", "TubeCollider", step);
  co_await Taps(p, "NeedleTapObj2", &AccidentLevel2ClinicScript::TubeAnimObj, step);
  co_await Carry(p, "PiodineBottoleDragObj2", "ColliderPaoidine2", step);
  co_await Carry(p, "Cotton_BirdDragObj2", "ColliderPaoidine2", step);
  for (int i = 1; i <= 3; ++i)
    co_await Carry(p, "Bandage" + std::to_string(i), "BandagePlace" + std::to_string(i), step);
  p.StartRoutine(TapNextWhenIn(p));
}

}  // namespace

void RegisterClinic2Play() { Player::Register("10.Level2ClinicsScene", PlayClinic2); }

}  // namespace game
