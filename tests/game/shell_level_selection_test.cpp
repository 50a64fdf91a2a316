// Level selection through the finger: which cards open, the remembered card,
// the watch-ad popup and the unlock by a rewarded ad.
#include "ads/AdsManager.h"
#include "engine/components.h"
#include "shell/GameManager.h"
#include "shell/GameSetup.h"
#include "shell/LevelSelectionMenu.h"
#include "shell/LoadingMenuScene.h"
#include "shell/ParentalGate.h"
#include "game_fixture.h"
#include "support.h"

using namespace rr;
using game::LevelSelectionMenu;

namespace {

class LevelSelection : public rrtest::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    game::AdsManager::ResetClassState();
    App::dataDir = dataDir;
  }
  void Start() {
    // The ad service (with no ad network: nothing ever loads) made at start-up.
    if (!game::AdsManager::Instance) game::Hooks().createSurvivors();
    World::Get().LoadSceneNow("4.LevelSelection");
    StepFrames(1);
  }
  static std::string Card(int i) { return "Canvas/Scroll/Content/Card" + std::to_string(i + 1); }
  bool Shows(const std::string& path) {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  bool Unlocked(int i) { return !Shows(Card(i) + "/Lock"); }
  // Yes on the watch-an-ad popup, answered at the grown-ups' gate.
  void SayYes() {
    Tap("Canvas/WatchAdsPopUp/Panel/YesButton");
    StepFrames(1);
    ASSERT_TRUE(game::ParentalGate::Instance && game::ParentalGate::Instance->showing());
    for (char d : game::ParentalGate::Instance->number()) {
      Tap(std::string("Canvas/ParentalGate/Shown/Panel/Key") + d);
      StepFrames(1);
    }
  }
  bool InColour(int i) { return Find(Card(i) + "/Picture")->Get<Image>()->color == Color{1, 1, 1, 1}; }
  bool Highlighted(int i) { return Find(Card(i))->Get<OnOffAnimation>()->enabled(); }
  Vec2 PopupAt() { return Find("Canvas/WatchAdsPopUp")->anchoredPosition(); }
  Vec2 ContentAt() { return Find("Canvas/Scroll/Content")->anchoredPosition(); }
  bool CanScroll() { return Find("Canvas/Scroll")->Get<ScrollView>()->enabled(); }
};

TEST_F(LevelSelection, AFreshInstallOpensOnlyTheFirstCard) {
  Start();
  EXPECT_EQ(Settings::GetInt("UnlockedLevels0"), 1);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Unlocked(i), i == 0);
    EXPECT_EQ(InColour(i), i == 0);
    EXPECT_EQ(Highlighted(i), i == 0);
    EXPECT_EQ(Shows(Card(i) + "/PlayButton/Hand"), i == 0);
  }
  EXPECT_FALSE(CanScroll());
  StepSeconds(3.2f);
  EXPECT_NEAR(ContentAt().x, 440, 1);
  EXPECT_TRUE(CanScroll());
}

// Only exactly 1 opens a card; the remembered card is scrolled to and highlighted.
TEST_F(LevelSelection, StoredValuesDecideWhichCardsOpenAndWhichIsRemembered) {
  Settings::SetInt("UnlockedLevels2", 1);
  Settings::SetInt("UnlockedLevels3", 2);
  Settings::SetInt("UnlockedLevels4", 1);
  Settings::SetInt("PopUpValue", 4);
  Start();
  const bool open[] = {true, false, true, false, true};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Unlocked(i), open[i]);
    EXPECT_EQ(InColour(i), open[i]);
    EXPECT_EQ(Highlighted(i), i == 4);
  }
  StepSeconds(1.5f);
  EXPECT_GT(ContentAt().x, -440);  // still on its way
  StepSeconds(1.7f);
  EXPECT_NEAR(ContentAt().x, -440, 1);
  EXPECT_TRUE(CanScroll());
  EXPECT_GT(Player::WorldCentre(Find(Card(4))).x, 0);
  EXPECT_LT(Player::WorldCentre(Find(Card(4))).x, 960 - 240);
}

