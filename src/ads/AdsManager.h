// The game's single ad service. It survives scene loads and keeps one
// instance; every playing scene talks to advertising only through the public
// operations below. No step of a scene ever waits for an ad.
#pragma once
#include <functional>

#include "engine/behaviour.h"

namespace game {

// Positions of the ad network, passed through unchanged.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

class AdsManager : public rr::Behaviour {
 public:
  using LoadingComplete = std::function<void()>;
  using Delegate_Reward = std::function<void()>;
  static inline AdsManager* Instance = nullptr;

  void Describe(rr::Fields& f) override;
  void Awake() override;
  void OnDestroy() override;

  void Show_BannerAd1();
  void Hide_BannerAd1();
  void Show_BannerAd2();
  void Hide_BannerAd2();
  void Show_BannerAd_Medium(AdPosition pos);
  void Hide_BannerAd_Medium();
  // Show an interstitial (behind the short pause cover when fakeLoading);
  // with nothing to show, the completion runs at once.
  void Show_Ad_Inter(LoadingComplete completion, bool fakeLoading);
  // Show a rewarded ad; the callback runs when the reward is earned.
  void Show_Ad_Reward(Delegate_Reward reward);
  bool IsRewardAdReady() const;

 private:
  bool isAdsInitialized = false;
  Delegate_Reward NotifyReward;
};

// The scenes' ad calls, harmless when there is no ad service.
inline AdsManager* Ads() { return AdsManager::Instance; }

}  // namespace game
