// The built-in player in the level-3 clinic: the check-up, then the face
// tool by tool, the plasters, next.
#include <string>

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
  co_await Carry(p, "TweezerDragObj", "ColliderTwizzer1", step);
  co_await Carry(p, "TubeDragObj", "TubeCollider", step);
  co_await Carry(p, "EyeDropDragObj", "ColliderEyeDrop1", step);
  co_await Carry(p, "PiodineBottoleDragObj", "ColliderPaoidine1", step);
  co_await Carry(p, "Cotton_BirdDragObj", "ColliderPaoidine1", step);
  for (int i = 1; i <= 3; ++i)
    co_await Carry(p, "Bandage" + std::to_string(i), "BandagePlace" + std::to_string(i), step);
  p.StartRoutine(TapNextWhenIn(p));
}

}  // namespace

void RegisterClinic3Play() { Player::Register("12.Level3ClinicsScene", PlayClinic3); }

}  // namespace game
