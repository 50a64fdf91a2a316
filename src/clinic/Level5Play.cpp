// The built-in player in the level-5 clinic: the check-up, the towel rubbed
// over each mud spot, the tweezers on the nail, the bottle on the cotton, the
// cotton rubbed over each wound, the two plasters, next; from whichever of
// these steps the scene has reached. Rubbing is holding the tool on the spot
// and moving it round a little, as a child would.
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

// The tool, once it can be carried and a spot still takes rubbing: one round
// of rubbing over the first such spot (again, until it is clean).
Offer RubSpots(Player& p, std::string tool, std::vector<std::string> spots) {
  return WithFirst(
      p, tool, std::move(spots), [&p](const std::string& spot) { return Current(p, spot); },
      [&p, tool](const std::string& spot) { return p.Rub(tool, Circles(Player::WorldCentre(p.Find(spot))), 0.3f); });
}

Routine PlayClinic5(Player& p) {
  std::vector<Offer> offers = CheckUpOffers(p);
  offers.push_back(RubSpots(p, kTools + "WipeTowelDragObj", {kFoot + "Mud1", kFoot + "Mud2", kFoot + "Mud3"}));
  // The tweezers' tips are at their left end: bring the tips to the nail.
  std::string tweezers = kTools + "TweezerDragObj", nail = kFoot + "NailAnim/NailObjPick";
  offers.push_back({[&p, tweezers] { return DragReady(p, tweezers); },
                    [&p, tweezers, nail] {
                      GameObject* o = p.Find(nail);
                      return o ? p.DragToPoint(tweezers, Player::WorldCentre(o) + Vec2{100, 0}, 1.0f)
                               : WaitUntil([] { return true; });
                    }});
  offers.push_back(Carry(p, kTools + "PiodineBottoleDragObj", kTools + "Cotton_BirdDragObj"));
  offers.push_back(RubSpots(p, kTools + "Cotton_BirdDragObj", {kFoot + "Wound1", kFoot + "Wound2"}));
  std::vector<std::string> places = {kFoot + "BandagePlace1", kFoot + "BandagePlace2"};
  for (const char* n : {"1", "2"}) offers.push_back(CarryToFree(p, kTools + "Bandage" + n, places));
  offers.push_back(NextOffer(p));
  return PlayOffers(p, std::move(offers));
}

}  // namespace

void RegisterClinic5Play() { Player::Register("16.Level5ClinicsScene", PlayClinic5); }

}  // namespace game
