// Ad start-up over the simulated network: the adapter loop, the unit
// catalogue, offline start-up, the banner waterfalls, and the consent scene.
#include <fstream>

#include "ads/AdsManager.h"
#include "ads_support.h"
#include "engine/components.h"
#include "platform/Consent.h"
#include "platform/FileAnalytics.h"

using namespace rr;
using game::AdsManager;
using game::AdsStatus;

namespace {

using adstest::AdsNetworkTest;

// ------------------------------------------------------------ start-up

TEST_F(AdsNetworkTest, WhenTheNetworkIsReadyEveryFormatLoadsFromTheTestUnits) {
  AdsManager* ads = StartService(0.5f);
  EXPECT_FALSE(ads->initialized());
  StepSeconds(2.5f);  // started after 1 s, ready 1 s later, filled half a second after that
  ASSERT_TRUE(ads->initialized());
  EXPECT_TRUE(Logged("VKT -> Adapter: Timeout not ready.Name=com.rescueride.partners.CrossPromoAdapter"));
  EXPECT_EQ(LinesWith("VKT -> AdmobInitialized"), 1);  // the one ready adapter
  EXPECT_TRUE(net->raisesEventsOnMainThread() == false);  // only the consent scene switches it on

  const std::string banner = "ca-app-pub-3940256099942544/6300978111";
  std::vector<std::pair<std::string, std::string>> asked;
  for (auto& r : net->requests()) asked.push_back({r.what, r.unit});
  std::vector<std::pair<std::string, std::string>> expected = {
      {"app open", "ca-app-pub-3940256099942544/9257395921"},
      {"banner1 medium", banner},
      {"banner2 medium", banner},
      {"medium-rectangle medium", banner},
      {"interstitial", "ca-app-pub-3940256099942544/1033173712"},
      {"rewarded interstitial", "ca-app-pub-3940256099942544/5354046379"},
      {"rewarded", "ca-app-pub-3940256099942544/5224354917"},
  };
  EXPECT_EQ(asked, expected);
  EXPECT_TRUE(ads->appOpenLoaded());
  EXPECT_TRUE(ads->IsRewardAdReady());
  EXPECT_EQ(AdsManager::iAdStatus, AdsStatus::Loaded);
  EXPECT_EQ(AdsManager::rAdStatus, AdsStatus::Loaded);
  EXPECT_EQ(AdsManager::riAdStatus, AdsStatus::Loading);  // until it opens
  // Nobody asked for banners yet, but small banners show once filled; the
  // medium rectangle was hidden at once.
  EXPECT_EQ(ShownBanners().size(), 2u);
}

TEST_F(AdsNetworkTest, WithTestAdsOffTheLoadsReadTheSceneRecordItself) {
  LoadText(R"({"objects": [ {"prefab": "AdsManager", "behaviours": [ {"type": "AdsManager", "Test_Ads": false,
      "banner1": "Top", "banner2": "Bottom", "Fake_load": "InterAdCalling",
      "Ad_Ids.Intersitial": "prod/inter", "Ad_Ids.Banner_1_ME": "prod/b1"} ]} ]})");
  EXPECT_TRUE(Logged("isTest  False"));
  AdsManager* ads = AdsManager::Instance;
  ASSERT_NE(ads, nullptr);
  ASSERT_EQ(ads->Active_Ad_Ids, &ads->Ad_Ids);
  ads->Ad_Ids.Banner_2_ME = "prod/b2, set after waking";
  StepSeconds(2.2f);
  ASSERT_TRUE(ads->initialized());
  std::map<std::string, std::string> units;
  for (auto& r : net->requests()) units[r.what] = r.unit;
  EXPECT_EQ(units["interstitial"], "prod/inter");
  EXPECT_EQ(units["banner1 medium"], "prod/b1");
  EXPECT_EQ(units["banner2 medium"], "prod/b2, set after waking");
}

// A network whose adapter map is given by the test; it counts subscriptions.
class MapNetwork : public platform::SimulatedAdNetwork {
 public:
  platform::AdapterStatusMap map;
  int subscriptions = 0;
  void Initialize(std::function<void(const platform::AdapterStatusMap&)> done) override {
    RunOnMainThread([this, done] { done(map); });
  }
  void SubscribeAppState(std::function<void(platform::AppState)> fn) override {
    ++subscriptions;
    SimulatedAdNetwork::SubscribeAppState(std::move(fn));
  }
};

