/*
 * Start notes each child's local position, Update moves the object to the pointer while it is
 * held, and lifting the pointer puts the noted children back.
 */
#include "shell/DragAndDrop.h"

#include <algorithm>

#include "engine/input.h"

namespace game {

using namespace rr;

void DragAndDrop::Describe(Fields& f) { f.value("isDragging", isDragging); }

void DragAndDrop::Start() {
  Instance = this;
  startPositions.clear();
  for (GameObject* c : gameObject()->children()) startPositions.push_back({c, c->localPosition()});
}

void DragAndDrop::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void DragAndDrop::Update() {
  if (!Input::held() || !isDragging) return;
  Vec2 p = Input::worldPosition();
  gameObject()->setWorldPosition({p.x, p.y, 0});
}

void DragAndDrop::OnPointerDown(const PointerEvent&) {}

void DragAndDrop::OnPointerUp(const PointerEvent&) {
  // Only the children that are still the object's own.
  const auto& now = gameObject()->children();
  // The noted pointer is only compared until it is found among the present children, so one that
  // has left is never touched; children added after Start keep their place.
  for (const Seat& s : startPositions)
    if (std::find(now.begin(), now.end(), s.child) != now.end()) s.child->setLocalPosition(s.local);
}

}  // namespace game
