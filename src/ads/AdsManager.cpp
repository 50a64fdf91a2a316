#include "ads/AdsManager.h"

#include "engine/world.h"

namespace game {

using namespace rr;

void AdsManager::Describe(Fields&) {}

void AdsManager::Awake() {
  if (Instance && Instance != this) {
    World::Get().Destroy(gameObject());
    return;
  }
  Instance = this;
  World::Get().DontDestroyOnLoad(gameObject());
}

void AdsManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void AdsManager::Show_BannerAd1() {}
void AdsManager::Hide_BannerAd1() {}
void AdsManager::Show_BannerAd2() {}
void AdsManager::Hide_BannerAd2() {}
void AdsManager::Show_BannerAd_Medium(AdPosition) {}
void AdsManager::Hide_BannerAd_Medium() {}

void AdsManager::Show_Ad_Inter(LoadingComplete completion, bool) {
  if (completion) completion();
}

void AdsManager::Show_Ad_Reward(Delegate_Reward reward) { NotifyReward = std::move(reward); }

bool AdsManager::IsRewardAdReady() const { return false; }

}  // namespace game
