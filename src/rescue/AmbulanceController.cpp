#include "rescue/AmbulanceController.h"

#include <algorithm>
#include <string>

#include "engine/input.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "shell/SoundManager.h"

namespace game {

using namespace rr;

void AmbulanceController::Describe(Fields& f) {
  f.value("moveSpeed", moveSpeed);
  f.value("minX", minX);
  f.value("maxX", maxX);
  f.ref("MovementBg", MovementBg);
  f.choice("Moves", Moves, {"Background", "Ambulance"});
  f.ref("Tires", Tires);
  f.ref("LeftBtn", LeftBtn);
  f.ref("RightBtn", RightBtn);
  f.ref("PressLeft", PressLeft);
  f.ref("PressRight", PressRight);
  f.ref("UnPressLeft", UnPressLeft);
  f.ref("UnPressRight", UnPressRight);
  f.op("OnPointerDown_MoveLeft", [this] { OnPointerDown_MoveLeft(); });
  f.op("OnPointerUp_MoveLeft", [this] { OnPointerUp_MoveLeft(); });
  f.op("OnPointerDown_MoveRight", [this] { OnPointerDown_MoveRight(); });
  f.op("OnPointerUp_MoveRight", [this] { OnPointerUp_MoveRight(); });
  f.op("TireMovementForward", [this] { TireMovementForward(); });
  f.op("TireMovementBackWord", [this] { TireMovementBackWord(); });
  f.op("TireMovementPause", [this] { TireMovementPause(); });
}

void AmbulanceController::Start() { Instance = this; }

void AmbulanceController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// ------------------------------------------------------------ driving

void AmbulanceController::Update() {
  if (Left) MoveLeft();
  else if (Right) MoveRight();
}

void AmbulanceController::Slide(float dir) {
  if (!MovementBg) return;
  Vec2 p = MovementBg->anchoredPosition();
  p.x += dir * moveSpeed * Time::deltaTime;
  // Below the lower limit: the lower one; else above the upper: the upper one.
  if (p.x < minX) p.x = minX;
  else if (p.x > maxX) p.x = maxX;
  MovementBg->setAnchoredPosition(p);
}

void AmbulanceController::MoveLeft() { Slide(-1); }
void AmbulanceController::MoveRight() { Slide(1); }

// ------------------------------------------------------------ the buttons

AmbulanceController::Side AmbulanceController::SideHit() const {
  for (GameObject* o = Input::lastHit(); o && o != gameObject(); o = o->parent()) {
    if (LeftBtn && o == LeftBtn->gameObject()) return Side::Left;
    if (RightBtn && o == RightBtn->gameObject()) return Side::Right;
  }
  return Side::None;
}

void AmbulanceController::OnPointerDown(const PointerEvent&) {
  held_ = SideHit();
  if (held_ == Side::Left) OnPointerDown_MoveLeft();
  else if (held_ == Side::Right) OnPointerDown_MoveRight();
}

void AmbulanceController::OnPointerUp(const PointerEvent&) {
  Side s = held_;
  held_ = Side::None;
  if (s == Side::Left) OnPointerUp_MoveLeft();
  else if (s == Side::Right) OnPointerUp_MoveRight();
}

// Sliding the scenery to the left drives the ambulance forward, and so does
// sliding the ambulance itself to the right: the tyres roll that way.
void AmbulanceController::Press(bool left) {
  (left ? Left : Right) = true;
  PlayEffect(&SoundManager::OtherButton);
  Look(left ? LeftBtn : RightBtn, left ? PressLeft : PressRight);
  Spin(left == (Moves == DriveMoves::Background));
}

void AmbulanceController::Release(bool left) {
  (left ? Left : Right) = false;
  PlayEffect(&SoundManager::OtherButton);
  TireMovementPause();
}

void AmbulanceController::OnPointerDown_MoveLeft() { Press(true); }
void AmbulanceController::OnPointerUp_MoveLeft() { Release(true); }
void AmbulanceController::OnPointerDown_MoveRight() { Press(false); }
void AmbulanceController::OnPointerUp_MoveRight() { Release(false); }

// ------------------------------------------------------------ tyres

void AmbulanceController::Look(Image* button, const Sprite& s) {
  if (button && s.valid()) button->sprite = s;
}

void AmbulanceController::Spin(bool forward) {
  for (size_t i = 0; i < Tires.size(); ++i) {
    GameObject* t = Tires[i];
    if (!t) continue;
    auto* p = t->Get<TweenPresets>();
    if (!p) continue;
    p->Restart((forward ? "TireForward" : "TireBackWord") + std::to_string(i + 1));
  }
}

void AmbulanceController::TireMovementForward() {
  Look(LeftBtn, PressLeft);
  Spin(true);
}

void AmbulanceController::TireMovementBackWord() {
  Look(RightBtn, PressRight);
  Spin(false);
}

void AmbulanceController::TireMovementPause() {
  for (GameObject* t : Tires) {
    if (!t) continue;
    if (auto* p = t->Get<TweenPresets>()) p->PauseAll();
    // Back to the rest angle at once.
    RotateTo(t, {0, 0, 0}, 0).SetEase(EaseType::Linear);
  }
  Look(LeftBtn, UnPressLeft);
  Look(RightBtn, UnPressRight);
}

}  // namespace game
