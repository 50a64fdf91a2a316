// A treatment step that the hand (level 4) and foot (level 5) clinics share.
#pragma once
#include "clinic/ClinicFrame.h"

namespace game {

// After a bandage has settled on its place (the bandage rule of levels 4 and
// 5): the place shows opaque; the next bandage comes, or after the last one
// the level ends.
template <class C>
void BandagePlaced(C& clinic, rr::GameObject* place) {
  ClinicFrame::ShowOpaque(place);
  if (!clinic.BandageObj.empty()) clinic.BandageApplyingMethod();
  else clinic.StartRoutine(clinic.LastDelay());
}

}  // namespace game
