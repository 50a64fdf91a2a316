// The cover put up before an interstitial: the game stops for 2 s of real
// time, the interstitial is asked for, and 0.1 s later the caller's
// completion runs (after a 5 s fake loading bar when asked for one). It is a
// child of the ad service and travels with it from scene to scene.
#pragma once
#include <functional>

#include "engine/behaviour.h"
#include "engine/components.h"

namespace game {

class InterAd_Calling : public rr::Behaviour {
 public:
  void Describe(rr::Fields& f) override;
  void OpenFake_Loading();

  rr::GameObject* Loading = nullptr;
  rr::GameObject* FakeLoading = nullptr;
  rr::Image* LoadingBar = nullptr;
  std::function<void()> Notify;
  bool IsFakeLoading = false;

 private:
  rr::Routine ShowInt();
  void ShowNextScreen();
  void Fake_Load();
};

}  // namespace game
