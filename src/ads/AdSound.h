// What the ad service asks of the game's sound service: one effect, played
// now on the current scene's effect channel. The game shell provides it.
#pragma once
#include "engine/behaviour.h"

namespace game {

class AdSound {
 public:
  virtual ~AdSound() = default;
  virtual void PlayEffect(const rr::AudioClip& clip) = 0;
};

}  // namespace game
