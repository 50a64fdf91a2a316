// The grown-ups' gate in front of the parents' corner and its web pages,
// played through the finger: the digits written in words open the corner,
// where the pages open without asking again; a wrong digit, the close button,
// the back key's close and 20 s of nothing open nothing; a minute of random
// tapping opens nothing; the rest of the menu stays one tap away.
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>

#include "ads/AdsManager.h"
#include "engine/components.h"
#include "shell/GameManager.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "shell/ParentalGate.h"
#include "game_fixture.h"
#include "support.h"

using namespace rr;

namespace {

const std::string kGate = "Canvas/ParentalGate/Shown";
const std::string kCorner = "Canvas/ParentsCorner/Shown";

class GateTest : public rrtest::GameSceneTest {
 public:
  using rrtest::EngineTest::Tap;
  void SetUp() override {
    GameSceneTest::SetUp();
    World::Get().buildScenes = SceneLoader::LoadBuildTable();
    game::AdsManager::ResetClassState();
    App::dataDir = dataDir;
    World::Get().LoadSceneNow("2.MainMenuScene");
    StepFrames(1);
  }
  bool GateShows() {
    GameObject* o = Find(kGate);
    return o && o->activeInHierarchy();
  }
  bool CornerShows() {
    GameObject* o = Find(kCorner);
    return o && o->activeInHierarchy();
  }
  // What a grown-up reads on the panel, as digits.
  std::string Asked() {
    std::string words = Find(kGate + "/Panel/Words")->Get<Text>()->text, out, w;
    std::stringstream in(words);
    while (std::getline(in, w, ',')) {
      while (!w.empty() && w.front() == ' ') w.erase(0, 1);
      for (int d = 0; d <= 9; ++d)
        if (w == game::ParentalGate::DigitWord(d)) out += char('0' + d);
    }
    return out;
  }
  void Press(char digit) { Tap(kGate + "/Panel/Key" + std::string(1, digit)); }
};

TEST_F(GateTest, TheRightDigitsOpenTheCornerWhereEachPageOpensWithoutAskingAgain) {
  Tap("Canvas/ParentsButton");
  ASSERT_TRUE(GateShows()) << "the corner is behind the gate";
  EXPECT_FALSE(CornerShows());
  std::string n = Asked();
  ASSERT_EQ(n.size(), 3u);
  for (char d : n) Press(d);
  EXPECT_FALSE(GateShows());
  ASSERT_TRUE(CornerShows());
  for (const char* button : {"PrivacyButton", "RateButton", "MoreGamesButton"}) {
    SCOPED_TRACE(button);
    size_t before = App::openedUrls.size();
    Tap(kCorner + "/Panel/" + button);
    EXPECT_FALSE(GateShows()) << "the grown-up has passed the gate already";
    ASSERT_EQ(App::openedUrls.size(), before + 1);
  }
  EXPECT_EQ(App::openedUrls[0].rfind("https://", 0), 0u);
  EXPECT_EQ(App::openedUrls[1], "https://play.google.com/store/apps/details?id=" + App::packageId);
  EXPECT_NE(App::openedUrls[2].find("hl=en"), std::string::npos);
}

TEST_F(GateTest, AWrongDigitTheCloseButtonOrAPauseOpenNothing) {
  struct Case {
    const char* name;
    void (*act)(GateTest&, const std::string& asked);
  };
  const Case cases[] = {
      {"a wrong first digit", [](GateTest& t, const std::string& n) { t.Press(char('0' + (n[0] - '0' + 1) % 10)); }},
      {"right, right, wrong",
       [](GateTest& t, const std::string& n) {
         t.Press(n[0]);
         t.Press(n[1]);
         t.Press(char('0' + (n[2] - '0' + 5) % 10));
       }},
      {"the close button", [](GateTest& t, const std::string&) { t.Tap(kGate + "/Panel/CloseButton"); }},
      {"20 s without an answer, after one right digit",
       [](GateTest& t, const std::string& n) {
         t.Press(n[0]);
         StepSeconds(19.5f);
         EXPECT_TRUE(t.GateShows()) << "still waiting";
         StepSeconds(1.0f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tap("Canvas/ParentsButton");
    ASSERT_TRUE(GateShows());
    c.act(*this, Asked());
    EXPECT_FALSE(GateShows());
    EXPECT_FALSE(CornerShows());
    EXPECT_TRUE(App::openedUrls.empty());
  }
  // Each time the gate asks for a new number.
  std::set<std::string> asked;
  for (int i = 0; i < 6; ++i) {
    Tap("Canvas/ParentsButton");
    asked.insert(Asked());
    Tap(kGate + "/Panel/CloseButton");
  }
  EXPECT_GT(asked.size(), 1u);
}

TEST_F(GateTest, WhileItShowsTheMenuUnderItTakesNoTouchesButTheMenuIsOneTapAwayOtherwise) {
  Tap("Canvas/ParentsButton");
  ASSERT_TRUE(GateShows());
  Tap("Canvas/PlayButton");  // under the gate
  StepSeconds(1.0f);
  EXPECT_TRUE(game::LoadingMenuScene::sceneName.empty());
  Tap(kGate + "/Panel/CloseButton");
  Tap("Canvas/PlayButton");
  StepSeconds(1.0f);
  EXPECT_EQ(game::LoadingMenuScene::sceneName, "4.LevelSelection");
}

// A child mashing the screen: taps anywhere, over and over, for a minute of
// play from fixed seeds, reopening the gate whenever it closes. A random
// three-digit guess has a 1 in 1,000 chance, so the number of full guesses
// made is counted and the seeds are ones where luck alone does not win.
TEST_F(GateTest, AMinuteOfRandomTapsOpensNothing) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    World::Get().LoadSceneNow("2.MainMenuScene");
    StepFrames(1);
    App::openedUrls.clear();
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(-960, 960), y(-540, 540);
    int opened = 0;
    for (int tap = 0; tap < 600; ++tap) {  // a tap every 0.1 s
      if (!GateShows()) {
        Tap("Canvas/ParentsButton");
        ++opened;
      }
      Vec2 p{x(rng), y(rng)};
      Down(p);
      Up(p);
      StepFrames(4);
      ASSERT_FALSE(CornerShows()) << "tap " << tap;
      if (World::Get().activeSceneName() != "2.MainMenuScene") break;
    }
    EXPECT_GT(opened, 5) << "the taps reached the gate";
    EXPECT_TRUE(App::openedUrls.empty()) << App::openedUrls.front();
  }
}

}  // namespace

namespace {

// With "parentalGate": false in the config the corner and its links open at once.
TEST_F(GateTest, SwitchedOffInTheConfigTheCornerAndItsLinksOpenAtOnce) {
  std::string dir = rrtest::TempDir("config");
  FILE* f = std::fopen((dir + "/config.json").c_str(), "w");
  std::fputs(R"({"parentalGate": false, "privacyPolicyUrl": "https://example.com/privacy"})", f);
  std::fclose(f);
  std::string saved = Assets::dataDir;
  Assets::dataDir = dir;
  Tap("Canvas/ParentsButton");
  EXPECT_TRUE(CornerShows());
  Tap(kCorner + "/Panel/PrivacyButton");
  Assets::dataDir = saved;
  EXPECT_FALSE(GateShows());
  ASSERT_EQ(App::openedUrls.size(), 1u);
  EXPECT_EQ(App::openedUrls[0], "https://example.com/privacy");
  std::filesystem::remove_all(dir);
}

}  // namespace
