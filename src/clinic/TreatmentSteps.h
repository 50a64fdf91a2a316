// Treatment steps that the hand (level 4) and foot (level 5) clinics share:
// the bandages that come in one at a time and are put on their places.
#pragma once
#include <functional>
#include <vector>

#include "clinic/ClinicFrame.h"

namespace game {

// Bring the first bandage of the list to where tools come in. On arrival run
// arrived (the level's sound), show the first hand indication, let the
// bandage be carried and drop it from the list.
void BringNextBandage(ClinicFrame& clinic, std::vector<rr::GameObject*>& bandages, std::function<void()> arrived);

// The bandage rule (this object tagged "Bandage" on a place tagged
// "BandageCollider"): the bandage can no longer be carried and disappears,
// its place shows opaque, the contact particle plays where they met, the
// first hand indication leaves the list and the bell chord plays. Then the
// next bandage comes (next), or, after the last one, the patient smiles
// (healed shows, in the room behind the popup) and the level ends. True when
// this object is a bandage (the rule decided), whatever the other object was.
bool BandageRule(ClinicFrame* clinic, AccidentCollisionScript& self, rr::BoxTrigger* other,
                 const std::vector<rr::GameObject*>* bandages, const std::function<void()>& next, rr::GameObject* healed);

}  // namespace game
