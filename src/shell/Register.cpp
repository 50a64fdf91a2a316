#include "engine/behaviour.h"
#include "shell/Demo.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "shell/SoundManager.h"

namespace game {

void RegisterShell() {
  rr::Registry::Add<DemoGreeter>("DemoGreeter");
  rr::Registry::Add<SoundManager>("SoundManager");
  rr::Registry::Add<LoadingMenuScene>("LoadingMenuScene");
}

}  // namespace game
