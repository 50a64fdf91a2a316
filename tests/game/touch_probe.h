// What a finger on a drawn object would work.
#pragma once
#include "engine/components.h"
#include "engine/object.h"

namespace rrtest {

// The nearest object from the one hit upwards that takes touches, when it is
// switched on (a button that is off or not interactable works nothing).
inline const rr::GameObject* WorkedBy(const rr::GameObject* hit) {
  for (const rr::GameObject* g = hit; g; g = g->parent()) {
    bool takes = false;
    for (auto& c : g->components()) {
      if (c->pendingDestroy()) continue;
      auto* b = dynamic_cast<const rr::Button*>(c.get());
      if (!b && !dynamic_cast<const rr::IPointerDownHandler*>(c.get()) &&
          !dynamic_cast<const rr::IBeginDragHandler*>(c.get()) && !dynamic_cast<const rr::IPointerClickHandler*>(c.get()))
        continue;
      takes = true;
      if (c->isActiveAndEnabled() && (!b || b->interactable)) return g;
    }
    if (takes) return nullptr;
  }
  return nullptr;
}

}  // namespace rrtest
