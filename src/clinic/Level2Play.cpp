// The built-in player in the level-2 clinic: the check-up, then the hand
// tool by tool, a tap for each blister and each rub of cream, the plasters,
// next; from whichever of these steps the scene has reached.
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

Routine PlayClinic2(Player& p) {
  std::vector<Offer> offers = CheckUpOffers(p);
  auto carry = [&](const std::string& tool, const std::string& target) {
    offers.push_back(Carry(p, Tool(tool), InPopup(target)));
  };
  // Tap each time the animation waits, until the tap area goes.
  auto taps = [&](const std::string& tapArea, GameObject* AccidentLevel2ClinicScript::*anim) {
    offers.push_back(TapWhenHeld(p, InPopup(tapArea), [anim] { return AnimatorOf(anim); }));
  };
  carry("PiodineBottoleDragObj", "Hand/ColliderPaoidine1");
  carry("Cotton_BirdDragObj", "Hand/ColliderPaoidine1");
  carry("PurpleBandageDragobj", "Hand/PaodineAnimObj1/PurpleBandageObj");
  carry("NeedleDragObj", "Hand/ColliderStitch1");
  taps("NeedleTapObj", &AccidentLevel2ClinicScript::WoundAnimObj);
  carry("TubeDragObj", "Hand/TubeCollider");
  taps("NeedleTapObj2", &AccidentLevel2ClinicScript::TubeAnimObj);
  carry("PiodineBottoleDragObj2", "Hand/ColliderPaoidine2");
  carry("Cotton_BirdDragObj2", "Hand/ColliderPaoidine2");
  std::vector<std::string> places;
  for (int i = 1; i <= 3; ++i) places.push_back(InPopup("Hand/PaodineAnimObj2/BandagePlace" + std::to_string(i)));
  for (int i = 1; i <= 3; ++i) offers.push_back(CarryToFree(p, Tool("Bandage" + std::to_string(i)), places));
  offers.push_back(NextOffer(p));
  return PlayOffers(p, std::move(offers));
}

}  // namespace

void RegisterClinic2Play() { Player::Register("10.Level2ClinicsScene", PlayClinic2); }

}  // namespace game
