// Full-screen ads over the simulated network: the interstitial behind its
// pause cover, the rewarded formats in turn, the app-open ad on return to
// the foreground, the game paused underneath, and the built-in player
// closing them. With RR_SHOT_DIR set, the tests that show an ad also save
// what the screen looks like.
#include <cstdlib>
#include <filesystem>

#include "ads/AdsManager.h"
#include "ads/InterAd_Calling.h"
#include "ads_support.h"
#include "engine/components.h"
#include "engine/render.h"
#include "engine/sdl_backend.h"
#include "engine/tween.h"
#include "shell/LevelSelectionMenu.h"
#include "shell/ParentalGate.h"

using namespace rr;
using game::AdsManager;
using game::AdsStatus;
using Format = platform::SimulatedAdNetwork::Format;

namespace {

class FullScreenAds : public adstest::AdsNetworkTest {
 protected:
  // The service past start-up, every format filled.
  AdsManager* Ready() { return StartService(3.f); }
  bool Shows(const std::string& path) {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  // The close button of the ad on screen, tapped as a finger would.
  void CloseAd(const std::string& screen) {
    std::string close = "TestAds/FullScreen/" + screen + "/CloseButton";
    ASSERT_TRUE(Shows(close)) << screen;
    Tap(close);
    StepFrames(1);
  }
  int Count(const std::string& line) const { return LinesWith(line); }
  // Save the screen when asked to (RR_SHOT_DIR).
};

// ------------------------------------------------------------ interstitial

TEST_F(FullScreenAds, AnInterstitialPausesTheGameBehindItsCoverAndTheNextOneLoadsThreeSecondsAfterClose) {
  AdsManager* ads = Ready();
  // Something of the game that moves: it must stand still under the ad.
  LoadText(R"({"objects": [ {"name": "Canvas", "canvas": {}, "children": [
      {"name": "Box", "rect": {"size": [100, 100]}, "image": {"color": "#E63946"}} ]} ]})");
  GameObject* box = Find("Canvas/Box");
  MoveLocal(box, {1000, 0, 0}, 100).SetEase(EaseType::Linear);

  int done = 0;
  ads->Show_Ad_Inter([&] { ++done; }, false);
  EXPECT_TRUE(Shows("AdsManager/InterAdCalling/Loading"));
  EXPECT_FLOAT_EQ(Time::timeScale, 0.f);
  EXPECT_TRUE(Logged("ShowInt"));
  StepSeconds(1.9f);
  EXPECT_FALSE(net->fullScreenShowing());
  StepSeconds(0.2f);
  ASSERT_TRUE(net->fullScreenShowing());
  EXPECT_TRUE(World::Get().paused());
  EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
  EXPECT_EQ(Count("VKT -> Admob_iAd_WillDisplay_H_Ecpm"), 1);
  StepFrames(1);
  EXPECT_EQ(Count("VKT -> Admob_iAd_Displayed_H_Ecpm"), 1);
  EXPECT_EQ(AdsManager::iAdStatus, AdsStatus::NotLoaded);
  Shot("interstitial_over_a_scene");

  float x = box->localPosition().x;
  double gameTime = Time::time;
  StepSeconds(5);
  EXPECT_FLOAT_EQ(box->localPosition().x, x);
  EXPECT_EQ(Time::time, gameTime);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(Shows("AdsManager/InterAdCalling/Loading"));  // still under the ad

  CloseAd("Interstitial");
  EXPECT_FALSE(World::Get().paused());
  StepFrames(1);
  EXPECT_EQ(Count("VKT -> Admob_iAd_Closed_H_Ecpm"), 1);
  StepSeconds(0.12f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(Shows("AdsManager/InterAdCalling/Loading"));
  EXPECT_GT(box->localPosition().x, x);

  // The next load waits 3 s of game time, which stand still at time scale 0.
  int loads = Count("VKT -> Admob_iAd_LoadRequest_H_Ecpm");
  Time::timeScale = 0;
  StepSeconds(5);
  EXPECT_EQ(Count("VKT -> Admob_iAd_LoadRequest_H_Ecpm"), loads);
  Time::timeScale = 1;
  StepSeconds(2.7f);
  EXPECT_EQ(Count("VKT -> Admob_iAd_LoadRequest_H_Ecpm"), loads);
  StepSeconds(0.3f);
  EXPECT_EQ(Count("VKT -> Admob_iAd_LoadRequest_H_Ecpm"), loads + 1);
  StepSeconds(1);
  EXPECT_EQ(AdsManager::iAdStatus, AdsStatus::Loaded);
}

