// The background-music holder: the first one ever woken keeps playing across
// every scene change; a holder in a scene loaded later removes itself at
// once, so the music is never doubled nor restarted.
#pragma once
#include "engine/behaviour.h"

namespace game {

class BgSoundController : public rr::Behaviour {
 public:
  static BgSoundController* Instance() { return instance; }
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline BgSoundController* instance = nullptr;
};

}  // namespace game