TEST_F(LevelSelection, ALockedCardCannotBePlayedButOpensTheWatchAdPopup) {
  Start();
  StepSeconds(3.5f);
  EXPECT_NEAR(PopupAt().y, 1570, 1);
  // The lock covers the play button: the finger reaches the lock, which asks.
  Tap(Card(1) + "/PlayButton");
  StepSeconds(0.6f);
  EXPECT_EQ(World::Get().activeSceneName(), "4.LevelSelection");
  EXPECT_EQ(game::GameManager::Instance().SelectedLevel, 0);
  EXPECT_NEAR(PopupAt().x, 20, 1);
  EXPECT_NEAR(PopupAt().y, -70, 1);
  auto* menu = LevelSelectionMenu::Instance;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->PassVariable, 1);

  // No ad can be shown here: yes shows the sleeping TV instead, and the
  // popup goes; the card stays locked.
  SayYes();
  StepFrames(2);
  EXPECT_TRUE(Shows("AdsManager/NoAdSign"));
  StepSeconds(1);
  EXPECT_NEAR(PopupAt().y, 1570, 1);
  EXPECT_FALSE(Unlocked(1));
  EXPECT_FALSE(Settings::HasKey("UnlockedLevels1"));
  StepSeconds(2);
  EXPECT_FALSE(Shows("AdsManager/NoAdSign"));

  Tap(Card(1) + "/Lock");
  StepSeconds(0.6f);
  EXPECT_NEAR(PopupAt().y, -70, 1);
  Tap("Canvas/WatchAdsPopUp/Panel/NoButton");
  StepSeconds(0.6f);
  EXPECT_NEAR(PopupAt().y, 1570, 1);
  EXPECT_FALSE(Unlocked(1));
}

TEST_F(LevelSelection, TheRewardOpensTheCardThePopupIsAbout) {
  Start();
  StepSeconds(3.5f);
  Tap(Card(3) + "/Lock");
  StepSeconds(0.6f);
  SayYes();
  // The ad service calls the reward callback when the ad has paid out.
  LevelSelectionMenu::Instance->UnLocking_Level_Method_Call();
  StepSeconds(0.6f);
  EXPECT_NEAR(PopupAt().y, 1570, 1);
  EXPECT_TRUE(Unlocked(3));
  EXPECT_TRUE(InColour(3));
  EXPECT_EQ(Settings::GetInt("UnlockedLevels3"), 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Highlighted(i), i == 3) << i;
  EXPECT_TRUE(Find(Card(3) + "/Burst")->Get<ParticleSystem>()->isPlaying());
  EXPECT_TRUE(Shows(Card(3) + "/PlayButton/Hand"));
  EXPECT_FALSE(Settings::HasKey("PopUpValue"));
  EXPECT_NEAR(ContentAt().x, 440, 1);  // no scroll

  // Next visit: still open.
  Start();
  EXPECT_TRUE(Unlocked(3));
  EXPECT_FALSE(Unlocked(1));
}

TEST_F(LevelSelection, PlayingACardStartsItsLevelInTheWorkshop) {
  Settings::SetInt("UnlockedLevels2", 1);
  Settings::SetInt("PopUpValue", 2);
  Start();
  StepSeconds(3.5f);
  Tap(Card(2) + "/PlayButton");
  EXPECT_EQ(game::GameManager::Instance().SelectedLevel, 3);
  StepSeconds(0.3f);
  EXPECT_EQ(World::Get().activeSceneName(), "4.LevelSelection");
  StepSeconds(0.3f);
  EXPECT_EQ(World::Get().activeSceneName(), "LoadingMenu");
  EXPECT_EQ(game::LoadingMenuScene::sceneName, "5.AmbulanceWorkingScene");
  EXPECT_TRUE(game::GameManager::Instance().MakingWork);
  EXPECT_FALSE(game::GameManager::Instance().CleaningWork);
}

TEST_F(LevelSelection, AFingerCanScrollTheListOnlyAfterItHasArrived) {
  Start();
  Vec2 before = ContentAt();
  Drag("Canvas/Scroll", {-400, 10});
  EXPECT_NEAR(ContentAt().x, before.x, 30);  // the 3 s scroll is running, by hand it is held
  StepSeconds(3.5f);
  Drag(Card(2) + "/Picture", {-600, 10});
  EXPECT_LT(ContentAt().x, 0);
  EXPECT_GE(ContentAt().x, -440);
}

}  // namespace
