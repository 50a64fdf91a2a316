// The built-in player in the level-5 clinic: the check-up, the towel rubbed
// over each mud spot, the tweezers on the nail, the bottle on the cotton, the
// cotton rubbed over each wound, the two plasters, next. Rubbing is holding
// the tool on the spot and moving it round a little, as a child would.
#include <cmath>
#include <string>
#include <vector>

#include "clinic/ClinicPlay.h"
#include "engine/components.h"

namespace game {

using namespace rr;

namespace {

const std::string kFoot = "Canvas/FeetTreatmentPopUpObj/Foot/";
const std::string kTools = "Canvas/Treatment/";

// The spot still takes rubbing: its trigger area is there and switched on.
bool Current(Player& p, const std::string& spot) {
  GameObject* o = p.Find(spot);
  auto* area = o ? o->Get<BoxTrigger>() : nullptr;
  return area && area->enabled() && !area->pendingDestroy();
}

// Small circles round the spot's middle.
std::vector<Vec2> Circles(Vec2 c) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 10; ++i) {
    float a = float(i) * 1.2566f;
    pts.push_back({c.x + 28 * std::cos(a), c.y + 22 * std::sin(a)});
  }
  return pts;
}

// Rub each spot in turn until it is clean.
Routine RubSpots(Player& p, std::string tool, std::vector<std::string> spots, bool& done) {
  co_await WaitUntil([&p, &tool] { return DragReady(p, tool); });
  co_await Wait(0.8f);
  for (const std::string& spot : spots) {
    co_await WaitUntil([&p, &spot] { return Current(p, spot); });
    while (Current(p, spot) && DragReady(p, tool)) {
      co_await p.Rub(tool, Circles(Player::WorldCentre(p.Find(spot))), 0.3f);
      co_await Wait(0.3f);
    }
  }
  done = true;
}

Routine PlayClinic5(Player& p) {
  bool checked = false;
  p.StartRoutine(PlayCheckUp(p, checked));
  co_await WaitUntil([&checked] { return checked; });

  bool wiped = false;
  p.StartRoutine(RubSpots(p, kTools + "WipeTowelDragObj", {kFoot + "Mud1", kFoot + "Mud2", kFoot + "Mud3"}, wiped));
  co_await WaitUntil([&wiped] { return wiped; });

  // The tweezers' tips are at their left end: bring the tips to the nail.
  std::string tweezers = kTools + "TweezerDragObj";
  co_await WaitUntil([&p, &tweezers] { return DragReady(p, tweezers); });
  co_await Wait(0.8f);
  co_await p.DragToPoint(tweezers, Player::WorldCentre(p.Find(kFoot + "NailAnim/NailObjPick")) + Vec2{100, 0}, 1.0f);

  bool dropped = false;
  p.StartRoutine(CarryInTurn(p, {{kTools + "PiodineBottoleDragObj", kTools + "Cotton_BirdDragObj"}}, dropped));
  co_await WaitUntil([&dropped] { return dropped; });

  bool cleaned = false;
  p.StartRoutine(RubSpots(p, kTools + "Cotton_BirdDragObj", {kFoot + "Wound1", kFoot + "Wound2"}, cleaned));
  co_await WaitUntil([&cleaned] { return cleaned; });

  bool bandaged = false;
  p.StartRoutine(CarryInTurn(p,
                             {{kTools + "Bandage1", kFoot + "BandagePlace1"}, {kTools + "Bandage2", kFoot + "BandagePlace2"}},
                             bandaged));
  co_await WaitUntil([&bandaged] { return bandaged; });
  p.StartRoutine(TapNextWhenIn(p));
}

}  // namespace

void RegisterClinic5Play() { Player::Register("16.Level5ClinicsScene", PlayClinic5); }

}  // namespace game
