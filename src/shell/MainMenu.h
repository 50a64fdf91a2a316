// The main menu: play (on to level selection), settings, exit with its
// confirmation, and the three web pages (privacy policy, rate us, more games),
// each behind the grown-ups' gate.
#pragma once
#include "engine/behaviour.h"

namespace game {

class MainMenu : public rr::Behaviour {
 public:
  void Describe(rr::Fields& f) override;
  void Start() override;

  void PlayFunction();
  void SettingPopUpOn();
  void ExitPopUpOn();
  void ExitPopUpOF();
  void Exit();
  void PrivacypolicyMethod();
  void RateUsMethod();
  void MoreGameMethod();

  rr::GameObject* Settingpanel = nullptr;
  rr::GameObject* Exitpanel = nullptr;

 private:
  rr::Routine wait();
};

}  // namespace game
