// The built-in player in the level-3 clinic: the check-up, then the face
// tool by tool, the plasters, next; from whichever of these steps the scene
// has reached.
#include <string>
#include <vector>

#include "clinic/ClinicPlay.h"
#include "clinic/Level3Treatment.h"

namespace game {

using namespace rr;

namespace {

std::string InPopup(const std::string& name) { return "Canvas/FaceTreatmentPopUpObj/" + name; }
std::string Tool(const std::string& name) { return "Canvas/Treatment/" + name; }

Routine PlayClinic3(Player& p) {
  std::vector<Offer> offers = CheckUpOffers(p);
  const std::pair<const char*, const char*> steps[] = {
      {"TweezerDragObj", "Face/ColliderTwizzer1"},       {"TubeDragObj", "Face/TubeCollider"},
      {"EyeDropDragObj", "Face/ColliderEyeDrop1"},       {"PiodineBottoleDragObj", "Face/ColliderPaoidine1"},
      {"Cotton_BirdDragObj", "Face/ColliderPaoidine1"},
  };
  for (auto [tool, target] : steps) offers.push_back(Carry(p, Tool(tool), InPopup(target)));
  std::vector<std::string> places;
  for (int i = 1; i <= 3; ++i) places.push_back(InPopup("Face/PaodineAnimObj1/BandagePlace" + std::to_string(i)));
  for (int i = 1; i <= 3; ++i) offers.push_back(CarryToFree(p, Tool("Bandage" + std::to_string(i)), places));
  offers.push_back(NextOffer(p));
  return PlayOffers(p, std::move(offers));
}

}  // namespace

void RegisterClinic3Play() { Player::Register("12.Level3ClinicsScene", PlayClinic3); }

}  // namespace game
