/*
 * Turns held buttons into sideways movement of MovementBg. A press is traced from the object hit
 * to a button, noted in held_ with its finger, and passed to that side's OnPointerDown handler;
 * the same finger's lift leads to the OnPointerUp handler. Hold sets the flag that Update reads to
 * move the object. The tyre and button-look helpers stand apart from this and are called by
 * controllers.
 */
#include "rescue/HoldToDrive.h"

#include <string>

#include "engine/tween.h"
#include "engine/world.h"
#include "shell/SoundManager.h"

namespace game {

using namespace rr;

namespace {
// Without a valid sprite the button keeps the picture it has.
void Look(Image* button, const Sprite& s) {
  if (button && s.valid()) button->sprite = s;
}
}  // namespace

void DriveButtons::DescribeButtons(Fields& f) {
  f.ref("LeftBtn", LeftBtn);
  f.ref("RightBtn", RightBtn);
  f.ref("PressLeft", PressLeft);
  f.ref("PressRight", PressRight);
  f.ref("UnPressLeft", UnPressLeft);
  f.ref("UnPressRight", UnPressRight);
}

void DriveButtons::Pressed(bool left) const {
  if (left) Look(LeftBtn, PressLeft);
  else Look(RightBtn, PressRight);
}

void DriveButtons::Released() const {
  Look(LeftBtn, UnPressLeft);
  Look(RightBtn, UnPressRight);
}

void tyres::Spin(std::span<GameObject* const> tyres, bool forward) {
  for (size_t i = 0; i < tyres.size(); ++i) {
    if (!tyres[i]) continue;
    // Preset names count from 1: the tyre at i = 1 restarts "TireForward2" or "TireBackWord2". A
    // null entry still uses up its number.
    if (auto* p = tyres[i]->Get<TweenPresets>())
      p->Restart((forward ? "TireForward" : "TireBackWord") + std::to_string(i + 1));
  }
}

void tyres::Rest(std::span<GameObject* const> tyres) {
  for (GameObject* t : tyres) {
    if (!t) continue;
    // Paused first, or a running spin would go on turning the tyre away from its rest angle.
    if (auto* p = t->Get<TweenPresets>()) p->PauseAll();
    // Back to the rest angle at once.
    RotateTo(t, {0, 0, 0}, 0).SetEase(EaseType::Linear);
  }
}

// ------------------------------------------------------------ driving

void HoldToDrive::DescribeDrive(Fields& f) {
  f.value("moveSpeed", moveSpeed);
  f.value("minX", minX);
  f.value("maxX", maxX);
  f.ref("MovementBg", MovementBg);
  f.op("OnPointerDown_MoveLeft", [this] { OnPointerDown_MoveLeft(); });
  f.op("OnPointerUp_MoveLeft", [this] { OnPointerUp_MoveLeft(); });
  f.op("OnPointerDown_MoveRight", [this] { OnPointerDown_MoveRight(); });
  f.op("OnPointerUp_MoveRight", [this] { OnPointerUp_MoveRight(); });
}

void HoldToDrive::Update() {
  // With both held, left wins; right takes over once Left clears, since its flag is still set.
  if (Left) MoveLeft();
  else if (Right) MoveRight();
}

void HoldToDrive::Slide(float dir) {
  if (!MovementBg) return;
  Vec2 p = MovementBg->anchoredPosition();
  // Frame time keeps the speed independent of frame rate: moveSpeed 200 over 0.02 s moves 4 units.
  p.x += dir * moveSpeed * Time::deltaTime;
  // Below the lower limit: the lower one; else above the upper: the upper one.
  if (p.x < minX) p.x = minX;
  else if (p.x > maxX) p.x = maxX;
  MovementBg->setAnchoredPosition(p);
}

void HoldToDrive::Hold(bool left, bool held) {
  (left ? Left : Right) = held;
  PlayEffect(&SoundManager::OtherButton);
}

// ------------------------------------------------------------ the buttons

HoldToDrive::Side HoldToDrive::SideHit(const GameObject* hit) const {
  const DriveButtons* b = Buttons();
  if (!b) return Side::None;
  // The hit object may be a descendant of the button, so the search climbs the parents, stopping
  // at this object.
  for (const GameObject* o = hit; o && o != gameObject(); o = o->parent()) {
    if (b->LeftBtn && o == b->LeftBtn->gameObject()) return Side::Left;
    if (b->RightBtn && o == b->RightBtn->gameObject()) return Side::Right;
  }
  return Side::None;
}

// Each button may be held by a finger of its own, both at once.
void HoldToDrive::OnPointerDown(const PointerEvent& e) {
  Side s = SideHit(e.hit);
  if (s == Side::None) return;
  // The ignored finger gets no entry, so lifting it does not end the first finger's hold.
  for (Holding& h : held_)
    if (h.side == s) return;  // that button is already held by another finger
  for (Holding& h : held_)
    if (h.side == Side::None) {
      h = {e.finger, s};
      break;
    }
  if (s == Side::Left) OnPointerDown_MoveLeft();
  else OnPointerDown_MoveRight();
}

// The finger may have wandered off its button: still that button's release.
void HoldToDrive::OnPointerUp(const PointerEvent& e) {
  for (Holding& h : held_) {
    if (h.side == Side::None || h.finger != e.finger) continue;
    Side s = h.side;
    h = {};
    if (s == Side::Left) OnPointerUp_MoveLeft();
    else OnPointerUp_MoveRight();
    return;
  }
}

}  // namespace game
