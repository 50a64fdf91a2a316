// The built-in player in the level-3 clinic: the check-up, then the face
// tool by tool, the plasters, next.
#include <string>
#include <vector>

#include "clinic/ClinicPlay.h"
#include "clinic/Level3Treatment.h"

namespace game {

using namespace rr;

namespace {

std::string InPopup(const std::string& name) { return "Canvas/FaceTreatmentPopUpObj/" + name; }
std::string Tool(const std::string& name) { return "Canvas/Treatment/" + name; }

// Carry the tool onto its target once it can be carried; the wait ends when it is done.
WaitUntil Carry(Player& p, const std::string& tool, const std::string& target, bool& done) {
  done = false;
  p.StartRoutine(CarryWhenReady(p, Tool(tool), InPopup(target), done));
  return WaitUntil([&done] { return done; });
}

Routine PlayClinic3(Player& p) {
  bool checked = false;
  p.StartRoutine(PlayCheckUp(p, checked));
  co_await WaitUntil([&checked] { return checked; });

  bool step = false;
  co_await Carry(p, "TweezerDragObj", "Face/ColliderTwizzer1", step);
  co_await Carry(p, "TubeDragObj", "Face/TubeCollider", step);
  co_await Carry(p, "EyeDropDragObj", "Face/ColliderEyeDrop1", step);
  co_await Carry(p, "PiodineBottoleDragObj", "Face/ColliderPaoidine1", step);
  co_await Carry(p, "Cotton_BirdDragObj", "Face/ColliderPaoidine1", step);
  std::vector<std::string> places;
  for (int i = 1; i <= 3; ++i) places.push_back(InPopup("Face/PaodineAnimObj1/BandagePlace" + std::to_string(i)));
  for (int i = 1; i <= 3; ++i) {
    step = false;
    p.StartRoutine(CarryToFreePlace(p, Tool("Bandage" + std::to_string(i)), places, step));
    co_await WaitUntil([&step] { return step; });
  }
  p.StartRoutine(TapNextWhenIn(p));
}

}  // namespace

void RegisterClinic3Play() { Player::Register("12.Level3ClinicsScene", PlayClinic3); }

}  // namespace game
