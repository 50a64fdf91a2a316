// The families pacing of full-screen ads, over the simulated network and the
// real menu, level selection, workshop and loading scenes: interstitials only
// in the loading scene between two steps, never on the way into play, at
// most one per gap of play, held while a finger is down and in a scene's
// first 2 s; the app-open ad only after a long stay away and outside a
// level; touches ignored for a moment after any full-screen ad.
#include <filesystem>
#include <fstream>
#include <vector>

#include "ads/AdsManager.h"
#include "ads_support.h"
#include "engine/assets.h"
#include "engine/components.h"
#include "engine/loader.h"
#include "shell/LoadingMenuScene.h"

using namespace rr;
using game::AdPacing;
using game::AdsManager;
using Format = platform::SimulatedAdNetwork::Format;

namespace {

double g_wall = 1000;
double FakeWall() { return g_wall; }

class FamiliesPacing : public adstest::AdsNetworkTest {
 protected:
  void SetUp() override {
    pacing = "families";
    AdsNetworkTest::SetUp();
    AdsManager::WallClock = FakeWall;
  }
  void TearDown() override {
    AdsManager::WallClock = nullptr;
    AdsNetworkTest::TearDown();
  }
  AdsManager* Ready() {
    AdsManager* ads = StartService(3.f);
    World::Get().sceneFactory = [](const std::string& name) { return SceneLoader::LoadFile(name); };
    return ads;
  }
  // A real scene, then the loading scene after it.
  void Into(const std::string& scene) { World::Get().LoadSceneNow(scene); }
  void LoadingAfter(const std::string& scene) {
    Into(scene);
    StepFrames(2);
    game::LoadingMenuScene::sceneName = "4.LevelSelection";
    Into("LoadingMenu");
  }
  // Play time passing in a scene of the level that asks for nothing.
  void Play(float seconds) {
    LoadText(R"({"objects": []})");
    StepSeconds(seconds);
    World::Get().sceneFactory = [](const std::string& name) { return SceneLoader::LoadFile(name); };
  }
  // The interstitial's whole sequence: cover, ad, closed by a finger.
  void SeeAndCloseInterstitial() {
    StepSeconds(2.2f);
    ASSERT_TRUE(net->fullScreenShowing());
    Tap("TestAds/FullScreen/Interstitial/CloseButton");
    StepSeconds(0.3f);
  }
  int Shown() const { return net->shows(Format::Interstitial); }
};

TEST_F(FamiliesPacing, InterstitialsComeOnlyInTheLoadingSceneBetweenTwoStepsAndAtMostOncePerGap) {
  AdsManager* ads = Ready();
  ASSERT_TRUE(ads->initialized());

  // The first tap on Play, then the way from level selection into a level.
  LoadingAfter("2.MainMenuScene");
  StepSeconds(3);
  EXPECT_EQ(Shown(), 0);
  EXPECT_TRUE(Logged("ads: the interstitial ad is not shown: the first scene change after launch"));
  LoadingAfter("4.LevelSelection");
  StepSeconds(3);
  EXPECT_EQ(Shown(), 0);
  EXPECT_TRUE(Logged("ads: the interstitial ad is not shown: on the way into play (from 4.LevelSelection)"));

  // A step inside the workshop asks: no break there.
  Into("5.AmbulanceWorkingScene");
  StepFrames(2);
  ads->Show_Ad_Inter(nullptr, false);
  StepSeconds(3);
  EXPECT_EQ(Shown(), 0);
  EXPECT_TRUE(Logged("ads: the interstitial ad is not shown: not at a break between two scenes (asked in 5.AmbulanceWorkingScene)"));

  // From the workshop to the next step: shown, but only once the loading
  // scene has run 2 s.
  LoadingAfter("5.AmbulanceWorkingScene");
  StepSeconds(1.9f);
  EXPECT_TRUE(ads->interstitialWaiting());
  EXPECT_FALSE(Find("AdsManager/InterAdCalling/Loading")->activeInHierarchy());
  StepSeconds(0.2f);
  EXPECT_TRUE(Find("AdsManager/InterAdCalling/Loading")->activeInHierarchy());
  SeeAndCloseInterstitial();
  EXPECT_EQ(Shown(), 1);

  // The next break comes too soon after it.
  Play(100);
  LoadingAfter("6.PetrolPumpScene");
  StepSeconds(3);
  EXPECT_EQ(Shown(), 1);
  EXPECT_TRUE(Logged("s of play since the last full-screen ad closed (at least 150.0 s)"));

  // Past the gap, with a finger held down: it waits for the finger.
  Play(51);
  LoadingAfter("6.PetrolPumpScene");
  Down({-700, 300});
  StepSeconds(3);
  EXPECT_TRUE(ads->interstitialWaiting());
  EXPECT_FALSE(net->fullScreenShowing());
  Up({-700, 300});
  SeeAndCloseInterstitial();
  EXPECT_EQ(Shown(), 2);

  // A request still waiting when its scene ends is dropped, with its reason.
  Play(151);
  LoadingAfter("Level1");
  StepSeconds(1);
  Into("8.Level1ClinicsScene");
  StepSeconds(3);
  EXPECT_EQ(Shown(), 2);
  EXPECT_TRUE(Logged("ads: the interstitial ad is not shown: the scene has only just begun until the scene ended"));
}

TEST_F(FamiliesPacing, TheAppOpenAdComesOnlyAfterHalfAMinuteAwayAndOutsideALevel) {
  AdsManager* ads = Ready();
  ASSERT_TRUE(ads->appOpenLoaded());
  auto awayFor = [&](double seconds) {
    for (auto& fn : App::onPause) fn(true);
    StepFrames(2);
    g_wall += seconds;
    for (auto& fn : App::onPause) fn(false);
    StepFrames(2);
  };
  Into("2.MainMenuScene");
  StepSeconds(3);
  awayFor(10);
  EXPECT_FALSE(net->fullScreenShowing());
  EXPECT_TRUE(Logged("ads: the app-open ad is not shown: only 10.0 s in the background (at least 30.0 s)"));

  awayFor(40);
  ASSERT_TRUE(net->fullScreenShowing());
  Tap("TestAds/FullScreen/AppOpen/CloseButton");
  StepSeconds(3);  // reloaded 2 s after it closed
  ASSERT_TRUE(ads->appOpenLoaded());

  // Inside a level, from the loading scene after level selection on.
  Play(151);
  for (const char* scene : {"LoadingMenu", "5.AmbulanceWorkingScene", "Level1"}) {
    SCOPED_TRACE(scene);
    if (std::string(scene) == "LoadingMenu") LoadingAfter("4.LevelSelection");
    else Into(scene);
    StepSeconds(3);
    awayFor(40);
    EXPECT_FALSE(net->fullScreenShowing());
    EXPECT_TRUE(Logged(std::string("ads: the app-open ad is not shown: inside a level (") + scene + ")"));
  }
  // Back at level selection it may come again.
  Into("4.LevelSelection");
  StepSeconds(3);
  awayFor(40);
  EXPECT_TRUE(net->fullScreenShowing());
  EXPECT_EQ(net->shows(Format::AppOpen), 2);
}

TEST_F(FamiliesPacing, TouchesRightAfterAFullScreenAdClosesLandOnNothing) {
  AdsManager* ads = Ready();
  LoadText(R"({"objects": [ {"name": "Canvas", "canvas": {}, "children": [
      {"name": "Play", "rect": {"size": [300, 300]}, "image": {"color": "#2A9D8F"}, "button": {}} ]} ]})");
  int clicks = 0;
  Find("Canvas/Play")->Get<Button>()->onClick = {[&] { ++clicks; }};
  Tap("Canvas/Play");
  ASSERT_EQ(clicks, 1);

  // A grown-up's rewarded ad, watched to its end and closed.
  ads->Show_Ad_Reward([] {});
  ASSERT_TRUE(net->fullScreenShowing());
  StepSeconds(net->countdownSeconds + 0.2f);
  Tap("TestAds/FullScreen/Rewarded/CloseButton");
  StepFrames(2);
  ASSERT_FALSE(net->fullScreenShowing());
  Tap("Canvas/Play");  // the second tap of a double tap on the close button
  EXPECT_EQ(clicks, 1);
  StepSeconds(AdPacing::kTouchGuardSeconds);
  Tap("Canvas/Play");
  EXPECT_EQ(clicks, 2);
}

