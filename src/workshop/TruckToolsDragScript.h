// The workshop's own draggable part: carried like any draggable tool, but it
// stands upright while held and turns back when let go, lights its drop
// marker (IndicationObj) while carried, and has no particle, tool effects or
// sound loops.
#pragma once

#include "engine/behaviour.h"
#include "engine/components.h"
#include "draggable/GrageToolDrag.h"

namespace game {

class TruckToolsDragScript : public rr::Behaviour,
                             public DragSettings,
                             public rr::IPointerDownHandler,
                             public rr::IPointerUpHandler,
                             public rr::IBeginDragHandler,
                             public rr::IDragHandler,
                             public rr::IEndDragHandler {
 public:
  Indicator Indicate = Indicator::No;
  bool EnableIndicator = false;
  rr::GameObject* IndicationObj = nullptr;
  rr::Sprite ShadowImage;
  rr::Sprite ActualImage;

  void Describe(rr::Fields& f) override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(const rr::PointerEvent& e) override;
  void OnPointerUp(const rr::PointerEvent& e) override;
  void OnBeginDrag(const rr::PointerEvent& e) override;
  void OnDrag(const rr::PointerEvent& e) override;
  void OnEndDrag(const rr::PointerEvent& e) override;

 private:
  void SetIndication(bool on);

  rr::GameObject* RT = nullptr;
  rr::CanvasGroup* canvasgroup = nullptr;
  rr::Vec3 StartPosition;
  rr::Vec3 StartRotation;
  rr::Vec3 LocalPosition;
  rr::Canvas* front_ = nullptr;
  bool warned_ = false;
};

}  // namespace game
