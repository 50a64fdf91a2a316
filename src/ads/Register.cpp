#include "ads/AdsManager.h"
#include "ads/AnalyticsEvents.h"
#include "ads/ConsentManagementSystem.h"
#include "ads/InterAd_Calling.h"
#include "engine/behaviour.h"
#include "shell/GameSetup.h"

namespace game {

void RegisterAds() {
  rr::Registry::Add<AdsManager>("AdsManager");
  rr::Registry::Add<InterAd_Calling>("InterAd_Calling");
  rr::Registry::Add<AnalyticsEvents>("AnalyticsEvents");
  rr::Registry::Add<ConsentManagementSystem>("ConsentManagementSystem");
}

}  // namespace game
