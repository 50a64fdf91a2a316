// The ad service in the build without an ad network, and its event log.
#include <fstream>
#include <thread>

#include "ads/AdsManager.h"
#include "ads/AnalyticsEvents.h"
#include "platform/FileAnalytics.h"
#include "shell/GameSetup.h"
#include "support.h"

using namespace rr;
using game::AdEvents;
using game::AdsManager;

namespace {

class AdsTest : public rrtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterGame();
    AdsManager::ResetClassState();
    App::dataDir = dataDir;
    App::offline = false;
  }
  void TearDown() override {
    platform::Analytics::Set(nullptr);
    App::offline = false;
    EngineTest::TearDown();
  }
  AdsManager* StartService() {
    LoadText(R"({"objects": [ {"prefab": "AdsManager"} ]})");
    StepFrames(1);
    return AdsManager::Instance;
  }
  std::vector<std::string> SentEvents() {
    std::vector<std::string> out;
    std::ifstream in(platform::FileAnalytics::LogPath());
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
};

TEST_F(AdsTest, WithNothingLoadedNoAdCallEverHoldsTheGameUp) {
  for (bool offline : {false, true}) {
    SCOPED_TRACE(offline ? "offline" : "online");
    App::offline = offline;
    AdsManager* ads = StartService();
    ASSERT_NE(ads, nullptr);
    StepSeconds(2);  // past the network start

    int completions = 0;
    ads->Show_Ad_Inter([&] { ++completions; }, false);
    EXPECT_EQ(completions, 1);  // before it returned
    ads->Show_Ad_Inter([&] { ++completions; }, true);
    EXPECT_EQ(completions, 2);
    ads->Show_Ad_Inter(nullptr, false);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
    EXPECT_FALSE(Find("AdsManager/InterAdCalling/Loading")->activeSelf());

    int rewards = 0;
    ads->Show_Ad_Reward([&] { ++rewards; });
    ads->Show_Ad_Reward([&] { ++rewards; });
    StepSeconds(1);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(ads->rewardTurn(), 0);
    EXPECT_FALSE(ads->IsRewardAdReady());
    EXPECT_FALSE(ads->initialized());

    // Banners have nothing to act on, in any order.
    ads->Hide_BannerAd_Medium();
    ads->Show_BannerAd_Medium(game::AdPosition::BottomLeft);
    ads->Show_BannerAd1();
    ads->Hide_BannerAd1();
    ads->Show_BannerAd2();
    ads->Hide_BannerAd2();
  }
}

TEST_F(AdsTest, TheNetworkIsStartedOneSecondAfterTheServiceAndOnlyOnce) {
  AdsManager* first = StartService();
  EXPECT_TRUE(Logged("isTest  True"));
  StepSeconds(0.8f);
  EXPECT_FALSE(Logged("VKT -> AdmobInitializing"));
  StepSeconds(0.4f);
  EXPECT_TRUE(Logged("VKT -> AdmobInitializing"));

  // A copy in a later scene says which units it would read, then removes
  // itself before its own start runs.
  App::logLines.clear();
  LoadText(R"({"objects": [ {"prefab": "AdsManager"} ]})");
  EXPECT_TRUE(Logged("isTest  True"));
  StepSeconds(2);
  EXPECT_EQ(AdsManager::Instance, first);
  EXPECT_FALSE(Logged("VKT -> AdmobInitializing"));
  int services = 0;
  for (GameObject* r : World::Get().roots()) services += r->name() == "AdsManager";
  EXPECT_EQ(services, 1);
}

TEST_F(AdsTest, LogSenderNamesTheStepsThatHaveANameAndIgnoresTheRest) {
  struct Case {
    int code;
    const char* name;  // nullptr: nothing is written or sent
  };
  const Case cases[] = {
      {0, "AdmobInitializing"},           {1, "AdmobInitialized"},
      {6, "Admob_iAd_NoInventery_H_Ecpm"}, {20, "Admob_riAd_Displayed_H_Ecpm"},
      {35, "Admob_MB_ShowCall_M_Ecpm"},   {42, "Admob_MB_NoInventory_L_Ecpm"},
      {8, nullptr},                       {16, nullptr},
      {22, nullptr},                      {-1, nullptr},
      {43, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    App::logLines.clear();
    size_t before = SentEvents().size();
    game::AnalyticsEvents::LogSender(static_cast<AdEvents>(c.code));
    auto sent = SentEvents();
    if (!c.name) {
      EXPECT_TRUE(App::logLines.empty());
      EXPECT_EQ(sent.size(), before);
      continue;
    }
    ASSERT_EQ(App::logLines.size(), 1u);
    EXPECT_EQ(App::logLines[0], std::string("VKT -> ") + c.name);
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_NE(sent.back().find(std::string("\"event\":\"") + c.name + "\""), std::string::npos) << sent.back();
  }

  // With the log switch on, the event still goes out but no line is written.
  AdsManager::Logs = true;
  App::logLines.clear();
  size_t before = SentEvents().size();
  game::AnalyticsEvents::LogSender(AdEvents::Interstitial_Closed_High_Ecpm);
  EXPECT_TRUE(App::logLines.empty());
  EXPECT_EQ(SentEvents().size(), before + 1);
}

// An analytics service whose dependency check fails, answering on its own thread.
class BrokenAnalytics : public platform::Analytics {
 public:
  ~BrokenAnalytics() override {
    if (worker.joinable()) worker.join();
  }
  void CheckAndFixDependenciesAsync(std::function<void(platform::DependencyStatus)> done) override {
    worker = std::thread([done] { done(platform::DependencyStatus::UnavailableMissing); });
  }
  platform::AnalyticsApp* DefaultInstance() override { return &app; }
  void LogEvent(std::string_view name) override { events.emplace_back(name); }
  std::thread worker;
  platform::AnalyticsApp app;
  std::vector<std::string> events;
};

TEST_F(AdsTest, TheDependencyCheckAnswersOnItsOwnThreadAndNeverStopsEvents) {
  // Our file service: the data directory can be written, so the app is there.
  auto* file = dynamic_cast<platform::FileAnalytics*>(&platform::Analytics::Get());
  ASSERT_NE(file, nullptr);
  LoadText(R"({"objects": [ {"name": "Analytics", "behaviours": [ {"type": "AnalyticsEvents"} ]} ]})");
  StepFrames(1);
  file->WaitForCheck();
  auto* events = World::Get().FindObjectOfType<game::AnalyticsEvents>();
  ASSERT_NE(events, nullptr);
  EXPECT_NE(events->App(), nullptr);

  BrokenAnalytics broken;
  platform::Analytics::Set(&broken);
  LoadText(R"({"objects": [ {"name": "Analytics", "behaviours": [ {"type": "AnalyticsEvents"} ]} ]})");
  StepFrames(1);
  game::AnalyticsEvents::LogSender(AdEvents::Initializing);  // before the answer
  broken.worker.join();
  events = World::Get().FindObjectOfType<game::AnalyticsEvents>();
  EXPECT_EQ(events->App(), nullptr);
  EXPECT_TRUE(Logged("Could not resolve all analytics dependencies: UnavailableMissing"));
  EXPECT_EQ(broken.events, std::vector<std::string>{"AdmobInitializing"});
  platform::Analytics::Set(nullptr);
}

}  // namespace