TEST_F(FullScreenAds, AfterTheFirstInterstitialFailsNoneIsLoadedAgainAndEveryCallGoesOnAtOnce) {
  net->fail.interstitial = true;
  AdsManager* ads = Ready();
  EXPECT_EQ(AdsManager::iAdStatus, AdsStatus::NoInventory);
  EXPECT_FALSE(AdsManager::Interstitial_HighEcpm);
  EXPECT_TRUE(AdsManager::BackupAds);
  EXPECT_TRUE(Logged("interstitial ad failed to load an ad with error : "));
  EXPECT_EQ(Count("VKT -> Admob_iAd_NoInventery_H_Ecpm"), 1);
  for (int i = 0; i < 3; ++i) {
    int done = 0;
    ads->Show_Ad_Inter([&] { ++done; }, i == 1);
    EXPECT_EQ(done, 1);
    ads->ShowInterstitialAd();
    ads->LoadInterAd();
    StepSeconds(5);
  }
  EXPECT_EQ(Count("VKT -> Admob_iAd_LoadRequest_H_Ecpm"), 1);
  EXPECT_EQ(net->shows(Format::Interstitial), 0);
  EXPECT_FALSE(Shows("AdsManager/InterAdCalling/Loading"));
}

TEST_F(FullScreenAds, TwoCoverSequencesEachEndWithTheirOwnCompletionAndShowTheAdOnce) {
  AdsManager* ads = Ready();
  std::vector<int> done;
  ads->Show_Ad_Inter([&] { done.push_back(1); }, false);
  StepSeconds(1);
  ads->Show_Ad_Inter([&] { done.push_back(2); }, false);
  StepSeconds(1.1f);
  ASSERT_TRUE(net->fullScreenShowing());
  CloseAd("Interstitial");
  StepSeconds(2);
  EXPECT_EQ(done, (std::vector<int>{1, 2}));
  EXPECT_EQ(net->shows(Format::Interstitial), 1);  // the second finds it shown
  EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
  EXPECT_FALSE(Shows("AdsManager/InterAdCalling/Loading"));
}

TEST_F(FullScreenAds, TheFakeLoadingBarRunsAfterTheAdAndOnlyThenCallsTheCompletion) {
  AdsManager* ads = Ready();
  ads->Show_BannerAd1();
  int done = 0;
  ads->Show_Ad_Inter([&] { ++done; }, true);
  StepSeconds(2.1f);
  CloseAd("Interstitial");
  StepSeconds(0.15f);
  EXPECT_TRUE(Shows("AdsManager/InterAdCalling/FakeLoading"));
  EXPECT_FALSE(Shows("AdsManager/InterAdCalling/Loading"));
  EXPECT_FLOAT_EQ(Time::timeScale, 0.f);
  auto during = ShownBanners();  // banner 2 and the medium rectangle
  ASSERT_EQ(during.size(), 2u);
  EXPECT_EQ(during[0]->rectSize().y + during[1]->rectSize().y, 620.f);
  EXPECT_TRUE(Logged("VKT -> Admob_MB_ShowCall_M_Ecpm"));
  Image* bar = Find("AdsManager/InterAdCalling/FakeLoading/Panel/BarFrame/BarFill")->Get<Image>();
  StepSeconds(2.5f);
  EXPECT_NEAR(bar->fillAmount, 0.5f, 0.05f);
  EXPECT_EQ(done, 0);
  StepSeconds(2.6f);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
  EXPECT_FALSE(Shows("AdsManager/InterAdCalling/FakeLoading"));
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.f);
  // Small banner 1 is back in the medium rectangle's place.
  auto shown = ShownBanners();
  ASSERT_EQ(shown.size(), 2u);
  for (GameObject* b : shown) EXPECT_EQ(b->rectSize().y, 120.f);
}

