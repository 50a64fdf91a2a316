#include "ads/AdsManager.h"
#include "ads/AnalyticsEvents.h"
#include "ads/ConsentManagementSystem.h"
#include "ads/InterAd_Calling.h"
#include "engine/behaviour.h"
#include "engine/player.h"

namespace game {

namespace {
// The consent form is for a grown-up: the player reads it a moment and
// consents (tapping again if the form is still there).
rr::Routine PlayConsent(rr::Player& p) {
  co_await p.Active("ConsentForm/Panel/ConsentButton");
  co_await rr::Wait(1.5f);
  for (;;) {
    co_await p.Tap("ConsentForm/Panel/ConsentButton");
    co_await rr::Wait(3.0f);
    if (!p.Find("ConsentForm/Panel/ConsentButton")) co_return;
  }
}
}  // namespace

void RegisterAds();  // called by the game's start-up with every subsystem's

void RegisterAds() {
  rr::Registry::Add<AdsManager>("AdsManager");
  rr::Registry::Add<InterAd_Calling>("InterAd_Calling");
  rr::Registry::Add<AnalyticsEvents>("AnalyticsEvents");
  rr::Registry::Add<ConsentManagementSystem>("ConsentManagementSystem");
  rr::Player::Register("0.ConsentScene", PlayConsent);
}

}  // namespace game