// The policy's answers, one case per rule and its edges: what happened in
// the game (scene starts and closes at play times, stays in the background),
// then one question.
TEST(AdPacingPolicy, EachRuleDeclinesOrHoldsWithItsReasonAndTheSpecPacingShowsEverything) {
  using V = AdPacing::Verdict;
  struct Step {
    enum { Scene, Closed, Away } kind;
    const char* scene;  // Scene
    double t;           // play time (Scene, Closed) or seconds away (Away)
  };
  enum Ask { Inter, AppOpen };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Ask ask;
    double at;
    bool finger, childDirected;
    V want;
    const char* why;  // part of the reason, "" for Show
    AdPacing::Mode mode = AdPacing::Mode::Families;
  };
  auto scene = [](const char* name, double t) { return Step{Step::Scene, name, t}; };
  auto closed = [](double t) { return Step{Step::Closed, "", t}; };
  auto away = [](double s) { return Step{Step::Away, "", s}; };
  // Launch, the first tap on Play, level selection, into the workshop, and
  // the break after it (the loading scene from 60 s on).
  std::vector<Step> launch = {scene("0.ConsentScene", 0), scene("1.SplashScene", 1), scene("2.MainMenuScene", 3),
                              scene("LoadingMenu", 5)};
  std::vector<Step> inLevel = launch;
  for (Step s : {scene("4.LevelSelection", 13), scene("LoadingMenu", 15), scene("5.AmbulanceWorkingScene", 23)})
    inLevel.push_back(s);
  std::vector<Step> atBreak = inLevel;
  atBreak.push_back(scene("LoadingMenu", 60));
  auto then = [](std::vector<Step> a, std::vector<Step> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // An ad closed at 100 s; the next break starts at 240 s.
  std::vector<Step> afterAd = then(atBreak, {closed(100), scene("6.PetrolPumpScene", 100), scene("LoadingMenu", 240)});
  std::vector<Step> atSelection = then(launch, {scene("4.LevelSelection", 13)});

  const std::vector<Case> cases = {
      {"the first scene change after launch", launch, Inter, 8, false, false, V::Decline,
       "the first scene change after launch"},
      {"the way from level selection into play", then(launch, {scene("4.LevelSelection", 13), scene("LoadingMenu", 15)}),
       Inter, 18, false, false, V::Decline, "on the way into play (from 4.LevelSelection)"},
      {"a step inside a scene", inLevel, Inter, 40, false, false, V::Decline,
       "not at a break between two scenes (asked in 5.AmbulanceWorkingScene)"},
      {"a break between two steps", atBreak, Inter, 62, false, false, V::Show, ""},
      {"the first 2 s of the loading scene", atBreak, Inter, 61.9, false, false, V::Wait, "the scene has only just begun"},
      {"a finger down at a break", atBreak, Inter, 63, true, false, V::Wait, "a finger is down"},
      {"149.9 s of play after the close", afterAd, Inter, 249.9, false, false, V::Decline,
       "149.9 s of play since the last full-screen ad closed (at least 150.0 s)"},
      {"150 s of play after the close", afterAd, Inter, 250, false, false, V::Show, ""},
      {"app-open after 29.9 s away", then(atSelection, {away(29.9)}), AppOpen, 20, false, false, V::Decline,
       "only 29.9 s in the background (at least 30.0 s)"},
      {"app-open after 30 s away", then(atSelection, {away(30)}), AppOpen, 20, false, false, V::Show, ""},
      {"app-open in the workshop", then(inLevel, {away(40)}), AppOpen, 30, false, false, V::Decline,
       "inside a level (5.AmbulanceWorkingScene)"},
      {"app-open in the loading scene into a level",
       then(launch, {scene("4.LevelSelection", 13), scene("LoadingMenu", 15), away(40)}), AppOpen, 20, false, false,
       V::Decline, "inside a level (LoadingMenu)"},
      {"app-open back at level selection after a level", then(afterAd, {scene("4.LevelSelection", 400), away(40)}),
       AppOpen, 410, false, false, V::Show, ""},
      {"app-open too soon after an interstitial", then(atBreak, {closed(100), scene("4.LevelSelection", 200), away(40)}),
       AppOpen, 210, false, false, V::Decline, "110.0 s of play since the last full-screen ad closed"},
      {"app-open for a child-directed game", then(atSelection, {away(40)}), AppOpen, 20, false, true, V::Decline,
       "a child-directed game shows no app-open ad"},
      {"spec: the first scene change after launch", launch, Inter, 5, true, false, V::Show, "", AdPacing::Mode::Spec},
      {"spec: app-open after 4 s away in a level", then(inLevel, {away(4)}), AppOpen, 24, false, false, V::Show, "",
       AdPacing::Mode::Spec},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdPacing p;
    p.mode = c.mode;
    double wall = 1000;
    for (const Step& s : c.steps) {
      if (s.kind == Step::Scene) p.SceneStarted(s.scene, s.t);
      else if (s.kind == Step::Closed) p.FullScreenClosed(s.t);
      else {
        p.WentAway(wall);
        wall += s.t;
        p.CameBack(wall);
      }
    }
    AdPacing::Answer a = c.ask == Inter ? p.Interstitial(c.at, c.finger) : p.AppOpen(c.at, c.finger, c.childDirected);
    EXPECT_EQ(a.verdict, c.want) << a.why;
    EXPECT_NE(a.why.find(c.why), std::string::npos) << a.why;
  }
}

