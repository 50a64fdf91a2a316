#include "shell/LoadingMenuScene.h"

#include "ads/AdsManager.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "shell/PlayClock.h"

namespace game {

using namespace rr;

void LoadingMenuScene::HandOff(const std::string& target) {
  // The step is over: when the day's play time is used up, the ambulance
  // goes to sleep instead of on to the next scene.
  if (PlayClock::TimeUp()) {
    PlayClock::GoToSleep();
    return;
  }
  sceneName = target;
  World::Get().LoadScene("LoadingMenu");
}

void LoadingMenuScene::Describe(Fields& f) {
  f.ref("fillBar", fillBar);
  f.op("ComplateLoading", [this] { ComplateLoading(); });
}

void LoadingMenuScene::Start() {
  if (!fillBar) return;
  fillBar->fillAmount = 0;
  FillTo(fillBar, 0.5f, 4).SetEase(EaseType::Linear).OnComplete([this] { ComplateLoading(); });
  if (AdsManager* ads = Ads()) {
    ads->Show_Ad_Inter(nullptr, false);
    ads->Show_BannerAd_Medium(AdPosition::BottomLeft);
    ads->Hide_BannerAd1();
  }
}

void LoadingMenuScene::ComplateLoading() {
  if (!fillBar) return;
  FillTo(fillBar, 1, 4).SetEase(EaseType::Linear).OnComplete([] {
    if (AdsManager* ads = Ads()) {
      ads->Hide_BannerAd_Medium();
      ads->Show_BannerAd1();
    }
    // Reached with no target (started here directly): the menu rather than a
    // loading screen that never ends.
    World::Get().LoadScene(sceneName.empty() ? std::string("2.MainMenuScene") : sceneName);
  });
}

}  // namespace game