// ------------------------------------------------------------ rewarded

TEST_F(FullScreenAds, ARewardedAdPaysOnlyAfterItsCountdownWhileARewardedInterstitialPaysOnClose) {
  struct Case {
    const char* what;
    Format format;
    const char* screen;
    float watch;  // seconds before the close button is tapped
    int rewards;
  };
  const Case cases[] = {
      {"rewarded, closed early", Format::Rewarded, "Rewarded", 2, 0},
      {"rewarded, watched", Format::Rewarded, "Rewarded", 5.5f, 1},
      {"rewarded interstitial, closed early", Format::RewardedInterstitial, "RewardedInterstitial", 1, 1},
      {"rewarded interstitial, watched", Format::RewardedInterstitial, "RewardedInterstitial", 5.5f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdsManager* ads = Ready();
    int rewards = 0;
    if (c.format == Format::RewardedInterstitial) {
      ads->Show_Ad_Reward([] {});  // the rewarded turn first
      StepFrames(2);
      CloseAd("Rewarded");
      StepSeconds(1);
    }
    ads->Show_Ad_Reward([&] { ++rewards; });
    ASSERT_TRUE(net->fullScreenShowing());
    StepSeconds(c.watch);
    if (c.watch > 5) {
      EXPECT_TRUE(Shows(std::string("TestAds/FullScreen/") + c.screen + "/Reward"));
      EXPECT_EQ(rewards, 0);  // the game is paused: it hears of it on its return
    }
    CloseAd(c.screen);
    StepFrames(2);
    EXPECT_EQ(rewards, c.rewards);
    // Either kind is loaded again at once after it closes.
    StepSeconds(1);
    EXPECT_TRUE(c.format == Format::Rewarded ? AdsManager::rAdStatus == AdsStatus::Loaded
                                             : ads->IsRewardAdReady());
    TearDown();
    SetUp();
  }
}

TEST_F(FullScreenAds, TheRewardedTurnsAlternateAndAfterAFailedRewardedLoadOnlyTheOtherKindServes) {
  AdsManager* ads = Ready();
  std::vector<Format> order;
  for (int i = 0; i < 3; ++i) {
    int before = net->shows(Format::Rewarded);
    ads->Show_Ad_Reward([] {});
    ASSERT_TRUE(net->fullScreenShowing()) << i;
    order.push_back(net->shows(Format::Rewarded) > before ? Format::Rewarded : Format::RewardedInterstitial);
    CloseAd(order.back() == Format::Rewarded ? "Rewarded" : "RewardedInterstitial");
    StepSeconds(1);
  }
  EXPECT_EQ(order, (std::vector<Format>{Format::Rewarded, Format::RewardedInterstitial, Format::Rewarded}));

  TearDown();
  SetUp();
  net->fail.rewarded = true;
  ads = Ready();
  EXPECT_EQ(AdsManager::rAdStatus, AdsStatus::NoInventory);
  EXPECT_FALSE(AdsManager::RewardVideo_High_Ecpm);
  int rewards = 0;
  ads->Show_Ad_Reward([&] { ++rewards; });  // the rewarded turn: kept, nothing shown
  EXPECT_FALSE(net->fullScreenShowing());
  EXPECT_EQ(ads->rewardTurn(), 1);
  ads->Show_Ad_Reward([&] { rewards += 10; });
  ASSERT_TRUE(net->fullScreenShowing());
  CloseAd("RewardedInterstitial");
  StepFrames(2);
  EXPECT_EQ(rewards, 10);
}

// ------------------------------------------------------------ app-open

TEST_F(FullScreenAds, TheAppOpenAdShowsOnEachReturnToTheForegroundButNeverTwiceAtOnce) {
  AdsManager* ads = Ready();
  ASSERT_TRUE(ads->appOpenLoaded());
  auto away = [&](bool gone) {
    for (auto& fn : App::onPause) fn(gone);
    StepFrames(2);
  };
  away(true);
  EXPECT_FALSE(net->fullScreenShowing());
  away(false);
  ASSERT_TRUE(net->fullScreenShowing());
  EXPECT_TRUE(ads->showingAppOpen());
  EXPECT_TRUE(Logged("Displayed app open ad"));
  // Away and back again while it is on screen: nothing more.
  away(true);
  away(false);
  for (auto& fn : App::onFocus) fn(false);
  for (auto& fn : App::onFocus) fn(true);
  StepFrames(2);
  EXPECT_EQ(net->shows(Format::AppOpen), 1);
  EXPECT_FALSE(Logged("Failed to present the ad"));
  CloseAd("AppOpen");
  StepFrames(2);
  EXPECT_TRUE(Logged("Closed app open ad"));
  EXPECT_FALSE(ads->appOpenLoaded());
  StepSeconds(2.7f);  // reloaded 2 s after close, filled half a second later
  ASSERT_TRUE(ads->appOpenLoaded());
  // The window losing and regaining the focus is a return too.
  for (auto& fn : App::onFocus) fn(false);
  for (auto& fn : App::onFocus) fn(true);
  StepFrames(2);
  EXPECT_EQ(net->shows(Format::AppOpen), 2);
}

// ------------------------------------------------------------ level selection

class WatchAdPopup : public FullScreenAds {
 protected:
  void Open(int card) {
    World::Get().sceneFactory = [](const std::string& name) { return SceneLoader::LoadFile(name); };
    World::Get().LoadSceneNow("4.LevelSelection");
    StepSeconds(3.5f);
    Tap(Card(card) + "/Lock");
    StepSeconds(0.6f);
  }
  static std::string Card(int i) { return "Canvas/Scroll/Content/Card" + std::to_string(i + 1); }
  float PopupY() { return Find("Canvas/WatchAdsPopUp")->anchoredPosition().y; }
  bool GateAsks() { return game::ParentalGate::Instance && game::ParentalGate::Instance->showing(); }
  // A grown-up's fingers on the gate's keys.
  void Digits(const std::string& digits) {
    for (char d : digits) {
      Tap(std::string("Canvas/ParentalGate/Shown/Panel/Key") + d);
      StepFrames(1);
    }
  }
  // Yes on the popup, then the gate's number, as a grown-up answers it.
  void Yes() {
    Tap("Canvas/WatchAdsPopUp/Panel/YesButton");
    StepFrames(1);
    ASSERT_TRUE(GateAsks());
    Digits(game::ParentalGate::Instance->number());
  }
};

// A grown-up chooses the ad: yes opens the grown-ups' gate, and the ad plays
// only after the right digits; a wrong one plays nothing.
TEST_F(WatchAdPopup, YesAsksTheGrownUpsGateFirstAndOnlyTheRightDigitsPlayTheAd) {
  ASSERT_TRUE(Ready()->initialized());
  Open(2);
  Tap("Canvas/WatchAdsPopUp/Panel/YesButton");
  StepFrames(2);
  ASSERT_TRUE(GateAsks());
  EXPECT_FALSE(net->fullScreenShowing());
  EXPECT_TRUE(ShownBanners().empty()) << "no ad beside the gate";
  std::string number = game::ParentalGate::Instance->number();
  char wrong = number[0] == '9' ? '0' : char(number[0] + 1);
  Digits(std::string(1, wrong));
  StepSeconds(1);
  EXPECT_FALSE(GateAsks());
  EXPECT_FALSE(net->fullScreenShowing());
  EXPECT_EQ(net->shows(Format::Rewarded), 0);

  Tap("Canvas/WatchAdsPopUp/Panel/YesButton");
  StepFrames(2);
  ASSERT_TRUE(GateAsks());
  number = game::ParentalGate::Instance->number();
  Digits(number.substr(0, 2));
  EXPECT_FALSE(net->fullScreenShowing());
  Digits(number.substr(2));
  ASSERT_TRUE(net->fullScreenShowing());
  EXPECT_EQ(net->shows(Format::Rewarded), 1);
  StepSeconds(net->countdownSeconds + 0.5f);
  CloseAd("Rewarded");
  StepSeconds(1);
  EXPECT_EQ(Settings::GetInt("UnlockedLevels2"), 1);
}

TEST_F(WatchAdPopup, YesShowsARewardedAdThatUnlocksTheCardOnceWatched) {
  ASSERT_TRUE(Ready()->initialized());
  Open(2);
  Yes();
  ASSERT_TRUE(net->fullScreenShowing());
  EXPECT_EQ(net->shows(Format::Rewarded), 1);
  StepSeconds(2);
  Shot("rewarded_counting_down");
  StepSeconds(3.5f);
  Shot("rewarded_reward_earned");
  CloseAd("Rewarded");
  StepSeconds(1);
  EXPECT_FALSE(Shows(Card(2) + "/Lock"));
  EXPECT_EQ(Settings::GetInt("UnlockedLevels2"), 1);
  EXPECT_NEAR(PopupY(), 1570, 1);

  // The next card's yes shows the other kind, paid on close.
  Open(3);
  Yes();
  ASSERT_TRUE(net->fullScreenShowing());
  EXPECT_EQ(net->shows(Format::RewardedInterstitial), 1);
  CloseAd("RewardedInterstitial");
  StepSeconds(1);
  EXPECT_EQ(Settings::GetInt("UnlockedLevels3"), 1);
}

TEST_F(WatchAdPopup, WithNoRewardedAdASleepingTvSaysSoAndThePopupCloses) {
  struct Case {
    const char* what;
    bool offline, noNetwork;
  };
  const Case cases[] = {{"nothing loaded", false, false}, {"offline", true, false}, {"no ad network", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.noNetwork) platform::AdNetwork::Set(nullptr);
    net->fail.rewarded = net->fail.rewardedInterstitial = true;
    Ready();
    App::offline = c.offline;
    Open(1);
    Audio::events.clear();
    Yes();
    EXPECT_FALSE(net->fullScreenShowing());
    EXPECT_TRUE(Shows("AdsManager/NoAdSign/Tv"));
    bool snore = false;
    for (auto& e : Audio::events) snore = snore || e.clip == "SleepyTvSound";
    EXPECT_TRUE(snore);
    StepSeconds(0.6f);
    if (!c.offline && !c.noNetwork) Shot("no_ad_sign");
    EXPECT_NEAR(PopupY(), 1570, 1);
    EXPECT_TRUE(Shows(Card(1) + "/Lock"));
    StepSeconds(2.5f);
    EXPECT_FALSE(Shows("AdsManager/NoAdSign"));
    TearDown();
    SetUp();
  }
}

// ------------------------------------------------------------ the built-in player

TEST_F(FullScreenAds, TheBuiltInPlayerClosesEachAdOnceItMayAndTheGameGoesOn) {
  AdsManager* ads = Ready();
  auto go = std::make_unique<GameObject>("AutoPlayer");
  go->Add<Player>();
  World::Get().DontDestroyOnLoad(World::Get().Instantiate(std::move(go)));
  StepFrames(1);

  int done = 0, rewards = 0;
  ads->Show_Ad_Inter([&] { ++done; }, false);
  StepSeconds(2.1f);
  ASSERT_TRUE(net->fullScreenShowing());
  StepSeconds(net->lookSeconds + 1);
  EXPECT_FALSE(net->fullScreenShowing());
  StepSeconds(0.2f);
  EXPECT_EQ(done, 1);

  ads->Show_Ad_Reward([&] { ++rewards; });
  ASSERT_TRUE(net->fullScreenShowing());
  StepSeconds(net->countdownSeconds - 0.5f);
  EXPECT_TRUE(net->fullScreenShowing());  // no tap before the reward
  StepSeconds(1.5f);
  EXPECT_FALSE(net->fullScreenShowing());
  StepFrames(2);
  EXPECT_EQ(rewards, 1);
}

}  // namespace
