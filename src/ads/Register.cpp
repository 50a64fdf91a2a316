#include "ads/AdsManager.h"
#include "engine/behaviour.h"
#include "shell/GameSetup.h"

namespace game {

void RegisterAds() { rr::Registry::Add<AdsManager>("AdsManager"); }

}  // namespace game
