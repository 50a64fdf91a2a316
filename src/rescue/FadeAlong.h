// The screen fade of the rescue scenes with something to watch in it: the
// fade object's children (a little ambulance on its way, ...) come and go
// with the fade, at its alpha, and are hidden while it is clear, so the dark
// screen between two steps is never an empty one.
#pragma once
#include "engine/behaviour.h"

namespace game {

class FadeAlong : public rr::Behaviour {
 public:
  void LateUpdate() override;
};

void RegisterFadeAlong();

}  // namespace game
