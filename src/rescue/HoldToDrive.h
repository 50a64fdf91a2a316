// What every hold-to-drive control shares: two drive buttons below the
// control's object, a background (or the ambulance) that slides sideways at
// moveSpeed while one is held, within [minX, maxX] of its anchored x (left
// wins when both are held), and the tyres and buttons' look.
//
// Tyre n (from 1) carries the preset tweens "TireForward<n>" and
// "TireBackWord<n>".
//
// The control's object must stay shown while a button may be held, so that
// the lifting finger still reaches it; the buttons themselves may be hidden
// under it.
#pragma once
#include <span>
#include <vector>

#include "engine/behaviour.h"
#include "engine/components.h"

namespace game {

// The look of the two drive buttons: pressed in while held.
struct DriveButtons {
  rr::Image* LeftBtn = nullptr;
  rr::Image* RightBtn = nullptr;
  rr::Sprite PressLeft, PressRight, UnPressLeft, UnPressRight;

  void DescribeButtons(rr::Fields& f);
  void Pressed(bool left) const;
  void Released() const;
};

// The tyres: spin forward or backward (their preset tweens, from the start),
// or hold still at their rest angle.
namespace tyres {
void Spin(std::span<rr::GameObject* const> tyres, bool forward);
void Rest(std::span<rr::GameObject* const> tyres);
}  // namespace tyres

class HoldToDrive : public rr::Behaviour, public rr::IPointerDownHandler, public rr::IPointerUpHandler {
 public:
  float moveSpeed = 2000;
  float minX = -3000;
  float maxX = 3000;
  rr::GameObject* MovementBg = nullptr;
  bool Left = false;
  bool Right = false;

  void Update() override;
  void OnPointerDown(const rr::PointerEvent& e) override;
  void OnPointerUp(const rr::PointerEvent& e) override;

  // One frame's worth of sliding.
  void MoveLeft() { Slide(-1); }
  void MoveRight() { Slide(1); }
  // The drive buttons' pointer operations.
  virtual void OnPointerDown_MoveLeft() = 0;
  virtual void OnPointerUp_MoveLeft() = 0;
  virtual void OnPointerDown_MoveRight() = 0;
  virtual void OnPointerUp_MoveRight() = 0;

 protected:
  // The speed, limits, background and the four pointer operations.
  void DescribeDrive(rr::Fields& f);
  // The two buttons whose presses drive (either may be missing).
  virtual const DriveButtons* Buttons() const = 0;
  // Set or clear a held flag and click; what the tyres do is the control's.
  void Hold(bool left, bool held);

 private:
  enum class Side { None, Left, Right };
  void Slide(float dir);
  Side SideHit(const rr::GameObject* hit) const;
  // Which finger holds which button (one finger may hold each).
  struct Holding {
    int64_t finger = 0;
    Side side = Side::None;
  };
  Holding held_[2];
};

}  // namespace game
