// A child who only follows the hand finishes the workshop and the fuel
// station: after every pause the hint points at the next thing to touch
// (and where to carry it), and doing what it shows moves the game on.
#include <algorithm>
#include <string>
#include <vector>

#include "draggable/PauseHint.h"
#include "engine/components.h"
#include "fuel/PetrolPumpCode.h"
#include "shell/GameManager.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "game/game_fixture.h"
#include "workshop/GrageScript.h"

using namespace rr;
using game::GrageScript;
using game::PauseHint;

namespace {

class FollowTheHand : public rrtest::GameSceneTest {
 protected:
  void Open(const char* scene, bool assembly = true) {
    auto& gm = game::GameManager::Instance();
    gm.SelectedLevel = 1;
    gm.MakingWork = assembly;
    gm.CleaningWork = !assembly;
    World::Get().LoadSceneNow(scene);
    StepFrames(1);
  }
  bool Shows(const GameObject* o) { return o && o->activeInHierarchy(); }
  bool Shows(const std::string& path) { return Shows(Find(path)); }
  // Wait as a child who does nothing; what the hand points at then (null: no hand).
  GameObject* Pause(float seconds = 4.6f) {
    StepSeconds(seconds);
    PauseHint* h = PauseHint::Instance;
    if (!h || !h->showing()) return nullptr;
    EXPECT_TRUE(Shows(h->Hand));
    return h->target()->gameObject();
  }
  // Wait until the hand comes (an interstitial's cover may hold the game a while first).
  GameObject* PauseUntilHand(float most = 9) {
    for (int i = 0; i < int(most * 60); ++i) {
      StepFrames(1);
      if (PauseHint::Instance && PauseHint::Instance->showing()) return PauseHint::Instance->target()->gameObject();
    }
    return nullptr;
  }
  const GameObject* Destination() { return PauseHint::Instance ? PauseHint::Instance->destination() : nullptr; }
  // Do what the hand shows: tap the thing, or carry it to its place.
  void Follow(GameObject* thing) {
    ASSERT_NE(thing, nullptr);
    if (const GameObject* to = Destination()) {
      Drag(thing->path(), Player::WorldCentre(to), 12, false);
      StepFrames(8);  // a rubbing tool needs a moment on its target
      Up(Player::WorldCentre(to));
    } else {
      Tap(thing->path());
    }
    EXPECT_FALSE(PauseHint::Instance->showing());  // the touch sent it away
  }
};

TEST_F(FollowTheHand, TheWorkshopIsAssembledPartByPartThenTheNextButton) {
  Open("5.AmbulanceWorkingScene");
  GrageScript& g = *GrageScript::instance;
  // The scene's own hand points at the first part; no second hand joins it.
  ASSERT_TRUE(Shows(g.HandIndications[0]));
  EXPECT_EQ(Pause(), nullptr);
  std::vector<GameObject*> parts = g.AllTruckParts;
  Drag(parts[0]->path(), Player::WorldCentre(Find("Canvas/BG1/TruckStand/FireTruck/Ambulance_SpaceBar/PlaceDoor")));
  // From then on every pause shows the next part and carries it to its place.
  for (size_t i = 1; i < parts.size(); ++i) {
    SCOPED_TRACE(parts[i]->name());
    GameObject* pointed = Pause();
    ASSERT_EQ(pointed, parts[i]);
    ASSERT_NE(Destination(), nullptr);
    EXPECT_EQ(Destination()->name(), "Place" + parts[i]->name());
    Follow(pointed);
    StepSeconds(0.3f);
    EXPECT_EQ(std::count(g.AllTruckParts.begin(), g.AllTruckParts.end(), parts[i]), 0);
  }
  // The ambulance drives off; in the empty workshop the hand shows the next button.
  EXPECT_EQ(Pause(6), g.NextBtn1);
  Follow(g.NextBtn1);
  StepSeconds(0.7f);
  EXPECT_EQ(World::Get().activeSceneName(), "LoadingMenu");
  EXPECT_EQ(game::LoadingMenuScene::sceneName, "6.PetrolPumpScene");
}

TEST_F(FollowTheHand, WashingIsDoneToolByToolAndTheLastTargetIsNeverLost) {
  Open("5.AmbulanceWorkingScene", false);
  GrageScript& g = *GrageScript::instance;
  for (int tool = 0; tool < 8; ++tool) {
    SCOPED_TRACE("tool " + std::to_string(tool));
    // The bar's own hand shows the button; once it has been tapped, pauses show the tool.
    Button* button = g.AllCleaningToolsButton[size_t(tool)];
    ASSERT_TRUE(StepUntil([&] { return button->enabled(); }, 5));
    // Until it is tapped the bar's own hand shows it: no second hand.
    EXPECT_EQ(Pause(), nullptr);
    Tap(g.AllCleaningToolsButton[size_t(tool)]->gameObject()->path());
    StepSeconds(1.2f);
    GameObject* inUse = g.TruckCleaningTools.front();
    // Touch and let go once, as a child trying things does: the tool springs back.
    Tap(inUse->path());
    int guard = 0;
    while (GrageScript::ContactOf(inUse)->Get<BoxTrigger>() && guard++ < 120) {
      GameObject* pointed = PauseUntilHand();
      // The buffer's wax coat is wide: resting where it springs back to, it may finish by itself.
      if (!GrageScript::ContactOf(inUse)->Get<BoxTrigger>()) break;
      ASSERT_EQ(pointed, inUse) << (pointed ? pointed->path() : "none");
      ASSERT_NE(Destination(), nullptr);
      Follow(pointed);
    }
    EXPECT_LT(guard, 120) << "the hand never finished this tool";
    EXPECT_TRUE(g.StepTargets(tool).empty());  // nothing left behind that the hand did not find
  }
  EXPECT_EQ(Pause(6), g.NextBtn2);
  Follow(g.NextBtn2);
  StepSeconds(1.2f);
  EXPECT_EQ(game::LoadingMenuScene::sceneName, "4.LevelSelection");
}

TEST_F(FollowTheHand, TheBarShowsTheStepAsItIsAndIsFullOnlyWhenItIsDone) {
  Open("5.AmbulanceWorkingScene", false);
  GrageScript& g = *GrageScript::instance;
  StepSeconds(1.5f);
  // The water: the grime on the body and three patches of grey dust, rubbed one after another.
  g.Counter1 = 2;
  for (int i = 0; i < 2; ++i) g.TruckCleaningTools.erase(g.TruckCleaningTools.begin());
  g.AllCleaningToolsButton[0]->setEnabled(false);
  g.AllCleaningToolsButton[2]->setEnabled(true);
  Tap(g.AllCleaningToolsButton[2]->gameObject()->path());
  StepSeconds(1.2f);
  Tap(g.TruckCleaningTools.front()->path());  // sends the tool's own hand away
  std::vector<GameObject*> dust = g.AllGreyDirt;
  ASSERT_EQ(dust.size(), 4u);
  // Frame by frame as the water works: growing, never full while dust is
  // left, full on the frame the last patch goes.
  float last = 0;
  bool sawFull = false;
  for (int i = 0; i < 8 && !sawFull; ++i) {
    GameObject* pointed = PauseUntilHand();
    ASSERT_EQ(pointed, g.TruckCleaningTools.front());
    Vec2 to = Player::WorldCentre(Destination());
    Drag(pointed->path(), to, 12, false);
    for (int f = 0; f < 6 * 60 && !sawFull; ++f) {
      StepFrames(1);
      float now = g.FrontBar->fillAmount;
      EXPECT_GE(now, last);
      last = now;
      if (!g.AllGreyDirt.empty()) {
        ASSERT_LT(now, 1) << g.AllGreyDirt.size() << " patches left";
      } else {
        EXPECT_FLOAT_EQ(now, 1);
        sawFull = true;
      }
    }
    Up(to);
  }
  EXPECT_TRUE(sawFull);
  EXPECT_TRUE(g.AllGreyDirt.empty());
}

TEST_F(FollowTheHand, TheFuelStationIsFilledTapByTapThenTheNextButton) {
  game::GameManager::Instance().SelectedLevel = 2;
  World::Get().LoadSceneNow("6.PetrolPumpScene");
  StepFrames(1);
  game::PetrolPumpCode& pump = *game::PetrolPumpCode::instance;
  // Driving in: the drive control has a hand of its own.
  StepSeconds(7.1f);
  EXPECT_EQ(Pause(), nullptr);
  Vec2 forward = At("Canvas/AmbulanceController/ForwardBtn");
  Down(forward);
  StepUntil([&] { return !Shows("Canvas/AmbulanceController"); }, 10);
  Up(forward);
  StepSeconds(3.1f);
  // Each step that has a hand of its own keeps it; the pause hint does not double it.
  EXPECT_EQ(Pause(), nullptr);
  Tap("Canvas/Lane/TruckCar/TankCap");
  Tap("Canvas/Scenery/PetrolBg/Pump/PumpTap");
  StepSeconds(1.05f);
  Drag("Canvas/Scenery/PetrolBg/BackBar/PetrolNozzle", At("Canvas/Lane/TruckCar/TankHole"));
  StepSeconds(1.1f);
  Tap("Canvas/FuelCan");
  StepSeconds(1.05f);
  // After the first tap the can's own hand is gone; every pause brings the hand back to it.
  for (int tap = 1; tap < 3; ++tap) {
    SCOPED_TRACE("tap " + std::to_string(tap + 1));
    GameObject* pointed = Pause();
    ASSERT_EQ(pointed, pump.BlueBag);
    EXPECT_EQ(Destination(), nullptr);
    Follow(pointed);
    StepSeconds(1.05f);
  }
  EXPECT_FLOAT_EQ(pump.FrontBar->fillAmount, 1);
  EXPECT_EQ(Pause(12), pump.NextBtn);
  Follow(pump.NextBtn);
  StepSeconds(0.7f);
  EXPECT_EQ(game::LoadingMenuScene::sceneName, "Level2");
}

TEST_F(FollowTheHand, AnyPartLetGoAnywhereCanStillBeFinishedByTheHand) {
  Open("5.AmbulanceWorkingScene");
  GrageScript& g = *GrageScript::instance;
  GameObject* siren = Find("Canvas/BG1/TruckStand/FireTruck/Siren");
  // Dropped on the roof's wrong end, then a pause: the siren comes first now.
  Drag(siren->path(), {-450, 300});
  EXPECT_EQ(Pause(), g.AllTruckParts.front());  // the list's order decides, whatever was touched
  Follow(g.AllTruckParts.front());
  EXPECT_EQ(Pause(), siren);
  Follow(siren);
  StepSeconds(0.3f);
  EXPECT_EQ(std::count(g.AllTruckParts.begin(), g.AllTruckParts.end(), siren), 0);
}

}  // namespace

