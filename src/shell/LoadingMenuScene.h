// The loading scene: an 8 s bar, an interstitial request and the banner swap,
// then the scene whose name the leaving scene stored in sceneName.
#pragma once
#include <string>

#include "engine/behaviour.h"
#include "engine/components.h"

namespace game {

class LoadingMenuScene : public rr::Behaviour {
 public:
  // The scene the loading scene loads when its bar is full.
  static inline std::string sceneName;
  // Every scene change: store the target, then load "LoadingMenu".
  static void HandOff(const std::string& target);

  void Describe(rr::Fields& f) override;
  void Start() override;
  void ComplateLoading();

  rr::Image* fillBar = nullptr;
};

}  // namespace game
