// Level selection: five level cards in a scrolling list, locked or unlocked
// by the stored "UnlockedLevels0".."UnlockedLevels4". The card last earned
// ("PopUpValue") is scrolled into view and highlighted; an unlocked card
// plays its level, a locked one can be opened by watching a rewarded ad.
#pragma once
#include <vector>

#include "engine/behaviour.h"
#include "engine/components.h"

namespace game {

class LevelSelectionMenu : public rr::Behaviour {
 public:
  static inline LevelSelectionMenu* Instance = nullptr;

  void Describe(rr::Fields& f) override;
  void Start() override;
  void OnDestroy() override;

  void LevelPlay_Method(int ID);
  void LevelSelection_Method(int ID);
  void WatchAdPopup_ShowMethod(int ID);
  void YesBtn_Method();
  // The rewarded ad, once a grown-up has said yes.
  void PlayRewardedAd();
  void NoBtn_Method();
  void SettingPopUpOn();
  // The reward of the rewarded ad: opens the card the popup is about.
  void UnLocking_Level_Method_Call();
  void ContentAnim_Method(bool istrue, int index);
  void popup_object();
  void UnlockLevel(rr::GameObject* level);
  void LockLevel(rr::GameObject* level);

  int LevelNumber = 0;
  int initialUnlockedLevels = 1;
  int unlockedLevels = 0;
  int PassVariable = 0;
  int SaveI_Value = 0;
  rr::GameObject* Content = nullptr;
  rr::GameObject* Scroll_React = nullptr;
  rr::GameObject* Settingpanel = nullptr;
  rr::GameObject* WatchAdsPopUp = nullptr;
  rr::GameObject* Level1 = nullptr;
  std::vector<rr::GameObject*> GamePlayPopUp_Level;
  std::vector<rr::GameObject*> GamePlay_Level;
  std::vector<rr::GameObject*> LevelUnlock;
  std::vector<rr::Vec3> ContentPositions;
  int last_pop = 0;
  // The tutorial hand of each card (pointing at its play button) and the
  // burst each card gives when it opens.
  std::vector<rr::GameObject*> HandIndications;
  std::vector<rr::ParticleSystem*> UnlockBursts;

 private:
  rr::Routine Delying();
  rr::Routine Take_Time1();
  // The card's picture in full colour (an unlocked card).
  void ShowInColour(int index);
  void ShowHand(int index);
  template <class T>
  static T* At(const std::vector<T*>& list, int i) {
    return i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : nullptr;
  }
};

}  // namespace game
