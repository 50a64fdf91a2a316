// The built-in player in the level-1 clinic: the check-up, then the leg
// treatment tool by tool, a tap for each stitch, the plasters, next; from
// whichever of these steps the scene has reached.
#include <string>
#include <vector>

#include "clinic/ClinicPlay.h"
#include "clinic/Level1Treatment.h"
#include "engine/components.h"

namespace game {

using namespace rr;

namespace {

const char* kPopup = "Canvas/LegTreatmentPopUpObj";

std::string InPopup(const char* name) { return std::string(kPopup) + "/" + name; }
std::string Tool(const char* name) { return std::string("Canvas/Treatment/") + name; }

Routine PlayClinic1(Player& p) {
  std::vector<Offer> offers = CheckUpOffers(p);
  const std::pair<const char*, const char*> steps[] = {
      {"TweezerDragObj", "ColliderTweezer1"},      {"ScissorDragObj", "ColliderScissor1"},
      {"PiodineBottoleDragObj", "ColliderPaoidine1"}, {"Cotton_BirdDragObj", "ColliderPaoidine1"},
      {"NeedleDragObj", "ColliderStitch1"},
  };
  for (auto [tool, target] : steps) offers.push_back(Carry(p, Tool(tool), InPopup(target)));
  // One tap for each stitch, each when the needle waits.
  offers.push_back(TapWhenHeld(p, InPopup("NeedleTapObj"), [] {
    auto* c = AccidentLevel1ClinicScript::Instance;
    return c && c->WoundAnimObj ? c->WoundAnimObj->Get<Animator>() : nullptr;
  }));
  // Each plaster onto a place still free.
  std::vector<std::string> places;
  for (int k = 1; k <= 3; ++k) places.push_back(InPopup(("BandagePlace" + std::to_string(k)).c_str()));
  for (int i = 1; i <= 3; ++i) offers.push_back(CarryToFree(p, Tool(("Bandage" + std::to_string(i)).c_str()), places));
  offers.push_back(NextOffer(p));
  return PlayOffers(p, std::move(offers));
}

}  // namespace

void RegisterClinic1Play() { Player::Register("8.Level1ClinicsScene", PlayClinic1); }

}  // namespace game
