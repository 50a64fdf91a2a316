#include "rescue/AmbulanceController.h"

namespace game {

using namespace rr;

void AmbulanceController::Describe(Fields& f) {
  DescribeDrive(f);
  f.choice("Moves", Moves, {"Background", "Ambulance"});
  f.ref("Tires", Tires);
  DescribeButtons(f);
  f.op("TireMovementForward", [this] { TireMovementForward(); });
  f.op("TireMovementBackWord", [this] { TireMovementBackWord(); });
  f.op("TireMovementPause", [this] { TireMovementPause(); });
}

// Sliding the scenery to the left drives the ambulance forward, and so does
// sliding the ambulance itself to the right: the tyres roll that way.
void AmbulanceController::Press(bool left) {
  Hold(left, true);
  Pressed(left);
  tyres::Spin(Tires, left == (Moves == DriveMoves::Background));
}

void AmbulanceController::Release(bool left) {
  Hold(left, false);
  TireMovementPause();
}

void AmbulanceController::TireMovementForward() {
  Pressed(true);
  tyres::Spin(Tires, true);
}

void AmbulanceController::TireMovementBackWord() {
  Pressed(false);
  tyres::Spin(Tires, false);
}

void AmbulanceController::TireMovementPause() {
  tyres::Rest(Tires);
  Released();
}

}  // namespace game
