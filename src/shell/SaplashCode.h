// The splash: a bar fills to half in 4 s, then to full in 4 s more, and the
// main menu (build index 2) follows. No ads, no sound.
// The 8 s are the family's: counted in whole frames however long each took
// (a slow phone's long frames take nothing off them), held while the game
// is away, and counted from the game's first frame when the splash follows
// an opening nobody touched (the consent check that asked nothing), up to
// its first half.
#pragma once
#include "engine/behaviour.h"
#include "engine/components.h"

namespace game {

class SaplashCode : public rr::Behaviour {
 public:
  void Describe(rr::Fields& f) override;
  void Start() override;
  void Update() override;
  // The second half of the bar (normally reached from the first half's end).
  void ComplateLoading();

  rr::Image* fillBar = nullptr;

 private:
  bool running_ = false, secondHalf_ = false;
  float from_ = 0;      // the bar where this half began
  double elapsed_ = 0;  // seconds into this half
};

}  // namespace game