TEST_F(AdsNetworkTest, EachReadyAdapterIsReportedAndOnlyNamedOnesInitialiseTheService) {
  const std::string marker = platform::kPrimaryAdapterMarker;
  struct Case {
    const char* what;
    platform::AdapterStatusMap map;
    int initialised;  // times the initialisation steps ran
    int reported;     // "AdmobInitialized" events
  };
  const Case cases[] = {
      {"both markers in one name", {{"ExampleClass/" + marker, platform::AdapterState::Ready, "ok"}}, 2, 1},
      {"two ready adapters, one ours", {{"com.other.Adapter", platform::AdapterState::Ready, "ok"},
                                        {marker, platform::AdapterState::Ready, "ok"}}, 1, 2},
      {"ours not ready", {{marker, platform::AdapterState::NotReady, "Timeout"}}, 0, 0},
      {"only a stranger", {{"com.other.Adapter", platform::AdapterState::Ready, "ok"}}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapNetwork mapNet;
    mapNet.map = c.map;
    platform::AdNetwork::Set(&mapNet);
    AdsManager* ads = StartService(2.f);
    EXPECT_EQ(ads->initialized(), c.initialised > 0);
    EXPECT_EQ(mapNet.subscriptions, c.initialised);
    EXPECT_EQ(LinesWith("VKT -> AdmobInitialized"), c.reported);
    // Each pass asks for every format; a repeat finds its banner views made
    // and its full-screen loads queued, and banners load again only as the
    // loaded flag allows.
    int interstitials = 0;
    for (auto& r : mapNet.requests()) interstitials += r.what == "interstitial";
    EXPECT_EQ(interstitials, c.initialised > 0 ? c.initialised : 0);
    platform::AdNetwork::Set(net.get());
    TearDown();
    SetUp();
  }
}

TEST_F(AdsNetworkTest, OfflineAtStartUpTheServiceIsReadyButNothingIsEverLoaded) {
  App::offline = true;
  AdsManager* ads = StartService(40.f);
  EXPECT_TRUE(ads->initialized());
  EXPECT_TRUE(net->requests().empty());
  EXPECT_TRUE(ShownBanners().empty());
  int done = 0;
  ads->Show_Ad_Inter([&] { ++done; }, false);
  EXPECT_EQ(done, 1);
  ads->Show_BannerAd1();
  ads->Show_BannerAd_Medium(game::AdPosition::BottomLeft);
  EXPECT_TRUE(ShownBanners().empty());
  EXPECT_FALSE(Logged("LoadRequest"));
}

TEST_F(AdsNetworkTest, AChildDirectedGameTagsEveryRequestAndLoadsNoAppOpenAd) {
  platform::SetChildDirected(true);
  AdsManager* ads = StartService();
  ASSERT_TRUE(ads->initialized());
  EXPECT_TRUE(net->requestConfiguration().tagForChildDirectedTreatment);
  EXPECT_TRUE(net->requestConfiguration().tagForUnderAgeOfConsent);
  EXPECT_EQ(Requests("app open"), 0);
  EXPECT_FALSE(ads->appOpenLoaded());
  ASSERT_FALSE(net->requests().empty());
  for (auto& r : net->requests()) {
    EXPECT_TRUE(r.childDirected) << r.what;
    EXPECT_TRUE(r.underAgeOfConsent) << r.what;
  }
}

// ------------------------------------------------------------ banners

TEST_F(AdsNetworkTest, EachBannerFallsBackToItsLowTierOnceAndReportsOnlyTheMediumBannersSteps) {
  struct Case {
    const char* fail;
    bool b1Low, b2Low, mLow;  // tier after start-up
    bool loaded;              // all three filled in the end
    std::vector<std::string> mediumEvents;
  };
  const Case cases[] = {
      {"", false, false, false, true, {"Admob_MB_LoadRequest_M_Ecpm", "Admob_MB_Loaded_M_Ecpm"}},
      {"banner-medium", true, true, true, true,
       {"Admob_MB_LoadRequest_M_Ecpm", "Admob_MB_NoInventory_M_Ecpm", "Admob_MB_LoadRequest_L_Ecpm",
        "Admob_MB_Loaded_L_Ecpm"}},
      {"banner-medium,banner-low", true, true, true, false,
       {"Admob_MB_LoadRequest_M_Ecpm", "Admob_MB_NoInventory_M_Ecpm", "Admob_MB_LoadRequest_L_Ecpm",
        "Admob_MB_NoInventory_L_Ecpm"}},
      {"banner2", false, true, false, false, {"Admob_MB_LoadRequest_M_Ecpm", "Admob_MB_Loaded_M_Ecpm"}},
      {"medium-rectangle", false, false, true, false,
       {"Admob_MB_LoadRequest_M_Ecpm", "Admob_MB_NoInventory_M_Ecpm", "Admob_MB_LoadRequest_L_Ecpm",
        "Admob_MB_NoInventory_L_Ecpm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail);
    std::string why;
    ASSERT_TRUE(c.fail[0] == 0 || platform::ParseAdFailures(c.fail, net->fail, why)) << why;
    AdsManager* ads = StartService(4.f);  // past both tiers' answers
    EXPECT_EQ(AdsManager::FirstBanner_Low_Ecpm, c.b1Low);
    EXPECT_EQ(AdsManager::FirstBanner_Medium_Ecpm, !c.b1Low);
    EXPECT_EQ(AdsManager::SecondBanner_Low_Ecpm, c.b2Low);
    EXPECT_EQ(AdsManager::SecondBanner_Medium_Ecpm, !c.b2Low);
    EXPECT_EQ(AdsManager::Big_Banner_LE, c.mLow);
    EXPECT_EQ(AdsManager::Big_Banner_ME, !c.mLow);
    // Never a third request for a banner.
    EXPECT_LE(Requests("banner1 medium") + Requests("banner1 low"), 2);
    EXPECT_EQ(Requests("banner1 low"), c.b1Low ? 1 : 0);
    EXPECT_EQ(Requests("banner2 low"), c.b2Low ? 1 : 0);
    EXPECT_EQ(Requests("medium-rectangle low"), c.mLow ? 1 : 0);
    if (c.loaded) {
      EXPECT_TRUE(AdsManager::isSmallBannerLoadedFirst && AdsManager::isSmallBannerLoadedSecond &&
                  AdsManager::isMediumBannerLoaded);
      EXPECT_EQ(AdsManager::smallBannerStatus, AdsStatus::Loaded);
      EXPECT_EQ(AdsManager::mediumBannerStatus, AdsStatus::Loaded);
    }
    if (std::string(c.fail) == "banner-medium,banner-low") {
      EXPECT_EQ(AdsManager::smallBannerStatus, AdsStatus::NoInventory);
      EXPECT_EQ(AdsManager::small2ndBannerStatus, AdsStatus::NoInventory);
      EXPECT_EQ(AdsManager::mediumBannerStatus, AdsStatus::NotLoaded);
      EXPECT_FALSE(AdsManager::isSmallBannerLoadedFirst || AdsManager::isSmallBannerLoadedSecond ||
                   AdsManager::isMediumBannerLoaded);
      EXPECT_TRUE(Logged("Banner view failed to load an ad with error : "));
    }
    std::vector<std::string> medium;
    for (auto& l : App::logLines) {
      if (l.rfind("VKT -> Admob_MB_", 0) == 0) medium.push_back(l.substr(7));
      EXPECT_EQ(l.find("Admob_AB_"), std::string::npos) << l;
    }
    EXPECT_EQ(medium, c.mediumEvents);

    // The scenes' shows act on the view of the active tier.
    ads->Hide_BannerAd1();
    ads->Hide_BannerAd2();
    ads->Show_BannerAd1();
    auto shown = ShownBanners();
    bool b1Filled = !(std::string(c.fail).find("banner-low") != std::string::npos);
    ASSERT_EQ(shown.size(), b1Filled ? 1u : 0u);
    if (b1Filled) {
      EXPECT_EQ(shown[0]->rect().anchorMin, (Vec2{0.5f, 1}));  // banner1 is at the top
      EXPECT_NEAR(Player::WorldCentre(shown[0]).y, 540 - 60, 1);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(AdsNetworkTest, TheMediumBannerIsMadeHiddenAndShowsWhereTheSceneAsks) {
  AdsManager* ads = StartService();
  EXPECT_EQ(ShownBanners().size(), 2u);
  ads->Show_BannerAd_Medium(game::AdPosition::Center);
  EXPECT_TRUE(Logged("VKT -> Admob_MB_ShowCall_M_Ecpm"));
  auto shown = ShownBanners();
  ASSERT_EQ(shown.size(), 3u);
  GameObject* rect = shown.back();
  EXPECT_NEAR(Player::WorldCentre(rect).x, 0, 1);
  EXPECT_NEAR(Player::WorldCentre(rect).y, 0, 1);
  // A tap on it opens its "full-screen content" and comes back.
  Tap(rect->path());
  StepFrames(2);
  EXPECT_TRUE(Logged("VKT -> Admob_MB_Displayed_M_Ecpm"));
  EXPECT_TRUE(Logged("Banner view full screen content closed."));
  ads->Hide_BannerAd_Medium();
  ads->Hide_BannerAd_Medium();
  EXPECT_EQ(ShownBanners().size(), 2u);
}

TEST_F(AdsNetworkTest, ABannerWhoseRefreshFailsShowsNothingForTheRestOfTheRun) {
  net->fail.refresh = true;
  AdsManager* ads = StartService();
  ASSERT_TRUE(AdsManager::isSmallBannerLoadedFirst);
  StepSeconds(net->refreshSeconds);
  // The medium tier's failure moved the banner to its low tier, but its list
  // was emptied by the load: no low-tier view is made.
  EXPECT_FALSE(AdsManager::isSmallBannerLoadedFirst);
  EXPECT_TRUE(AdsManager::FirstBanner_Low_Ecpm);
  EXPECT_EQ(AdsManager::smallBannerStatus, AdsStatus::NoInventory);
  EXPECT_EQ(Requests("banner1 low"), 0);
  EXPECT_EQ(ads->SmallBanner_L_Low_ECPM, nullptr);
  EXPECT_TRUE(Logged("VKT -> Admob_MB_NoInventory_M_Ecpm"));
  ads->Show_BannerAd1();
  ads->Show_BannerAd2();
  ads->Show_BannerAd_Medium(game::AdPosition::BottomLeft);
  EXPECT_TRUE(ShownBanners().empty());
}

// ------------------------------------------------------------ consent

class ConsentSceneTest : public AdsNetworkTest {
 protected:
  void SetUp() override {
    AdsNetworkTest::SetUp();
    World::Get().buildScenes = SceneLoader::LoadBuildTable();
    platform::ConsentInformation::Set(&consent);
  }
  void TearDown() override {
    platform::ConsentInformation::Set(nullptr);
    // The scene's analytics check writes into the data directory on its own thread.
    if (auto* file = dynamic_cast<platform::FileAnalytics*>(&platform::Analytics::Get())) file->WaitForCheck();
    AdsNetworkTest::TearDown();
  }
  void Start() {
    World::Get().LoadSceneNow("0.ConsentScene");
    StepFrames(3);
  }
  bool FormShows() {
    GameObject* b = Find("ConsentForm/Panel/ConsentButton");
    return b && b->activeInHierarchy();
  }
  std::string Scene() const { return World::Get().activeSceneName(); }
  platform::SimulatedConsent consent;
};

TEST_F(ConsentSceneTest, TheFormComesOnAFirstRunAndTheAnswerIsRemembered) {
  Start();
  EXPECT_TRUE(net->raisesEventsOnMainThread());
  ASSERT_TRUE(FormShows());
  EXPECT_FALSE(consent.taggedUnderAgeOfConsent());
  EXPECT_EQ(Scene(), "0.ConsentScene");
  StepSeconds(3);  // the form waits for its answer; the ad service starts meanwhile
  EXPECT_EQ(Scene(), "0.ConsentScene");
  EXPECT_TRUE(AdsManager::Instance->initialized());
  Tap("ConsentForm/Panel/DoNotConsentButton");
  StepFrames(3);
  EXPECT_EQ(Scene(), "1.SplashScene");
  EXPECT_TRUE(Logged("consent: obtained (personalised ads: no)"));

  // The next run asks nothing.
  platform::SimulatedConsent nextRun;
  platform::ConsentInformation::Set(&nextRun);
  App::logLines.clear();
  World::Get().LoadSceneNow("0.ConsentScene");
  StepFrames(4);
  EXPECT_FALSE(Logged("consent: the form is shown"));
  EXPECT_EQ(Scene(), "1.SplashScene");
  platform::ConsentInformation::Set(&consent);
}

// The answer replaces consent.json whole (a temporary file, flushed, then
// renamed): nothing half-written is ever left, and where it cannot be kept
// (here a folder stands in its place) that is said once, naming the file,
// and the game goes on.
TEST_F(ConsentSceneTest, TheAnswerIsWrittenWholeOrSaidOnceWhenItCannotBe) {
  std::string path = App::dataDir + "/consent.json";
  for (bool blocked : {false, true}) {
    SCOPED_TRACE(blocked ? "a folder where the file goes" : "a free place");
    std::filesystem::remove_all(path);
    if (blocked) std::filesystem::create_directories(path + "/inside");
    App::logLines.clear();
    platform::SimulatedConsent run;
    platform::ConsentInformation::Set(&run);
    Start();
    ASSERT_TRUE(FormShows());
    Tap("ConsentForm/Panel/ConsentButton");
    StepFrames(3);
    EXPECT_EQ(Scene(), "1.SplashScene");
    int said = 0;
    for (const auto& l : App::logLines) said += l.find("consent: cannot keep the answer in " + path) != std::string::npos;
    EXPECT_EQ(said, blocked ? 1 : 0);
    for (const auto& e : std::filesystem::directory_iterator(App::dataDir))
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    if (!blocked) {
      std::ifstream in(path);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_NE(text.find("\"status\":\"obtained\""), std::string::npos) << text;
    }
  }
  std::filesystem::remove_all(path);
  platform::ConsentInformation::Set(&consent);
}

TEST_F(ConsentSceneTest, EveryOtherAnswerOfTheServiceGoesOnToTheSplashWithoutAForm) {
  using Mode = platform::SimulatedConsent::Mode;
  struct Case {
    const char* what;
    Mode mode;
    bool offline, childDirected;
    const char* logged;
  };
  const Case cases[] = {
      {"not required", Mode::NotRequired, false, false, nullptr},
      {"update error", Mode::UpdateError, false, false, "consent: Consent information could not be updated"},
      {"form error", Mode::FormError, false, false, "consent: The consent form could not be loaded"},
      {"offline", Mode::Required, true, false, nullptr},
      {"under the age of consent", Mode::Remembered, false, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    consent.mode = c.mode;
    App::offline = c.offline;
    platform::SetChildDirected(c.childDirected);
    World::Get().LoadSceneNow("0.ConsentScene");
    bool formSeen = false;
    for (int i = 0; i < 6 && Scene() == "0.ConsentScene"; ++i) {
      StepFrames(1);
      formSeen = formSeen || FormShows();
    }
    EXPECT_FALSE(formSeen);
    EXPECT_EQ(Scene(), "1.SplashScene");
    if (c.logged) {
      EXPECT_TRUE(Logged(c.logged));
    }
    EXPECT_EQ(consent.taggedUnderAgeOfConsent(), c.childDirected);
    TearDown();
    SetUp();
  }
}

// Paced for families, nothing is asked of the ad network while the form
// waits: no request, no banner behind the form; the answer starts it.
TEST_F(ConsentSceneTest, NoAdIsRequestedOrDrawnBeforeTheGrownUpAnswers) {
  std::string why;
  game::AdPacing::ChooseMode("families", why);
  Start();
  ASSERT_TRUE(FormShows());
  StepSeconds(5);
  EXPECT_FALSE(AdsManager::Instance->initialized());
  EXPECT_FALSE(Logged("VKT -> AdmobInitializing"));
  EXPECT_TRUE(net->requests().empty());
  EXPECT_TRUE(ShownBanners().empty());
  EXPECT_TRUE(Logged("ads: no ad is requested until the consent service allows it"));
  Tap("ConsentForm/Panel/ConsentButton");
  StepSeconds(3);
  EXPECT_TRUE(AdsManager::Instance->initialized());
  EXPECT_FALSE(net->requests().empty());

  // A form closed without an answer allows nothing for the whole run.
  TearDown();
  SetUp();
  game::AdPacing::ChooseMode("families", why);
  platform::SimulatedConsent unanswered;
  unanswered.mode = platform::SimulatedConsent::Mode::Required;
  unanswered.closesUnanswered = true;
  platform::ConsentInformation::Set(&unanswered);
  Start();
  ASSERT_TRUE(FormShows());
  Tap("ConsentForm/Panel/ConsentButton");
  StepSeconds(5);
  EXPECT_FALSE(AdsManager::Instance->initialized());
  EXPECT_TRUE(net->requests().empty());
  platform::ConsentInformation::Set(&consent);
}

TEST_F(ConsentSceneTest, AFormClosedWithoutAnAnswerKeepsTheConsentSceneOnScreen) {
  consent.closesUnanswered = true;
  Start();
  ASSERT_TRUE(FormShows());
  Tap("ConsentForm/Panel/ConsentButton");
  StepSeconds(2);
  EXPECT_FALSE(FormShows());
  EXPECT_FALSE(consent.CanRequestAds());
  EXPECT_EQ(Scene(), "0.ConsentScene");
  EXPECT_FALSE(std::ifstream(platform::SimulatedConsent::StorePath()).good());
}

}  // namespace

// ------------------------------------------------------------ command line

#include "../engine/exe.h"

namespace {

class AdsCommandLine : public rrtest::EngineTest {};

TEST_F(AdsCommandLine, BadAdAndConsentSettingsStopTheGameInOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {{"--ads", "real"}, "--ads: \"real\" is not test or none"},
      {{"--ads"}, "--ads needs a value"},
      {{"--ads-fail", "banner3"}, "--ads-fail: \"banner3\" is not a load that can fail"},
      {{"--ads-fail", "banner1,,refresh"}, "--ads-fail: \"\" is not a load that can fail"},
      {{"--ads-fail", "banner1,"}, "--ads-fail: \"banner1,\" names no load"},
      {{"--consent", "maybe"}, "--consent: \"maybe\" is not one of required, not-required, error"},
      {{"--ad-pacing", "Spec"}, "--ad-pacing: \"Spec\" is not families or spec"},
      {{"--ad-pacing"}, "--ad-pacing needs a value"},
      {{"--ad-pacing", "spec", "--ad-pacing", "families"}, "--ad-pacing is given twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"--headless", "--data-dir", dataDir + "/game"});
    auto r = enginetest::RunGame(args, dataDir);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
  }
}

// A first run with the built-in player: the form, the splash, the menu with
// both test banners; with the medium tier failing, they come from the low tier.
TEST_F(AdsCommandLine, AFirstRunConsentsAndReachesTheMenuWithBanners) {
  for (std::string fail : {"", "banner-medium"}) {
    SCOPED_TRACE(fail);
    std::vector<std::string> args = {"--headless", "--trace", "--autoplay", "--seconds", "12", "--consent", "required",
                                     "--data-dir", dataDir + "/game" + fail};
    if (!fail.empty()) args.insert(args.end(), {"--ads-fail", fail});
    auto r = enginetest::RunGame(args, dataDir);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* line : {"log consent: the form is shown", "log consent: obtained", "scene 1.SplashScene",
                             "log VKT -> AdmobInitialized", "scene 2.MainMenuScene"})
      EXPECT_NE(r.out.find(line), std::string::npos) << line;
    // Nothing is asked of the ad network before the grown-up's answer.
    EXPECT_LT(r.out.find("log consent: obtained"), r.out.find("log VKT -> AdmobInitializing"));
    EXPECT_EQ(r.out.find("Admob_MB_LoadRequest_L_Ecpm") != std::string::npos, !fail.empty());
    EXPECT_EQ(r.out.find("Admob_MB_Loaded_L_Ecpm") != std::string::npos, !fail.empty());
  }
}

}  // namespace