// The pacing's settings in assets/config.json, and what a bad one does.
TEST(AdPacingConfig, ModeAndGapComeFromTheConfigAndABadValueIsNamedAndIgnored) {
  struct Case {
    const char* config;
    AdPacing::Mode mode;
    float gap;
    const char* logged;  // "" for none
  };
  const Case cases[] = {
      {R"({})", AdPacing::Mode::Families, 150, ""},
      {R"({"adPacing": "spec"})", AdPacing::Mode::Spec, 150, ""},
      {R"({"adPacing": "families", "interstitialGapSeconds": 240})", AdPacing::Mode::Families, 240, ""},
      {R"({"adPacing": "sometimes"})", AdPacing::Mode::Families, 150, "\"adPacing\" is \"sometimes\""},
      {R"({"interstitialGapSeconds": "soon"})", AdPacing::Mode::Families, 150,
       "\"interstitialGapSeconds\" is \"soon\", not a number from 0 to 3600; using 150"},
      {R"({"interstitialGapSeconds": -5})", AdPacing::Mode::Families, 150, "\"interstitialGapSeconds\" is -5"},
  };
  std::string dir = rrtest::TempDir("pacingconfig");
  std::string before = Assets::dataDir;
  bool keep = App::keepLog;
  Assets::dataDir = dir;
  App::keepLog = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    std::ofstream(std::filesystem::path(dir) / "config.json") << c.config;
    App::logLines.clear();
    AdPacing p = AdPacing::FromConfig();
    EXPECT_EQ(p.mode, c.mode);
    EXPECT_FLOAT_EQ(p.gapSeconds, c.gap);
    bool found = !*c.logged;
    for (auto& l : App::logLines) found = found || l.find(c.logged) != std::string::npos;
    EXPECT_TRUE(found) << c.logged;
  }
  // The command line wins over the config.
  std::ofstream(std::filesystem::path(dir) / "config.json") << R"({"adPacing": "spec"})";
  std::string why;
  EXPECT_TRUE(AdPacing::ChooseMode("families", why));
  EXPECT_EQ(AdPacing::FromConfig().mode, AdPacing::Mode::Families);
  EXPECT_FALSE(AdPacing::ChooseMode("never", why));
  EXPECT_EQ(why, "\"never\" is not families or spec");
  AdPacing::ClearChosenMode();
  Assets::dataDir = before;
  App::keepLog = keep;
  std::filesystem::remove_all(dir);
}

}  // namespace
