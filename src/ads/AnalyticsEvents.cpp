#include "ads/AnalyticsEvents.h"

#include "ads/AdsManager.h"
#include "ads/Logging.h"
#include "engine/app.h"

namespace game {

const char* AdEventName(AdEvents code) {
  switch (code) {
    case AdEvents::Initializing: return "AdmobInitializing";
    case AdEvents::Initialized: return "AdmobInitialized";
    case AdEvents::LoadInterstitial_High_Ecpm: return "Admob_iAd_LoadRequest_H_Ecpm";
    case AdEvents::ShowInterstitial_High_Ecpm: return "Admob_iAd_ShowCall_H_Ecpm";
    case AdEvents::Interstitial_WillDisplay_High_Ecpm: return "Admob_iAd_WillDisplay_H_Ecpm";
    case AdEvents::Interstitial_Displayed_High_Ecpm: return "Admob_iAd_Displayed_H_Ecpm";
    case AdEvents::Interstitial_NoInventory_High_Ecpm: return "Admob_iAd_NoInventery_H_Ecpm";
    case AdEvents::Interstitial_Closed_High_Ecpm: return "Admob_iAd_Closed_H_Ecpm";
    case AdEvents::LoadRewarded_Ad_High_Ecpm: return "Admob_rAd_LoadRequest_H_Ecpm";
    case AdEvents::LoadRewardedInterstitialAd_H_ECPM: return "Admob_riAd_LoadRequest_H_Ecpm";
    case AdEvents::RewardedInterstitialAdDisplayed_H_ECPM: return "Admob_riAd_Displayed_H_Ecpm";
    case AdEvents::SmallBanner_Load_MediumEcpm: return "Admob_AB_LoadRequest_M_Ecpm";
    case AdEvents::SmallBanner_Load_LowEcpm: return "Admob_AB_LoadRequest_L_Ecpm";
    case AdEvents::SmallBanner_Show_MediumEcpm: return "Admob_AB_ShowCall_M_Ecpm";
    case AdEvents::SmallBanner_Show_LowEcpm: return "Admob_AB_ShowCall_L_Ecpm";
    case AdEvents::SmallBannner_Loaded_MediumEcpm: return "Admob_AB_Loaded_M_Ecpm";
    case AdEvents::SmallBanner_Loaded_LowEcpm: return "Admob_AB_Loaded_L_Ecpm";
    case AdEvents::SmallBanner_Displayed_MediumEcpm: return "Admob_AB_Displayed_M_Ecpm";
    case AdEvents::SmallBanner_Displayed_LowEcpm: return "Admob_AB_Displayed_L_Ecpm";
    case AdEvents::SmallBanner_NoInventory_MediumEcpm: return "Admob_AB_NoInventory_M_Ecpm";
    case AdEvents::SmallBanner_NoInventory_LowEcpm: return "Admob_AB_NoInventory_L_Ecpm";
    case AdEvents::MediumBanner_Load_MediumEcpm: return "Admob_MB_LoadRequest_M_Ecpm";
    case AdEvents::MediumBanner_Load_LowEcpm: return "Admob_MB_LoadRequest_L_Ecpm";
    case AdEvents::MediumBanner_Show_MediumEcpm: return "Admob_MB_ShowCall_M_Ecpm";
    case AdEvents::MediumBanner_Show_LowEcpm: return "Admob_MB_ShowCall_L_Ecpm";
    case AdEvents::MediumBanner_Loaded_MediumEcpm: return "Admob_MB_Loaded_M_Ecpm";
    case AdEvents::MediumBanner_Loaded_LowEcpm: return "Admob_MB_Loaded_L_Ecpm";
    case AdEvents::MediumBanner_Displayed_MediumEcpm: return "Admob_MB_Displayed_M_Ecpm";
    case AdEvents::MediumBanner_Displayed_LowEcpm: return "Admob_MB_Displayed_L_Ecpm";
    case AdEvents::MediumBanner_NoInventory_MediumEcpm: return "Admob_MB_NoInventory_M_Ecpm";
    case AdEvents::MediumBanner_NoInventory_LowEcpm: return "Admob_MB_NoInventory_L_Ecpm";
    default: return nullptr;  // steps that are not sent, and unknown codes
  }
}

void AnalyticsEvents::LogSender(AdEvents code) {
  if (const char* name = AdEventName(code)) Analytics_Log(name);
}

void AnalyticsEvents::Analytics_Log(std::string_view name) {
  if (!AdsManager::Logs) rr::App::Logf("VKT -> %.*s", int(name.size()), name.data());
  platform::Analytics::Get().LogEvent(name);
}

void AnalyticsEvents::Start() {
  std::shared_ptr<State> state = state_;
  platform::Analytics* service = &platform::Analytics::Get();
  // Answers on the service's worker thread: store the handle or write one
  // line, and nothing else.
  service->CheckAndFixDependenciesAsync([state, service](platform::DependencyStatus status) {
    if (status == platform::DependencyStatus::Available) {
      state->app.store(service->DefaultInstance());
    } else {
      rr::App::Log(std::string("Could not resolve all analytics dependencies: ") + platform::StatusName(status));
    }
  });
}

}  // namespace game
