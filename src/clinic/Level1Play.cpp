// The built-in player in the level-1 clinic: the check-up, then the leg
// treatment tool by tool, a tap for each stitch, the plasters, next.
#include <string>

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
  bool checked = false;
  p.StartRoutine(PlayCheckUp(p, checked));
  co_await WaitUntil([&checked] { return checked; });

  const std::pair<const char*, const char*> steps[] = {
      {"TweezerDragObj", "ColliderTweezer1"},      {"ScissorDragObj", "ColliderScissor1"},
      {"PiodineBottoleDragObj", "ColliderPaoidine1"}, {"Cotton_BirdDragObj", "ColliderPaoidine1"},
      {"NeedleDragObj", "ColliderStitch1"},
  };
  for (auto [tool, target] : steps) {
    bool carried = false;
    p.StartRoutine(CarryWhenReady(p, Tool(tool), InPopup(target), carried));
    co_await WaitUntil([&carried] { return carried; });
  }
  // One tap for each stitch, each when the needle waits.
  bool stitched = false;
  p.StartRoutine(TapEachHold(p, InPopup("NeedleTapObj"), [] {
    auto* c = AccidentLevel1ClinicScript::Instance;
    return c && c->WoundAnimObj ? c->WoundAnimObj->Get<Animator>() : nullptr;
  }, stitched));
  co_await WaitUntil([&stitched] { return stitched; });
  // Each plaster onto the first place still free.
  for (int i = 1; i <= 3; ++i) {
    std::string bandage = Tool(("Bandage" + std::to_string(i)).c_str());
    std::string place;
    for (int k = 1; k <= 3 && place.empty(); ++k) {
      std::string at = InPopup(("BandagePlace" + std::to_string(k)).c_str());
      GameObject* o = p.Find(at);
      if (o && o->Get<BoxTrigger>()) place = at;
    }
    if (place.empty()) break;
    bool carried = false;
    p.StartRoutine(CarryWhenReady(p, bandage, place, carried));
    co_await WaitUntil([&carried] { return carried; });
  }
  p.StartRoutine(TapNextWhenIn(p));
}

}  // namespace

void RegisterClinic1Play() { Player::Register("8.Level1ClinicsScene", PlayClinic1); }

}  // namespace game
