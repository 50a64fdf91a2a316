// Hold-to-drive: two drive buttons (children of this control's object). While
// the left or the right one is held, MovementBg slides sideways at moveSpeed,
// kept within [minX, maxX] of its anchored x. The control also spins the
// ambulance's tyres and shows the held button pressed in.
//
// MovementBg is the scenery behind the ambulance (the ambulance seems to drive
// the other way: the left button drives forward) or, with Moves = Ambulance,
// the ambulance itself (the right button drives forward). Either way the
// tyres roll the way the ambulance goes.
//
// Tyre n (from 1) carries the preset tweens "TireForward<n>" and
// "TireBackWord<n>".
#pragma once
#include <vector>

#include "engine/behaviour.h"
#include "engine/components.h"

namespace game {

enum class DriveMoves { Background, Ambulance };

class AmbulanceController : public rr::Behaviour, public rr::IPointerDownHandler, public rr::IPointerUpHandler {
 public:
  // The drive control of the loaded scene.
  static inline AmbulanceController* Instance = nullptr;

  float moveSpeed = 2000;
  float minX = -3000;
  float maxX = 3000;
  rr::GameObject* MovementBg = nullptr;
  DriveMoves Moves = DriveMoves::Background;
  bool Left = false;
  bool Right = false;

  std::vector<rr::GameObject*> Tires;
  rr::Image* LeftBtn = nullptr;
  rr::Image* RightBtn = nullptr;
  rr::Sprite PressLeft, PressRight, UnPressLeft, UnPressRight;

  void Describe(rr::Fields& f) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnPointerDown(const rr::PointerEvent& e) override;
  void OnPointerUp(const rr::PointerEvent& e) override;

  // One frame's worth of sliding.
  void MoveLeft();
  void MoveRight();
  // The drive buttons.
  void OnPointerDown_MoveLeft();
  void OnPointerUp_MoveLeft();
  void OnPointerDown_MoveRight();
  void OnPointerUp_MoveRight();
  // The tyres and the buttons' look (also for controllers that move the
  // ambulance by script): left button pressed + rolling forward, right
  // button pressed + rolling backward, or everything at rest.
  void TireMovementForward();
  void TireMovementBackWord();
  void TireMovementPause();

 private:
  enum class Side { None, Left, Right };
  void Slide(float dir);
  void Press(bool left);
  void Release(bool left);
  void Spin(bool forward);
  static void Look(rr::Image* button, const rr::Sprite& s);
  // Which drive button the finger came down on.
  Side SideHit() const;
  Side held_ = Side::None;
};

}  // namespace game
