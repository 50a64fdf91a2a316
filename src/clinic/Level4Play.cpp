// The built-in player in the level-4 clinic: the check-up, the scanner, the
// bone pieces (not in the tray's order), the two plasters, next.
#include <string>

#include "clinic/ClinicPlay.h"

namespace game {

using namespace rr;

namespace {

const std::string kPopup = "Canvas/HandTreatmentPopUpObj/";

Routine PlayClinic4(Player& p) {
  bool checked = false;
  p.StartRoutine(PlayCheckUp(p, checked));
  co_await WaitUntil([&checked] { return checked; });

  std::string scanner = kPopup + "PopUp1/ScannerBtn";
  co_await WaitUntil([&p, &scanner] { return ButtonReady(p, scanner); });
  co_await Wait(0.8f);
  co_await p.Tap(scanner);

  // Any piece fits any gap: the child starts with the middle one.
  std::string tray = kPopup + "PopUp2/BonesPlate/Bone", gap = kPopup + "PopUp2/XRay/BonePlace";
  bool placed = false;
  p.StartRoutine(CarryInTurn(p, {{tray + "2", gap + "3"}, {tray + "3", gap + "1"}, {tray + "1", gap + "2"}}, placed));
  co_await WaitUntil([&placed] { return placed; });

  bool bandaged = false;
  p.StartRoutine(CarryInTurn(p,
                             {{"Canvas/Treatment/Bandage1", kPopup + "PopUp3/BandagePlace1"},
                              {"Canvas/Treatment/Bandage2", kPopup + "PopUp3/BandagePlace2"}},
                             bandaged));
  co_await WaitUntil([&bandaged] { return bandaged; });
  p.StartRoutine(TapNextWhenIn(p));
}

}  // namespace

void RegisterClinic4Play() { Player::Register("14.Level4ClinicsScene", PlayClinic4); }

}  // namespace game
