#include "engine/behaviour.h"
#include "shell/BgSoundController.h"
#include "shell/Demo.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "shell/SoundManager.h"
#include "shell/SoundSetting.h"

namespace game {

void RegisterShell() {
  rr::Registry::Add<DemoGreeter>("DemoGreeter");
  rr::Registry::Add<SoundManager>("SoundManager");
  rr::Registry::Add<LoadingMenuScene>("LoadingMenuScene");
  rr::Registry::Add<SoundSetting>("SoundSetting");
  rr::Registry::Add<BgSoundController>("BgSoundController");
}

}  // namespace game
