#include "ads/AdsManager.h"
#include "engine/behaviour.h"
#include "shell/BackKey.h"
#include "shell/BgSoundController.h"
#include "shell/GameSetup.h"
#include "shell/LevelSelectionMenu.h"
#include "shell/LoadingMenuScene.h"
#include "shell/MainMenu.h"
#include "shell/ParentalGate.h"
#include "shell/ParentsCorner.h"
#include "shell/PlayClock.h"
#include "shell/PlayScripts.h"
#include "shell/SaplashCode.h"
#include "shell/SleepingAmbulance.h"
#include "shell/SmallBehaviours.h"
#include "shell/SoundManager.h"
#include "shell/SoundSetting.h"

namespace game {

namespace {
// The ad service's sounds (the sleeping TV's snore) play on the current
// scene's sound service.
class SceneSoundForAds : public AdSound {
 public:
  void PlayEffect(const rr::AudioClip& clip) override {
    if (SoundManager::instance) SoundManager::instance->PlayEffect(clip);
  }
};
}  // namespace

void RegisterShell() {
  static SceneSoundForAds adSound;
  AdsManager::Sound = &adSound;
  rr::Registry::Add<SoundManager>("SoundManager");
  rr::Registry::Add<LoadingMenuScene>("LoadingMenuScene");
  rr::Registry::Add<SoundSetting>("SoundSetting");
  rr::Registry::Add<BgSoundController>("BgSoundController");
  rr::Registry::Add<SaplashCode>("SaplashCode");
  rr::Registry::Add<MainMenu>("MainMenu");
  rr::Registry::Add<LevelSelectionMenu>("LevelSelectionMenu");
  rr::Registry::Add<BackKey>("BackKey");
  rr::Registry::Add<ParentalGate>("ParentalGate");
  rr::Registry::Add<ParentsCorner>("ParentsCorner");
  rr::Registry::Add<PlayClock>("PlayClock");
  rr::Registry::Add<SleepingAmbulance>("SleepingAmbulance");
  RegisterSmallBehaviours();
  RegisterShellPlayScripts();
}

}  // namespace game
