// The three banners' waterfalls: each loads its medium price tier first and,
// when that fails, its low tier once; shows and hides act on the view of the
// active tier.
#include <memory>

#include "ads/AdsManager.h"
#include "ads/AnalyticsEvents.h"
#include "engine/app.h"
#include "platform/Device.h"

namespace game {

using namespace rr;
using platform::AdError;
using platform::AdNetwork;
using platform::AdRequest;
using platform::AdSize;
using platform::BannerView;
using platform::NetworkAdPosition;

namespace {

// Converts by number, not by name, so both enums must give each position the same value. A
// position added or moved in only one of them would compile and put banners in the wrong place.
NetworkAdPosition ToNetwork(AdPosition p) { return static_cast<NetworkAdPosition>(static_cast<int>(p)); }

// A tier's view is null until that tier has been loaded, so callers can hide both tiers of a
// banner without checking which exist.
void HideView(const std::shared_ptr<BannerView>& v) {
  if (v) v->Hide();
}

// Hide, show, then place: the order every banner show follows. A failure
// raised by the network is swallowed; the scene goes on.
void ShowView(const std::shared_ptr<BannerView>& v, AdPosition pos) {
  // One try covers the three calls, so a throw from an earlier step also skips the later ones.
  try {
    v->Hide();
    v->Show();
    v->SetPosition(ToNetwork(pos));
  } catch (...) {
  }
}


// A small banner: hide both its views, then (initialised only) show the view
// of its active tier at its place.
void ShowSmallBanner(bool initialised, const std::shared_ptr<BannerView>& medium, bool mediumTier,
                     const std::shared_ptr<BannerView>& low, bool lowTier, AdPosition pos) {
  // The two hides have their own try, so a failure while hiding does not stop the show below. A
  // throw from the first still skips the second.
  try {
    HideView(medium);
    HideView(low);
  } catch (...) {
  }
  // Comes after the hides, so before initialisation a show request can only hide views.
  if (!initialised) return;
  // The medium tier wins if both flags are set. If the flagged tier has no view yet, nothing is
  // shown, and the view that exists for the other tier is not used in its place unless its own
  // flag is set.
  if (mediumTier && medium) ShowView(medium, pos);
  else if (lowTier && low) ShowView(low, pos);
}
}  // namespace

// Loads: the medium price tier first; a failure there moves the banner to
// its low tier for the rest of the run, through the banner's list.
void AdsManager::Load_Banner1() {
  // Makes repeated calls harmless once a banner is loaded. The failure handler has to clear the
  // loaded flag and set a status other than Loading before it runs this method again, or the low
  // tier would stop here.
  if (isSmallBannerLoadedFirst || smallBannerStatus == AdsStatus::Loading) return;
  if (!App::InternetReachable()) return;
  AdNetwork& net = AdNetwork::Get();
  std::shared_ptr<BannerView> view;
  if (FirstBanner_Medium_Ecpm) {
    view = SmallBanner_L_Medium_Ecpm = net.CreateBanner(Active_Ad_Ids->Banner_1_ME, AdSize::Banner, ToNetwork(banner1));
    // Registered before the load starts, so that a failed medium load finds this method in the
    // list and calls it again, this time with the low flag set.
    First_Small_Banner_Low_Ecpm.Add(&AdsManager::Load_Banner1);
    // The lambda holds the view itself and not the field, so the handlers go on this view even if
    // the field changes before the lambda runs.
    net.RunOnMainThread(Bound([this, view] { Banner1MediumHandlers(view); }));
    App::Log("Loading banner ad.");
  } else if (FirstBanner_Low_Ecpm) {
    view = SmallBanner_L_Low_ECPM = net.CreateBanner(Active_Ad_Ids->Banner_1_LE, AdSize::Banner, ToNetwork(banner1));
    net.RunOnMainThread(Bound([this, view] { Banner1LowHandlers(view); }));
    App::Log("Loading banner ad.");
  }
  // With both tier flags off no view was made, and there is nothing to load.
  if (!view) return;
  view->LoadAd(AdRequest{});
  // Paced for families, a banner shows only where a scene asks for it.
  if ((pacing_.families() && !wantBanner1_) || held_) view->Hide();
}

// The handlers act on the tier flags shared by the class. Once a failure has turned the medium
// flag off, later events from this view return at the flag check and cannot overwrite the state of
// the low tier.
void AdsManager::Banner1MediumHandlers(const std::shared_ptr<BannerView>& v) {
  if (!v) return;
  v->OnBannerAdLoaded = Bound([this] {
    if (!FirstBanner_Medium_Ecpm) return;
    smallBannerStatus = AdsStatus::Loaded;
    // A loaded medium banner needs no fallback, so the reload is taken off the list.
    First_Small_Banner_Low_Ecpm.Remove(&AdsManager::Load_Banner1);
    isSmallBannerLoadedFirst = true;
    FirstBanner_Medium_Ecpm = true;
    FirstBanner_Low_Ecpm = false;
  });
  v->OnBannerAdLoadFailed = Bound([this](const AdError& e) {
    App::Log("Banner view failed to load an ad with error : " + e.ToString());
    if (!FirstBanner_Medium_Ecpm) return;
    // All state is switched before Run. Run calls Load_Banner1 at once, which reads these values:
    // loaded false and status NoInventory let it pass its first check, and medium false with low
    // true makes it create the low view.
    smallBannerStatus = AdsStatus::NoInventory;
    isSmallBannerLoadedFirst = false;
    FirstBanner_Medium_Ecpm = false;
    FirstBanner_Low_Ecpm = true;
    First_Small_Banner_Low_Ecpm.Run(*this);
  });
}

// The last tier: a failure starts no other load. The low flag stays on, so a later call of
// Load_Banner1 asks for the low unit again.
void AdsManager::Banner1LowHandlers(const std::shared_ptr<BannerView>& v) {
  if (!v) return;
  v->OnBannerAdLoaded = Bound([] {
    if (!FirstBanner_Low_Ecpm) return;
    smallBannerStatus = AdsStatus::Loaded;
    isSmallBannerLoadedFirst = true;
    FirstBanner_Medium_Ecpm = false;
    FirstBanner_Low_Ecpm = true;
  });
  v->OnBannerAdLoadFailed = Bound([](const AdError&) {
    smallBannerStatus = AdsStatus::NoInventory;
    isSmallBannerLoadedFirst = false;
  });
}

// The same waterfall as Load_Banner1 on its own flags, status and list, except that the handlers
// are attached directly and not through RunOnMainThread.
void AdsManager::Load_Banner2() {
  if (isSmallBannerLoadedSecond || small2ndBannerStatus == AdsStatus::Loading) return;
  if (!App::InternetReachable()) return;
  AdNetwork& net = AdNetwork::Get();
  std::shared_ptr<BannerView> view;
  if (SecondBanner_Medium_Ecpm) {
    view = SmallBanner_R_Medium_Ecpm = net.CreateBanner(Active_Ad_Ids->Banner_2_ME, AdSize::Banner, ToNetwork(banner2));
    Second_Small_banner_Low_Ecpm.Add(&AdsManager::Load_Banner2);
    // Attached before LoadAd below, so a result that arrives during that call still finds its
    // handlers.
    Banner2MediumHandlers(view);
  } else if (SecondBanner_Low_Ecpm) {
    view = SmallBanner_R_Low_ECPM = net.CreateBanner(Active_Ad_Ids->Banner_2_LE, AdSize::Banner, ToNetwork(banner2));
    Banner2LowHandlers(view);
  }
  if (!view) return;
  view->LoadAd(AdRequest{});
  if ((pacing_.families() && !wantBanner2_) || held_) view->Hide();
}

void AdsManager::Banner2MediumHandlers(const std::shared_ptr<BannerView>& v) {
  if (!v) return;
  v->OnBannerAdLoaded = Bound([] {
    if (!SecondBanner_Medium_Ecpm) return;
    small2ndBannerStatus = AdsStatus::Loaded;
    Second_Small_banner_Low_Ecpm.Remove(&AdsManager::Load_Banner2);
    isSmallBannerLoadedSecond = true;
    SecondBanner_Medium_Ecpm = true;
    SecondBanner_Low_Ecpm = false;
  });
  // As for the first banner, the flags change before Run, because the nested Load_Banner2 picks
  // its tier from them.
  v->OnBannerAdLoadFailed = Bound([this](const AdError&) {
    if (!SecondBanner_Medium_Ecpm) return;
    small2ndBannerStatus = AdsStatus::NoInventory;
    isSmallBannerLoadedSecond = false;
    SecondBanner_Medium_Ecpm = false;
    SecondBanner_Low_Ecpm = true;
    Second_Small_banner_Low_Ecpm.Run(*this);
  });
}

void AdsManager::Banner2LowHandlers(const std::shared_ptr<BannerView>& v) {
  if (!v) return;
  v->OnBannerAdLoaded = Bound([] {
    if (!SecondBanner_Low_Ecpm) return;
    small2ndBannerStatus = AdsStatus::Loaded;
    isSmallBannerLoadedSecond = true;
    SecondBanner_Medium_Ecpm = false;
    SecondBanner_Low_Ecpm = true;
    // The medium failure runs the list without emptying it, so the entry is still there and is
    // dropped once the low tier has loaded.
    Second_Small_banner_Low_Ecpm.Remove(&AdsManager::Load_Banner2);
  });
  v->OnBannerAdLoadFailed = Bound([](const AdError&) {
    if (!SecondBanner_Low_Ecpm) return;
    small2ndBannerStatus = AdsStatus::NoInventory;
    isSmallBannerLoadedSecond = false;
  });
}

// The medium rectangle is made at the bottom-left and hidden at once: it
// shows only when a scene asks for it.
void AdsManager::Load_M_Banner() {
  // The failure handlers clear both values, so a failed load can be asked for again while a loaded
  // one cannot.
  if (isMediumBannerLoaded || mediumBannerStatus == AdsStatus::Loading) return;
  if (!App::InternetReachable()) return;
  AdNetwork& net = AdNetwork::Get();
  std::shared_ptr<BannerView> view;
  if (Big_Banner_ME) {
    MediumbannerLowEcpm.Add(&AdsManager::Load_M_Banner);
    AnalyticsEvents::LogSender(AdEvents::MediumBanner_Load_MediumEcpm);
    view = MediumBannerMediumEcpm =
        net.CreateBanner(Active_Ad_Ids->Big_Banner_ME, AdSize::MediumRectangle, NetworkAdPosition::BottomLeft);
    net.RunOnMainThread(Bound([this, view] { MediumBannerMediumHandlers(view); }));
  } else if (Big_Banner_LE) {
    AnalyticsEvents::LogSender(AdEvents::MediumBanner_Load_LowEcpm);
    view = MediumBannerLowEcpm =
        net.CreateBanner(Active_Ad_Ids->Big_Banner_LE, AdSize::MediumRectangle, NetworkAdPosition::BottomLeft);
    net.RunOnMainThread(Bound([this, view] { MediumBannerLowHandlers(view); }));
  }
  if (!view) return;
  view->LoadAd(AdRequest{});
  // Hidden without looking at wantMedium_, unlike the small banners, which check their want flags.
  // ShowMediumBanner brings it up and moves it to the place asked for.
  view->Hide();
}

void AdsManager::MediumBannerMediumHandlers(const std::shared_ptr<BannerView>& v) {
  if (!v) return;
  v->OnBannerAdLoaded = Bound([] {
    if (!Big_Banner_ME) return;
    mediumBannerStatus = AdsStatus::Loaded;
    AnalyticsEvents::LogSender(AdEvents::MediumBanner_Loaded_MediumEcpm);
    MediumbannerLowEcpm.Remove(&AdsManager::Load_M_Banner);
    isMediumBannerLoaded = true;
  });
  // The tier flags are swapped and the loaded flag cleared before Run, which enters Load_M_Banner
  // again and takes its low branch.
  v->OnBannerAdLoadFailed = Bound([this](const AdError&) {
    if (!Big_Banner_ME) return;
    mediumBannerStatus = AdsStatus::NotLoaded;
    AnalyticsEvents::LogSender(AdEvents::MediumBanner_NoInventory_MediumEcpm);
    Big_Banner_ME = false;
    Big_Banner_LE = true;
    isMediumBannerLoaded = false;
    MediumbannerLowEcpm.Run(*this);
  });
  v->OnAdFullScreenContentOpened = Bound([] {
    if (Big_Banner_ME) {
      AnalyticsEvents::LogSender(AdEvents::MediumBanner_Displayed_MediumEcpm);
      MediumbannerLowEcpm.Remove(&AdsManager::Load_M_Banner);
    }
    App::Log("Banner view full screen content opened.");
  });
  v->OnAdFullScreenContentClosed = Bound([] {
    MediumbannerLowEcpm.Remove(&AdsManager::Load_M_Banner);
    App::Log("Banner view full screen content closed.");
  });
}

// No tier follows this one, so a failure only records the state. Big_Banner_LE stays on, and the
// next Load_M_Banner tries the low unit again.
void AdsManager::MediumBannerLowHandlers(const std::shared_ptr<BannerView>& v) {
  if (!v) return;
  v->OnBannerAdLoaded = Bound([] {
    if (!Big_Banner_LE) return;
    AnalyticsEvents::LogSender(AdEvents::MediumBanner_Loaded_LowEcpm);
    mediumBannerStatus = AdsStatus::Loaded;
    isMediumBannerLoaded = true;
  });
  v->OnBannerAdLoadFailed = Bound([](const AdError&) {
    if (!Big_Banner_LE) return;
    AnalyticsEvents::LogSender(AdEvents::MediumBanner_NoInventory_LowEcpm);
    mediumBannerStatus = AdsStatus::NotLoaded;
    isMediumBannerLoaded = false;
  });
  v->OnAdFullScreenContentOpened = Bound([] {
    if (Big_Banner_LE) AnalyticsEvents::LogSender(AdEvents::MediumBanner_Displayed_LowEcpm);
  });
}

void AdsManager::Show_Banner1() {
  // Recorded before the hold is checked, so a show asked for during a hold takes place when the
  // hold ends.
  wantBanner1_ = true;
  if (held_) return;
  ShowSmallBanner(isAdsInitialized, SmallBanner_L_Medium_Ecpm, FirstBanner_Medium_Ecpm, SmallBanner_L_Low_ECPM,
                  FirstBanner_Low_Ecpm, banner1);
}

// Hides both tiers, because the view on screen may belong to either, and withdraws the request so
// that the end of a hold does not bring the banner back.
void AdsManager::Hide_Banner1() {
  wantBanner1_ = false;
  HideView(SmallBanner_L_Medium_Ecpm);
  HideView(SmallBanner_L_Low_ECPM);
}

void AdsManager::Show_Banner2() {
  wantBanner2_ = true;
  if (held_) return;
  ShowSmallBanner(isAdsInitialized, SmallBanner_R_Medium_Ecpm, SecondBanner_Medium_Ecpm, SmallBanner_R_Low_ECPM,
                  SecondBanner_Low_Ecpm, banner2);
}

void AdsManager::Hide_Banner2() {
  wantBanner2_ = false;
  HideView(SmallBanner_R_Medium_Ecpm);
  HideView(SmallBanner_R_Low_ECPM);
}

void AdsManager::ShowMediumBanner(AdPosition pos) {
  wantMedium_ = true;
  // Kept so that HoldAds can show the rectangle again at the same place.
  mediumAt_ = pos;
  if (held_ || !isAdsInitialized) return;
  // The show event is logged only when the active tier has a view to show.
  if (Big_Banner_ME && MediumBannerMediumEcpm) {
    AnalyticsEvents::LogSender(AdEvents::MediumBanner_Show_MediumEcpm);
    ShowView(MediumBannerMediumEcpm, pos);
  } else if (Big_Banner_LE && MediumBannerLowEcpm) {
    AnalyticsEvents::LogSender(AdEvents::MediumBanner_Show_LowEcpm);
    ShowView(MediumBannerLowEcpm, pos);
  }
}

void AdsManager::HideMediumBannerEvent() {
  wantMedium_ = false;
  HideView(MediumBannerMediumEcpm);
  HideView(MediumBannerLowEcpm);
}

void AdsManager::HoldAds(bool on) {
  // A repeated call changes nothing. Without this check, a second HoldAds(false) would hide and
  // show the wanted banners again.
  if (on == held_) return;
  held_ = on;
  if (on) {
    // The hide methods clear the want flags, so these are saved and put back. For example, with
    // only banner 1 wanted, b1 is true, Hide_Banner1 sets the flag to false, and the restore makes
    // it true again, so the release shows banner 1 alone.
    bool b1 = wantBanner1_, b2 = wantBanner2_, m = wantMedium_;
    Hide_Banner1();
    Hide_Banner2();
    HideMediumBannerEvent();
    wantBanner1_ = b1, wantBanner2_ = b2, wantMedium_ = m;
    return;
  }
  // held_ is already false here; otherwise each show method would return before touching a view.
  if (wantBanner1_) Show_Banner1();
  if (wantBanner2_) Show_Banner2();
  if (wantMedium_) ShowMediumBanner(mediumAt_);
}

// Destroys whichever tier views exist; the pointers, the tier flags and the loaded flag keep their
// values.
void AdsManager::Destroy_Banner1() {
  if (SmallBanner_L_Medium_Ecpm) SmallBanner_L_Medium_Ecpm->Destroy();
  if (SmallBanner_L_Low_ECPM) SmallBanner_L_Low_ECPM->Destroy();
}

void AdsManager::Destroy_Banner2() {
  if (SmallBanner_R_Medium_Ecpm) SmallBanner_R_Medium_Ecpm->Destroy();
  if (SmallBanner_R_Low_ECPM) SmallBanner_R_Low_ECPM->Destroy();
}

void AdsManager::DestroyMediumBanner() {
  if (MediumBannerMediumEcpm) MediumBannerMediumEcpm->Destroy();
  if (MediumBannerLowEcpm) MediumBannerLowEcpm->Destroy();
}

}  // namespace game
