/*
 * Brings bandages in one at a time and answers a bandage's contact; the two functions take turns,
 * since each placed bandage calls next for the following one until the list is empty.
 */
#include "clinic/TreatmentSteps.h"

#include "rescue/AccidentCollision.h"

namespace game {

using namespace rr;

void BringNextBandage(ClinicFrame& clinic, std::vector<GameObject*>& bandages, std::function<void()> arrived) {
  if (bandages.empty()) return;
  // The callback keeps references, so the clinic and its list must outlive the entrance. A bandage
  // leaves the list only on arrival.
  clinic.ComeIn(bandages.front(), [&clinic, &bandages, arrived] {
    if (arrived) arrived();
    clinic.ShowFirstHand();
    if (bandages.empty()) return;
    ClinicFrame::DragOn(bandages.front(), true);
    bandages.erase(bandages.begin());
  });
}

bool BandageRule(ClinicFrame* clinic, AccidentCollisionScript& self, BoxTrigger* other,
                 const std::vector<GameObject*>* bandages, const std::function<void()>& next, GameObject* healed) {
  if (!self.SelfTagged("Bandage")) return false;
  // True without a match still means this object was a bandage.
  if (!clinic || !bandages || !AccidentCollisionScript::Tagged(other, "BandageCollider")) return true;
  clinic->SettleTool(self, other, {.hideSelf = true}, &SoundManager::EvenComplete2);
  ClinicFrame::ShowOpaque(other->gameObject());
  if (!bandages->empty()) {
    next();
    return true;
  }
  ClinicFrame::Show(healed, true);
  clinic->StartRoutine(clinic->LastDelay());
  return true;
}

}  // namespace game
