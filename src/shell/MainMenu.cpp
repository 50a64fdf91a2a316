#include "shell/MainMenu.h"

#include "ads/AdsManager.h"
#include "engine/app.h"
#include "engine/store.h"
#include "platform/Device.h"
#include "shell/LoadingMenuScene.h"
#include "shell/ParentalGate.h"
#include "shell/PlayClock.h"
#include "shell/SoundManager.h"
#include "shell/SoundSetting.h"

namespace game {

using namespace rr;

void MainMenu::Describe(Fields& f) {
  f.ref("Settingpanel", Settingpanel);
  f.ref("Exitpanel", Exitpanel);
  f.op("PlayFunction", [this] { PlayFunction(); });
  f.op("SettingPopUpOn", [this] { SettingPopUpOn(); });
  f.op("ExitPopUpOn", [this] { ExitPopUpOn(); });
  f.op("ExitPopUpOF", [this] { ExitPopUpOF(); });
  f.op("Exit", [this] { Exit(); });
  f.op("PrivacypolicyMethod", [this] { PrivacypolicyMethod(); });
  f.op("RateUsMethod", [this] { RateUsMethod(); });
  f.op("MoreGameMethod", [this] { MoreGameMethod(); });
}

void MainMenu::Start() {
  // Started again the same day after the time ran out: still asleep.
  if (PlayClock::TimeUp()) {
    PlayClock::GoToSleep();
    return;
  }
  if (AdsManager* ads = Ads()) {
    ads->Show_BannerAd1();
    ads->Show_BannerAd2();
  }
  // First-run marker: set once the menu has been seen.
  if (Settings::GetInt("Game") == 0) Settings::SetInt("Game", 1);
}

void MainMenu::PlayFunction() {
  PlayEffect(&SoundManager::PlayButtonSound);
  StartRoutine(wait());
}

Routine MainMenu::wait() {
  co_await Wait(0.5f);
  LoadingMenuScene::HandOff("4.LevelSelection");
}

void MainMenu::SettingPopUpOn() { OpenSettingsPopup(Settingpanel); }

void MainMenu::ExitPopUpOn() {
  PlayEffect(&SoundManager::buttonClick);
  if (Exitpanel) Exitpanel->SetActive(true);
}

void MainMenu::ExitPopUpOF() {
  PlayEffect(&SoundManager::buttonClick);
  if (Exitpanel) Exitpanel->SetActive(false);
}

void MainMenu::Exit() {
  PlayEffect(&SoundManager::buttonClick);
  App::Quit();
}

void MainMenu::PrivacypolicyMethod() {
  PlayEffect(&SoundManager::buttonClick);
  OpenLinkForGrownUps(platform::ConfigString("privacyPolicyUrl"));
}

// The store's page of this very app: the prefix ends in "id=".
void MainMenu::RateUsMethod() {
  PlayEffect(&SoundManager::buttonClick);
  OpenLinkForGrownUps(platform::ConfigString("storeDetailsPrefix") + platform::PackageId());
}

void MainMenu::MoreGameMethod() {
  PlayEffect(&SoundManager::buttonClick);
  OpenLinkForGrownUps(platform::ConfigString("developerPageUrl"));
}

}  // namespace game