// A popup is a step of its own: left open, the hand points at its way out
// (over the scene's own tutorial hand, which the popup covers); following
// it closes the popup, and the next pause points into the scene again.
TEST_F(FollowTheHand, APopupLeftOpenGetsTheHandOnItsWayOut) {
  struct Case {
    const char* scene;
    const char* opener;
    const char* popup;
    const char* wayOut;
  };
  const Case cases[] = {
      {"2.MainMenuScene", "Canvas/SettingsButton", "Canvas/SettingsPopup", "Canvas/SettingsPopup/Panel/CloseButton"},
      {"2.MainMenuScene", "Canvas/ExitButton", "Canvas/ExitPanel", "Canvas/ExitPanel/Panel/NoButton"},
      {"4.LevelSelection", "Canvas/SettingsButton", "Canvas/SettingsPopup", "Canvas/SettingsPopup/Panel/CloseButton"},
      {"4.LevelSelection", "Canvas/Scroll/Content/Card2/Lock", "Canvas/WatchAdsPopUp", "Canvas/WatchAdsPopUp/Panel/NoButton"},
      {"5.AmbulanceWorkingScene", "Canvas/SettingsBtn", "Canvas/SettingsPopup", "Canvas/SettingsPopup/Panel/CloseButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + ", " + c.opener);
    Open(c.scene);
    StepSeconds(1.5f);
    Tap(c.opener);
    StepSeconds(1);
    GameObject* pointed = Pause(6);
    ASSERT_NE(pointed, nullptr) << "no hand with the popup open";
    EXPECT_EQ(pointed->path(), c.wayOut);
    EXPECT_EQ(Destination(), nullptr);
    // The hand is drawn over the popup, where the child can see it.
    const Canvas* handCanvas = PauseHint::Instance->Hand->GetInParent<Canvas>();
    ASSERT_NE(handCanvas, nullptr);
    EXPECT_EQ(handCanvas->sortingLayer, "Popup");
    Follow(pointed);
    StepSeconds(1.5f);
    GameObject* after = Pause(6);
    if (after) {
      EXPECT_NE(after->path(), c.wayOut);
    }
    if (std::string(c.popup) == "Canvas/WatchAdsPopUp") {
      EXPECT_GT(Find(c.popup)->anchoredPosition().y, 1000) << "the popup went away";
    } else {
      EXPECT_FALSE(Shows(c.popup));
    }
  }
}
