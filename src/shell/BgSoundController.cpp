#include "shell/BgSoundController.h"

#include "engine/components.h"
#include "engine/store.h"
#include "engine/world.h"

namespace game {

using namespace rr;

void BgSoundController::Awake() {
  AudioSource* music = gameObject()->Get<AudioSource>();
  if (instance && instance != this) {
    // A source set to play on load has started already: silence it before
    // it goes, so a second copy of the music is never heard.
    if (music) music->Stop();
    World::Get().Destroy(gameObject());
    return;
  }
  instance = this;
  World::Get().DontDestroyOnLoad(gameObject());
  // The holder that stays starts its music (the prefab's source waits for it,
  // so a holder that removes itself never makes a sound), muted from its
  // first note when the player switched the music off: the splash has no
  // settings popup to do it.
  if (!music) return;
  music->setMute(Settings::GetInt("Music") == 1);
  if (!music->isPlaying()) music->Play();
}

void BgSoundController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace game
