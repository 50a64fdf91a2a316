// The fuel station's hold-to-drive control (see HoldToDrive): MovementBg is
// the scenery behind the ambulance (the ambulance seems to drive the other
// way: the left button drives forward) or, with Moves = Ambulance, the
// ambulance itself (the right button drives forward). Either way the tyres
// roll the way the ambulance goes and the held button shows pressed in.
#pragma once
#include <vector>

#include "rescue/HoldToDrive.h"

namespace game {

enum class DriveMoves { Background, Ambulance };

class AmbulanceController : public HoldToDrive, public DriveButtons {
 public:
  // The drive control of the loaded scene.
  static inline AmbulanceController* Instance = nullptr;

  DriveMoves Moves = DriveMoves::Background;
  std::vector<rr::GameObject*> Tires;

  void Describe(rr::Fields& f) override;
  void Start() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  void OnPointerDown_MoveLeft() override { Press(true); }
  void OnPointerUp_MoveLeft() override { Release(true); }
  void OnPointerDown_MoveRight() override { Press(false); }
  void OnPointerUp_MoveRight() override { Release(false); }
  // The tyres and the buttons' look (also for controllers that move the
  // ambulance by script): left button pressed + rolling forward, right
  // button pressed + rolling backward, or everything at rest.
  void TireMovementForward();
  void TireMovementBackWord();
  void TireMovementPause();

 protected:
  const DriveButtons* Buttons() const override { return this; }

 private:
  void Press(bool left);
  void Release(bool left);
};

}  // namespace game
