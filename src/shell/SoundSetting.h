// The settings popup of a playing scene: carries the stored "Volume" and
// "Music" settings into the scene when it starts (then hides itself), lets
// the player toggle them, closes, and offers the way home.
#pragma once
#include "engine/behaviour.h"
#include "engine/components.h"

namespace game {

class SoundSetting : public rr::Behaviour {
 public:
  void Describe(rr::Fields& f) override;
  void Start() override;

  void SoundBtn();
  void MusicBtn();
  void Cross();
  void HomeMethod();

  rr::Image* SoundButton = nullptr;
  rr::Image* MusicButton = nullptr;
  rr::GameObject* SettingPannel = nullptr;
  rr::Sprite VolumeOffImg, VolumeOnImg, MusicOffImg, MusicOnImg;
  // Kept for the vibration toggle the popup may grow; nothing uses them yet.
  rr::GameObject* VibrationButton = nullptr;
  rr::Sprite VibrationOffImg, VibrationOnImg;

 private:
  rr::Routine Wait();
  void SetEffectsVolume(float v);
  rr::AudioSource* BGAudioSource = nullptr;
};

// What every playing scene's settings button does: click, the medium banner
// at the bottom-left in place of small banner 1, and the popup shows.
void OpenSettingsPopup(rr::GameObject* Settingpanel);

}  // namespace game
