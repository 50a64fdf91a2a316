// The built-in player in the level-4 clinic: the check-up, the scanner, the
// bone pieces (not in the tray's order), the two plasters, next; from
// whichever of these steps the scene has reached.
#include <string>
#include <vector>

#include "clinic/ClinicPlay.h"

namespace game {

using namespace rr;

namespace {

const std::string kPopup = "Canvas/HandTreatmentPopUpObj/";

Routine PlayClinic4(Player& p) {
  std::vector<Offer> offers = CheckUpOffers(p);
  offers.push_back(TapWhenOn(p, kPopup + "PopUp1/ScannerBtn"));
  // Any piece fits any gap: the child starts with the middle one.
  std::string tray = kPopup + "PopUp2/BonesPlate/Bone", gap = kPopup + "PopUp2/XRay/BonePlace";
  std::vector<std::string> gaps = {gap + "3", gap + "1", gap + "2"};
  for (const char* piece : {"2", "3", "1"}) offers.push_back(CarryToFree(p, tray + piece, gaps));
  std::vector<std::string> places = {kPopup + "PopUp3/BandagePlace1", kPopup + "PopUp3/BandagePlace2"};
  for (const char* n : {"1", "2"}) offers.push_back(CarryToFree(p, std::string("Canvas/Treatment/Bandage") + n, places));
  offers.push_back(NextOffer(p));
  return PlayOffers(p, std::move(offers));
}

}  // namespace

void RegisterClinic4Play() { Player::Register("14.Level4ClinicsScene", PlayClinic4); }

}  // namespace game
