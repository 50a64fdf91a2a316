// The parents' corner on the main menu, through the finger: behind the
// grown-ups' gate, its switches change the settings they name (the popup's
// sound and music, the daily limit, child-directed ads, fewer ads, the
// language), and a reset after its second question clears the progress and
// nothing else.
#include "ads/AdPacing.h"
#include "ads/AdsManager.h"
#include "engine/components.h"
#include "engine/lang.h"
#include "platform/Device.h"
#include "shell/ParentalGate.h"
#include "shell/ParentsCorner.h"
#include "shell/PlayClock.h"
#include "grown_up.h"
#include "support.h"

using namespace rr;

namespace {

const std::string kCorner = "Canvas/ParentsCorner/Shown";

class CornerTest : public rrtest::GrownUpTest {
 public:
  void SetUp() override {
    GrownUpTest::SetUp();
    platform::SetChildDirected(false);
  }
  void TearDown() override {
    platform::SetChildDirected(false);
    Lang::Use("en");
    GrownUpTest::TearDown();
  }
  void Menu() {
    World::Get().LoadSceneNow("2.MainMenuScene");
    StepFrames(1);
  }
  // A grown-up: the corner's button, then the number the gate writes.
  void OpenCorner() {
    Tap("Canvas/ParentsButton");
    ASSERT_TRUE(Shows(kGate));
    AnswerGate();
    ASSERT_TRUE(Shows(kCorner));
  }
  std::string Sprite(const std::string& path) { return Find(path)->Get<Image>()->sprite.id; }
};

TEST_F(CornerTest, OnlyAGrownUpWhoPassesTheGateGetsIn) {
  Menu();
  EXPECT_FALSE(Shows(kCorner));
  // Where the corner's reset and close would be, nothing answers while it is hidden.
  Tap("Canvas/ParentsButton");
  Tap(kGate + "/Panel/CloseButton");
  EXPECT_FALSE(Shows(kCorner));
  Settings::SetInt("UnlockedLevels3", 1);
  Down({-560, -292});
  Up({-560, -292});
  EXPECT_EQ(Settings::GetInt("UnlockedLevels3"), 1);
  OpenCorner();
  EXPECT_FALSE(Shows(kGate));
  // Closed, the menu's banners come back and the corner needs the gate again.
  Tap(kCorner + "/Panel/CloseButton");
  EXPECT_FALSE(Shows(kCorner));
  Tap("Canvas/ParentsButton");
  EXPECT_TRUE(Shows(kGate));
  EXPECT_FALSE(Shows(kCorner));
}

TEST_F(CornerTest, AResetAfterItsSecondQuestionClearsExactlyTheProgress) {
  const std::map<std::string, int> kept = {{"Volume", 1}, {"Music", 1}, {"Game", 1}, {"showAds", 5},
                                           {"PlayLimit", 30}, {"FewerAds", 1}, {"ChildDirected", 0}};
  Menu();
  for (int i = 0; i < 5; ++i) Settings::SetInt("UnlockedLevels" + std::to_string(i), 1);
  Settings::SetInt("PopUpValue", 3);
  for (auto& [k, v] : kept) Settings::SetInt(k, v);
  Settings::SetString("Language", "en");
  OpenCorner();

  // The first press only asks; "keep" keeps everything.
  Tap(kCorner + "/Panel/ResetButton");
  ASSERT_TRUE(Shows(kCorner + "/Confirm"));
  Tap(kCorner + "/Confirm/Panel/NoButton");
  EXPECT_FALSE(Shows(kCorner + "/Confirm"));
  EXPECT_EQ(Settings::GetInt("UnlockedLevels4"), 1);
  EXPECT_EQ(Settings::GetInt("PopUpValue"), 3);

  Tap(kCorner + "/Panel/ResetButton");
  Tap(kCorner + "/Confirm/Panel/YesButton");
  EXPECT_FALSE(Shows(kCorner + "/Confirm"));
  EXPECT_TRUE(Shows(kCorner));
  // On disk as in memory: the progress keys are gone, the rest is as it was.
  std::map<std::string, int> playTime;
  for (const char* k : {"PlayWeek", "PlayTime0", "PlayTime1", "PlayTime2", "PlayTime3", "PlayTime4", "PlayTime5", "PlayTime6"})
    if (Settings::HasKey(k)) playTime[k] = Settings::GetInt(k);
  Settings::Close();
  Settings::Open(dataDir);
  for (const std::string& k : game::ParentsCorner::ProgressKeys()) EXPECT_FALSE(Settings::HasKey(k)) << k;
  for (auto& [k, v] : kept) EXPECT_EQ(Settings::GetInt(k, -1), v) << k;
  for (auto& [k, v] : playTime) EXPECT_EQ(Settings::GetInt(k, -1), v) << k;
  EXPECT_EQ(Settings::GetString("Language"), "en");

  // Level selection opens the first card again, and only that one.
  World::Get().LoadSceneNow("4.LevelSelection");
  StepFrames(2);
  EXPECT_EQ(Settings::GetInt("UnlockedLevels0"), 1);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(Settings::GetInt("UnlockedLevels" + std::to_string(i)), 0);
}

TEST_F(CornerTest, EachSwitchChangesTheSettingItNames) {
  Menu();
  OpenCorner();
  const std::string panel = kCorner + "/Panel/";
  struct Case {
    const char* button;
    const char* key;
    int before, after;
  };
  const Case cases[] = {
      {"Limit15", "PlayLimit", 0, 15},    {"Limit60", "PlayLimit", 15, 60}, {"LimitOff", "PlayLimit", 60, 0},
      {"SoundSwitch", "Volume", 0, 1},    {"SoundSwitch", "Volume", 1, 0},  {"MusicSwitch", "Music", 0, 1},
      {"ChildSwitch", "ChildDirected", 0, 1}, {"FewerSwitch", "FewerAds", 0, 1}, {"FewerSwitch", "FewerAds", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    EXPECT_EQ(Settings::GetInt(c.key), c.before);
    Tap(panel + c.button);
    EXPECT_EQ(Settings::GetInt(c.key), c.after);
  }
  // What the switches show follows the settings.
  EXPECT_EQ(Sprite(panel + "LimitOff"), "parents/pill_on");
  EXPECT_EQ(Sprite(panel + "Limit15"), "parents/pill");
  EXPECT_EQ(Sprite(panel + "SoundSwitch"), "parents/switch_on");
  EXPECT_EQ(Sprite(panel + "MusicSwitch"), "parents/switch_off");
  EXPECT_EQ(Sprite(panel + "ChildSwitch"), "parents/switch_on");
  EXPECT_EQ(Sprite(panel + "FewerSwitch"), "parents/switch_off");
  // The same settings as the popup: its music button shows off, the music is muted.
  EXPECT_EQ(Sprite("Canvas/SettingsPopup/Panel/MusicButton"), "ui/btn_music_off");
  GameObject* music = World::Get().FindWithTag("BGAudioSource");
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->Get<AudioSource>()->mute());
  EXPECT_TRUE(platform::ChildDirected());

  // "Fewer ads": the ad service's pacing refuses every full-screen ad, where
  // it would have shown one (a break between two steps of a level).
  game::AdPacing pacing;
  for (const char* scene : {"4.LevelSelection", "LoadingMenu", "5.AmbulanceWorkingScene", "LoadingMenu"})
    pacing.SceneStarted(scene, 0);
  pacing.SceneStarted("LoadingMenu", 400);
  EXPECT_EQ(pacing.Interstitial(405, false).verdict, game::AdPacing::Verdict::Show);
  Tap(panel + "FewerSwitch");
  game::AdPacing::Answer a = pacing.Interstitial(405, false);
  EXPECT_EQ(a.verdict, game::AdPacing::Verdict::Decline);
  EXPECT_NE(a.why.find("fewer ads"), std::string::npos) << a.why;
  EXPECT_EQ(pacing.AppOpen(405, false, false).verdict, game::AdPacing::Verdict::Decline);
}

}  // namespace
