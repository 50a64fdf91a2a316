#include "shell/BgSoundController.h"

#include "engine/components.h"
#include "engine/world.h"

namespace game {

using namespace rr;

void BgSoundController::Awake() {
  if (instance && instance != this) {
    // Its source has already started on load: silence it before it goes,
    // so not even one frame of a second copy of the music is heard.
    for (auto& c : gameObject()->components())
      if (auto* src = dynamic_cast<AudioSource*>(c.get())) src->Stop();
    World::Get().Destroy(gameObject());
    return;
  }
  instance = this;
  World::Get().DontDestroyOnLoad(gameObject());
}

void BgSoundController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace game
