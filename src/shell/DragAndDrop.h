// An object that follows the finger while `isDragging` is set in the scene:
// whenever the finger is down, anywhere, the object sits under it. When the
// finger lifts off the object, its children settle back where they sat on it
// at the start.
#pragma once
#include <vector>

#include "engine/behaviour.h"

namespace game {

class DragAndDrop : public rr::Behaviour, public rr::IPointerDownHandler, public rr::IPointerUpHandler {
 public:
  // The last one started (nothing reads it).
  static inline DragAndDrop* Instance = nullptr;
  bool isDragging = false;

  void Describe(rr::Fields& f) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnPointerDown(const rr::PointerEvent& e) override;
  void OnPointerUp(const rr::PointerEvent& e) override;

 private:
  struct Seat {
    rr::GameObject* child;
    rr::Vec3 local;  // where it sat on the object at the start
  };
  std::vector<Seat> startPositions;
};

}  // namespace game
