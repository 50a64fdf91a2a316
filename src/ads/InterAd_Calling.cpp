#include "ads/InterAd_Calling.h"

#include "ads/AdsManager.h"
#include "engine/app.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game {

using namespace rr;

void InterAd_Calling::Describe(Fields& f) {
  f.ref("Loading", Loading);
  f.ref("FakeLoading", FakeLoading);
  f.ref("LoadingBar", LoadingBar);
  f.value("IsFakeLoading", IsFakeLoading);
  f.op("OpenFake_Loading", [this] { OpenFake_Loading(); });
}

void InterAd_Calling::OpenFake_Loading() {
  if (Loading) Loading->SetActive(true);
  StartRoutine(ShowInt());
}

Routine InterAd_Calling::ShowInt() {
  // A second sequence may start while this one waits: each ends with the
  // completion and the fake-bar choice it was started with.
  bool fake = IsFakeLoading;
  std::function<void()> notify = Notify;
  App::Log("ShowInt");
  Time::timeScale = 0;
  co_await WaitRealtime(2.0f);
  Time::timeScale = 1;
  if (AdsManager* ads = Ads()) ads->ShowInterstitialAd();
  co_await Wait(0.1f);
  IsFakeLoading = fake;
  Notify = std::move(notify);
  ShowNextScreen();
}

void InterAd_Calling::ShowNextScreen() {
  if (IsFakeLoading) Fake_Load();
  else if (Notify) Notify();
  if (Loading) Loading->SetActive(false);
}

void InterAd_Calling::Fake_Load() {
  if (FakeLoading) FakeLoading->SetActive(true);
  if (AdsManager* ads = Ads()) {
    ads->Show_BannerAd_Medium(AdPosition::BottomLeft);
    ads->Hide_BannerAd1();
  }
  if (!LoadingBar) {
    if (Notify) Notify();
    return;
  }
  // The bar fills on real time while the game stands still.
  Time::timeScale = 0;
  FillTo(LoadingBar, 1, 5).SetEase(EaseType::Linear).SetUpdate(true).OnComplete([this, notify = Notify] {
    Time::timeScale = 1;
    if (AdsManager* ads = Ads()) {
      ads->Hide_BannerAd_Medium();
      ads->Show_BannerAd1();
    }
    if (notify) notify();
    if (FakeLoading) FakeLoading->SetActive(false);
    if (LoadingBar) LoadingBar->fillAmount = 0;
  });
}

}  // namespace game
