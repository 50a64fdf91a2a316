#include "shell/SoundSetting.h"

#include "ads/AdsManager.h"
#include "engine/store.h"
#include "engine/world.h"
#include "shell/LoadingMenuScene.h"
#include "shell/SoundManager.h"

namespace game {

using namespace rr;

void SoundSetting::Describe(Fields& f) {
  f.ref("SoundButton", SoundButton);
  f.ref("MusicButton", MusicButton);
  f.ref("SettingPannel", SettingPannel);
  f.ref("VolumeOffImg", VolumeOffImg);
  f.ref("VolumeOnImg", VolumeOnImg);
  f.ref("MusicOffImg", MusicOffImg);
  f.ref("MusicOnImg", MusicOnImg);
  f.ref("VibrationButton", VibrationButton);
  f.ref("VibrationOffImg", VibrationOffImg);
  f.ref("VibrationOnImg", VibrationOnImg);
  f.op("SoundBtn", [this] { SoundBtn(); });
  f.op("MusicBtn", [this] { MusicBtn(); });
  f.op("Cross", [this] { Cross(); });
  f.op("HomeMethod", [this] { HomeMethod(); });
}

void SoundSetting::SetEffectsVolume(float v) {
  if (SoundManager::instance) SoundManager::instance->SetAllVolumes(v);
}

// Runs once as the scene starts, while the popup is still showing: the
// stored settings reach this scene's channels and the music, then it hides.
// Silently: setting the buttons' state is not a press, and a click at every
// scene start would be a sound nobody made.
void SoundSetting::Start() {
  if (GameObject* bg = World::Get().FindWithTag("BGAudioSource")) BGAudioSource = bg->Get<AudioSource>();

  bool effectsOff = Settings::GetInt("Volume") == 1;
  SetEffectsVolume(effectsOff ? 0.f : 1.f);
  if (SoundButton) SoundButton->sprite = effectsOff ? VolumeOffImg : VolumeOnImg;

  bool musicOff = Settings::GetInt("Music") == 1;
  if (MusicButton) MusicButton->sprite = musicOff ? MusicOffImg : MusicOnImg;
  if (BGAudioSource) BGAudioSource->setMute(musicOff);

  gameObject()->SetActive(false);
}

void SoundSetting::SoundBtn() {
  if (Settings::GetInt("Volume") != 0) {
    Settings::SetInt("Volume", 0);
    PlayEffect(&SoundManager::buttonClick);
    SetEffectsVolume(1.f);
    if (SoundButton) SoundButton->sprite = VolumeOnImg;
  } else {
    Settings::SetInt("Volume", 1);
    // The click starts just before the channels go quiet.
    PlayEffect(&SoundManager::buttonClick);
    SetEffectsVolume(0.f);
    if (SoundButton) SoundButton->sprite = VolumeOffImg;
  }
}

void SoundSetting::MusicBtn() {
  int music = Settings::GetInt("Music");
  PlayEffect(&SoundManager::buttonClick);
  if (music != 0) {
    Settings::SetInt("Music", 0);
    if (BGAudioSource) BGAudioSource->setMute(false);
    if (MusicButton) MusicButton->sprite = MusicOnImg;
  } else {
    Settings::SetInt("Music", 1);
    // Muted, the music keeps running silently and is heard again where it is.
    if (BGAudioSource) BGAudioSource->setMute(true);
    if (MusicButton) MusicButton->sprite = MusicOffImg;
  }
}

void SoundSetting::Cross() {
  PlayEffect(&SoundManager::buttonClick);
  if (AdsManager* ads = Ads()) {
    ads->Hide_BannerAd_Medium();
    ads->Show_BannerAd1();
  }
  if (SettingPannel) SettingPannel->SetActive(false);
}

void SoundSetting::HomeMethod() {
  Settings::SetInt("showAds", 5);
  PlayEffect(&SoundManager::buttonClick);
  StartRoutine(Wait());
}

// The banners stay as they are: the loading scene sets them.
Routine SoundSetting::Wait() {
  co_await rr::Wait(1.0f);
  LoadingMenuScene::HandOff("2.MainMenuScene");
}

void OpenSettingsPopup(GameObject* Settingpanel) {
  PlayEffect(&SoundManager::buttonClick);
  if (AdsManager* ads = Ads()) {
    ads->Show_BannerAd_Medium(AdPosition::BottomLeft);
    ads->Hide_BannerAd1();
  }
  if (Settingpanel) Settingpanel->SetActive(true);
}

}  // namespace game
