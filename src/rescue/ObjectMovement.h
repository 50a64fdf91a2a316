// The rescue scenes' hold-to-drive control (see HoldToDrive): the left
// button slides MovementBg to the left and spins the tyres forward, the
// right one slides it to the right and spins them backward; the tyres and
// the buttons' look are the scene's CarMovementScript. The rescue controller
// clears Left and Right when the pick-up begins, which stops the driving at
// once even while a button is still held.
#pragma once
#include <array>

#include "rescue/HoldToDrive.h"

namespace game {

class ObjectMovement : public HoldToDrive {
 public:
  // The driving control of the loaded scene.
  static inline ObjectMovement* Instance = nullptr;

  void Describe(rr::Fields& f) override { DescribeDrive(f); }
  void Start() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  void OnPointerDown_MoveLeft() override;
  void OnPointerUp_MoveLeft() override;
  void OnPointerDown_MoveRight() override;
  void OnPointerUp_MoveRight() override;

 protected:
  const DriveButtons* Buttons() const override;
};

// The ambulance's three tyres and the look of the two drive buttons.
class CarMovementScript : public rr::Behaviour, public DriveButtons {
 public:
  static inline CarMovementScript* instance = nullptr;

  rr::GameObject* Tire1 = nullptr;
  rr::GameObject* Tire2 = nullptr;
  rr::GameObject* Tire3 = nullptr;

  void Describe(rr::Fields& f) override;
  void Start() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  // Left button pressed in, the tyres spin forward.
  void TireMovementForward();
  // Right button pressed in, the tyres spin backward.
  void TireMovementBackWord();
  // The tyres stop at their rest angle; both buttons look released.
  void TireMovementPause();

 private:
  std::array<rr::GameObject*, 3> Tires() const { return {Tire1, Tire2, Tire3}; }
};

// Operations that the animation events of a cut-scene object call on it.
class AnimationController : public rr::Behaviour {
 public:
  void Describe(rr::Fields& f) override;
  void Character_Level_Complete();
  // Its own animator off, then its own button on.
  void OffObjAnimator_Method();
  // Its own animation freezes on the current frame.
  void SpeedOfAnimator_Method();
  // The explosion, then the fire crackling on.
  void PlayFirParticle_Method();
  void Airplane_Crashed_Method();
};

}  // namespace game
