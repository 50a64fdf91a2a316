// The workshop scene played through the finger: the ambulance assembled part
// by part and driven off, the washing tools chosen from the bar and rubbed
// over their targets, the level unlocked at the end and the two hand-offs.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/components.h"
#include "shell/GameManager.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "game/game_fixture.h"
#include "draggable/PauseHint.h"
#include "workshop/GrageScript.h"
#include "draggable/GrageToolDrag.h"
#include "workshop/TruckToolsDragScript.h"

using namespace rr;
using game::GrageScript;

namespace {

const char* kScene = "5.AmbulanceWorkingScene";

bool Contains(const std::vector<GameObject*>& v, const GameObject* o) { return std::find(v.begin(), v.end(), o) != v.end(); }

void ExpectAt(Vec3 got, Vec3 want, float eps = 0.5f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

float Alpha(const GameObject* o) { return o->Get<Image>()->color.a; }

class Workshop : public rrtest::GameSceneTest {
 protected:
  // Enter the workshop as the level loop does: assembly after level selection,
  // washing after the clinic.
  void Open(bool assembly, int level = 1) {
    auto& gm = game::GameManager::Instance();
    gm.SelectedLevel = level;
    gm.MakingWork = assembly;
    gm.CleaningWork = !assembly;
    World::Get().LoadSceneNow(kScene);
    StepFrames(1);
    Audio::events.clear();
  }
  GrageScript& G() { return *GrageScript::instance; }
  bool Shows(const GameObject* o) { return o && o->activeInHierarchy(); }
  int Plays(const std::string& clip) {
    return int(std::count_if(Audio::events.begin(), Audio::events.end(),
                             [&](const AudioEvent& e) { return e.what == "play" && e.clip == clip; }));
  }
  Vec2 Centre(const GameObject* o) { return Player::WorldCentre(o); }

  // ---- washing
  GameObject* Tool() { return G().TruckCleaningTools.front(); }
  GameObject* Contact(GameObject* tool) {
    for (GameObject* c : tool->children())
      if (c->name().rfind("ColliderObj", 0) == 0) return c;
    return nullptr;
  }
  // Where the finger goes so that the tool's contact object lies on a point.
  Vec2 FingerFor(Vec2 point) {
    Vec3 c = Contact(Tool())->worldPosition();
    return point - (Vec2{c.x, c.y} - Centre(Tool()));
  }
  // The bar has come in; make tool k the next choice, as if the tools before
  // it were done, and choose it through its button.
  void ChooseTool(int k) {
    StepSeconds(1.2f);
    GrageScript& g = G();
    g.TruckCleaningTools.erase(g.TruckCleaningTools.begin(), g.TruckCleaningTools.begin() + k);
    g.AllCleaningToolsButton[0]->setEnabled(false);
    g.Counter1 = k;
    g.AllCleaningToolsButton[size_t(k)]->setEnabled(true);
    Tap(g.AllCleaningToolsButton[size_t(k)]->gameObject()->path());
    StepSeconds(1.1f);
  }
  // Carry the held tool's contact onto each target in turn, a few physics
  // steps on each.
  void Visit(const std::vector<GameObject*>& targets, int frames = 3) {
    for (GameObject* t : targets) {
      MoveTo(FingerFor(Centre(t)));
      StepFrames(frames);
    }
  }
  void Press() { Down(Centre(Tool())); }
  // Carry an object to a point, hold it there a moment, let go.
  void DropAt(const std::string& path, Vec2 to) {
    Drag(path, to, 10, false);
    StepFrames(3);
    Up(to);
  }
  bool Finished(GameObject* tool) { return Contact(tool)->Get<BoxTrigger>() == nullptr; }

  // Let the built-in player play the scene until it leaves (five minutes at
  // most), keeping what was left to do when it left.
  void AutoPlay(bool assembly) {
    auto go = std::make_unique<GameObject>("AutoPlayer");
    go->Add<Player>();
    World::Get().DontDestroyOnLoad(World::Get().Instantiate(std::move(go)));
    World::Get().onSceneStarted.push_back([](const std::string& s) {
      if (Player::instance) Player::instance->SceneStarted(s);
    });
    Open(assembly);
    for (int i = 0; i < 600 && World::Get().activeSceneName() == kScene; ++i) {
      lastParts_ = G().AllTruckParts;
      lastTools_ = G().TruckCleaningTools;
      for (int f = 0; f < 30; ++f) {
        StepFrames(1);
        mostFingers_ = std::max(mostFingers_, Input::fingersDown());
      }
    }
  }
  std::vector<GameObject*> lastParts_, lastTools_;
  int mostFingers_ = 0;
};

// ------------------------------------------------------------ scene start

struct StartCase {
  const char* name;
  bool making, cleaning;
  int level;
  bool bg1, bg2, hand, toolBar;
};

TEST_F(Workshop, TheModeAndTheLevelDecideWhatTheSceneStartsWith) {
  const StartCase cases[] = {
      {"assembly, level 1", true, false, 1, true, false, true, false},
      {"assembly, outside the level loop", true, false, 0, true, false, false, false},
      {"washing, level 5", false, true, 5, false, true, false, true},
      {"washing, outside the level loop", false, true, 6, false, true, false, false},
      {"neither mode", false, false, 1, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& gm = game::GameManager::Instance();
    gm.SelectedLevel = c.level;
    gm.MakingWork = c.making;
    gm.CleaningWork = c.cleaning;
    Audio::events.clear();
    World::Get().LoadSceneNow(kScene);
    StepSeconds(1.2f);
    GrageScript& g = G();
    EXPECT_EQ(Shows(g.BG1), c.bg1);
    EXPECT_EQ(Shows(g.BG2), c.bg2);
    EXPECT_EQ(Shows(g.HandIndications[0]), c.hand);
    EXPECT_EQ(Plays("DragItemToAssembleSound"), c.making ? 1 : 0);
    Vec2 bar = g.ToolselectionBar->anchoredPosition();
    EXPECT_EQ(bar.x == -20 && bar.y == -153, c.toolBar);
    EXPECT_EQ(g.AllCleaningToolsButton[0]->enabled(), c.toolBar);
    EXPECT_EQ(Shows(g.HandIndications[1]), c.toolBar);  // pointing at the first tool's button
    for (size_t i = 1; i < 8; ++i) EXPECT_FALSE(g.AllCleaningToolsButton[i]->enabled());
  }
}

TEST_F(Workshop, TheSettingsButtonOpensThePopup) {
  Open(true);
  GrageScript& g = G();
  EXPECT_FALSE(Shows(g.Settingpanel));
  Tap("Canvas/SettingsBtn");
  EXPECT_TRUE(Shows(g.Settingpanel));
  EXPECT_EQ(Plays("buttonClick"), 1);
}

// ------------------------------------------------------------ assembly

TEST_F(Workshop, EachPartSettlesOnItsPlaceAndTheLastOneSendsTheAmbulanceOff) {
  Open(true);
  GrageScript& g = G();
  std::vector<GameObject*> parts = g.AllTruckParts;
  ASSERT_GE(parts.size(), 5u);
  for (size_t i = 0; i < parts.size(); ++i) {
    GameObject* part = parts[i];
    SCOPED_TRACE(part->name());
    GameObject* place = part->Get<game::TruckToolsDragScript>()->IndicationObj;
    ASSERT_NE(place, nullptr);
    DropAt(part->path(), Centre(place));
    EXPECT_FALSE(Shows(g.HandIndications[0]));
    StepSeconds(0.3f);
    ExpectAt(part->worldPosition(), place->worldPosition());
    EXPECT_FALSE(Shows(place));
    EXPECT_FALSE(Contains(g.AllTruckParts, part));
    EXPECT_EQ(part->Get<BoxTrigger>(), nullptr);
    EXPECT_EQ(part->Get<game::TruckToolsDragScript>(), nullptr);  // it stays on
    EXPECT_EQ(part->localScale().x, 1);
    EXPECT_EQ(part->Get<Image>()->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(Plays("SparePatsPlaceSounds"), int(i) + 1);
    bool last = i + 1 == parts.size();
    EXPECT_EQ(Shows(g.Tire1), last);
    EXPECT_EQ(Shows(g.Ambulance_SpaceBar), !last);
  }
  EXPECT_TRUE(Shows(g.Tire2));
  EXPECT_FALSE(Shows(g.Obj1));
  EXPECT_FALSE(Shows(g.obj2));
  EXPECT_FALSE(g.FireTruck->Get<Image>()->enabled());
  EXPECT_TRUE(Shows(g.FireTruck->child(0)));  // its children stay
  EXPECT_TRUE(g.TaskParticle->isPlaying());

  // Two seconds later it drives off over two seconds and the next button comes.
  Vec3 start = g.FireTruck->localPosition();
  StepSeconds(1.5f);
  EXPECT_EQ(g.FireTruck->localPosition().x, start.x);
  StepSeconds(2.4f);
  ExpectAt(g.FireTruck->localPosition(), {2500, 52, 0});
  EXPECT_EQ(g.NextBtn1->anchoredPosition(), (Vec2{-200, 180}));
  EXPECT_NE(g.Tire1->localEuler().z, 0);
  EXPECT_EQ(Plays("LevelCompleteSound1"), 1);  // the ambulance was finished once

  Tap(g.NextBtn1->path());
  EXPECT_EQ(Plays("ClickSound"), 1);
  StepSeconds(0.7f);
  EXPECT_EQ(World::Get().activeSceneName(), "LoadingMenu");
  EXPECT_EQ(game::LoadingMenuScene::sceneName, "6.PetrolPumpScene");
}

TEST_F(Workshop, APartLetGoAwayFromItsOwnPlaceSpringsBackToWhereItWasPickedUp) {
  struct Case {
    const char* name;
    const char* part;
    const char* over;  // where the finger lets go
  };
  const std::string truck = "Canvas/BG1/TruckStand/FireTruck/";
  const Case cases[] = {
      {"on another part's place", "Light", "Ambulance_SpaceBar/PlaceWindow"},
      {"on another part", "Siren", "Door"},
      {"on the ambulance body", "Light", "Frame"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(true);
    GrageScript& g = G();
    GameObject* part = Find(truck + c.part);
    Vec3 start = part->worldPosition();
    float tilt = part->worldEuler().z;
    Vec2 over = Centre(Find(truck + c.over));
    DropAt(part->path(), over);
    // Not left floating where the finger let go: back where it was, as it was.
    StepSeconds(0.3f);
    ExpectAt(part->worldPosition(), start);
    EXPECT_FLOAT_EQ(part->worldEuler().z, tilt);
    EXPECT_TRUE(Contains(g.AllTruckParts, part));
    EXPECT_NE(part->Get<BoxTrigger>(), nullptr);
    EXPECT_NE(part->Get<game::TruckToolsDragScript>(), nullptr);
    EXPECT_EQ(Plays("SparePatsPlaceSounds"), 0);
    EXPECT_TRUE(Shows(g.Ambulance_SpaceBar));
    EXPECT_FALSE(Shows(g.Tire1));
  }
}

TEST_F(Workshop, TwoFingersCarryTwoPartsAtOnceEachOntoItsOwnPlace) {
  Open(true);
  GrageScript& g = G();
  GameObject* a = g.AllTruckParts[0];
  GameObject* b = g.AllTruckParts[1];
  GameObject* placeA = a->Get<game::TruckToolsDragScript>()->IndicationObj;
  GameObject* placeB = b->Get<game::TruckToolsDragScript>()->IndicationObj;
  Vec2 fromA = Centre(a), fromB = Centre(b), toA = Centre(placeA), toB = Centre(placeB);
  Input::PushCanvas(PointerInput::Type::Down, fromA, 1);
  Input::PushCanvas(PointerInput::Type::Down, fromB, 2);
  StepFrames(1);
  for (int i = 1; i <= 10; ++i) {
    float u = float(i) / 10.f;
    Input::PushCanvas(PointerInput::Type::Move, fromA + (toA - fromA) * u, 1);
    Input::PushCanvas(PointerInput::Type::Move, fromB + (toB - fromB) * u, 2);
    StepFrames(1);
  }
  Input::PushCanvas(PointerInput::Type::Up, toA, 1);
  Input::PushCanvas(PointerInput::Type::Up, toB, 2);
  StepSeconds(0.3f);
  EXPECT_FALSE(Contains(g.AllTruckParts, a));
  EXPECT_FALSE(Contains(g.AllTruckParts, b));
  ExpectAt(a->worldPosition(), placeA->worldPosition());
  ExpectAt(b->worldPosition(), placeB->worldPosition());
}

TEST_F(Workshop, AFingerRestingOnTheScreenStopsNeitherADragNorATapElsewhere) {
  Open(true);
  GrageScript& g = G();
  // A palm rests on the ambulance's body the whole time.
  Input::PushCanvas(PointerInput::Type::Down, Centre(Find("Canvas/BG1/TruckStand/FireTruck/Frame")), 9);
  StepFrames(1);
  GameObject* part = g.AllTruckParts[0];
  DropAt(part->path(), Centre(part->Get<game::TruckToolsDragScript>()->IndicationObj));
  EXPECT_FALSE(Contains(g.AllTruckParts, part));
  Tap("Canvas/SettingsBtn");
  EXPECT_TRUE(Shows(g.Settingpanel));
  EXPECT_TRUE(Input::held());
}

// ------------------------------------------------------------ choosing a tool

TEST_F(Workshop, EachToolComesInAndSwitchesOnItsOwnTargets) {
  using Check = std::function<void(GrageScript&)>;
  auto on = [](const std::vector<GameObject*>& list) {
    for (GameObject* t : list) {
      auto* a = t->Get<BoxTrigger>();
      ASSERT_NE(a, nullptr) << t->name();
      EXPECT_TRUE(a->enabled()) << t->name();
    }
  };
  auto off = [](const std::vector<GameObject*>& list) {
    for (GameObject* t : list)
      if (auto* a = t->Get<BoxTrigger>()) {
        EXPECT_FALSE(a->enabled()) << t->name();
      }
  };
  auto made = [](GameObject* t, Vec2 size, Vec2 offset) {
    auto* a = t->Get<BoxTrigger>();
    ASSERT_NE(a, nullptr) << t->name();
    EXPECT_TRUE(a->enabled());
    EXPECT_EQ(a->size, size);
    EXPECT_NEAR(a->offset.x, offset.x, 1e-4);
    EXPECT_NEAR(a->offset.y, offset.y, 1e-4);
  };
  struct Case {
    int k;
    float rate;
    int after;
    Vec3 to;
    Check check;
  };
  const Vec3 aside{750, -370, 0};
  const Case cases[] = {
      {0, 5.5f, 1, aside, [&](GrageScript& g) { on(g.AllLeafList); off(g.AllColoredDirt); }},
      {1, 8.5f, 2, aside, [&](GrageScript& g) { on(g.AllColoredDirt); off(g.AllGreyDirt); }},
      {2, 0.3f, 3, aside, [&](GrageScript& g) { on(g.AllGreyDirt); off(g.AllSoapApplyObj); }},
      {3, 1.8f, 4, aside, [&](GrageScript& g) { on(g.AllSoapApplyObj); off(g.AllDropsObj); }},
      {4, 2.f, 5, {0, 400, 0}, [&](GrageScript& g) {
         for (GameObject* t : g.AllSoapremoveObj) made(t, {100, 100}, {0, 0});
       }},
      {5, 1.81f, 6, aside, [&](GrageScript& g) { on(g.AllDropsObj); }},
      {6, 0.215f, 7, aside, [&](GrageScript& g) {
         made(g.PolishObj[0], {1277, 500}, {-9.76f, 0});
         made(g.AllDropsObj2[0], {70, 70}, {0, 0});  // as big as a drop shows
       }},
      {7, 0.217f, 7, aside, [&](GrageScript& g) { made(g.PolishRemoveObj[0], {1277, 500}, {-9.76f, 0}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("tool " + std::to_string(c.k));
    Open(false);
    if (c.k == 6) G().AllDropsObj2.push_back(G().AllDropsObj[0]);  // a drop the towel has wetted
    ChooseTool(c.k);
    GrageScript& g = G();
    EXPECT_FALSE(g.AllCleaningToolsButton[size_t(c.k)]->enabled());
    ExpectAt(Tool()->localPosition(), c.to);
    EXPECT_FLOAT_EQ(g.BarValueIncrease, c.rate);
    EXPECT_EQ(g.Counter1, c.after);
    EXPECT_TRUE(Shows(g.HandIndications[2]));
    EXPECT_FALSE(Shows(g.HandIndications[1]));
    c.check(g);
  }
}

// ------------------------------------------------------------ the tools at work

TEST_F(Workshop, TheLastLeafBlowsAwayByItselfAndTheToolHandsOverOnce) {
  Open(false);
  ChooseTool(0);
  GrageScript& g = G();
  std::vector<GameObject*> leaves = g.AllLeafList;
  ASSERT_EQ(leaves.size(), 10u);
  GameObject* blower = Tool();
  Press();
  EXPECT_FALSE(Shows(g.HandIndications[2]));
  // Two leaves left are more than a few specks: the step goes on.
  Visit({leaves.begin(), leaves.end() - 2});
  EXPECT_EQ(g.AllLeafList.size(), 2u);
  EXPECT_EQ(Plays("LevelCompleteSound1"), 0);
  EXPECT_FALSE(Finished(blower));
  EXPECT_NEAR(g.FrontBar->fillAmount, 0.8f, 0.01f);  // the bar shows what is gone
  // The ninth, with several physics steps in one long frame: the tenth, a
  // speck on the ambulance, blows away by itself and the tool is done once.
  MoveTo(FingerFor(Centre(leaves[8])));
  World::Get().Frame(0.16f);
  StepFrames(3);
  EXPECT_TRUE(g.AllLeafList.empty());
  EXPECT_EQ(leaves.back()->Get<BoxTrigger>(), nullptr);
  EXPECT_EQ(Plays("LevelCompleteSound1"), 1);
  EXPECT_FLOAT_EQ(g.FrontBar->fillAmount, 1);
  EXPECT_TRUE(Finished(blower));
  Up(FingerFor(Centre(leaves[8])));
  StepSeconds(1.3f);
  EXPECT_LT(Alpha(leaves.back()), 0.5f);  // it flew off with the others

  StepSeconds(2.2f);
  EXPECT_EQ(g.FrontBar->fillAmount, 0);
  EXPECT_EQ(blower->Get<game::GrageToolDrag>(), nullptr);
  EXPECT_EQ(g.TruckCleaningTools.size(), 7u);
  EXPECT_FALSE(Contains(g.TruckCleaningTools, blower));
  EXPECT_TRUE(Shows(Find(g.ToolselectionBar->path() + "/Content1/Tick1")));
  EXPECT_FALSE(Shows(Find(g.ToolselectionBar->path() + "/Content1/Tick2")));
  EXPECT_EQ(g.Tick_Check1.size(), 6u);
  EXPECT_TRUE(g.AllCleaningToolsButton[1]->enabled());
  EXPECT_EQ(Plays("LevelCompleteSound1"), 1);
}

TEST_F(Workshop, GreyDustNeedsFourAndAHalfSecondsOfWater) {
  Open(false);
  ChooseTool(2);
  GrageScript& g = G();
  GameObject* dust = Find("Canvas/BG2/WashTruck/GreyDirt3");
  ASSERT_TRUE(Contains(g.AllGreyDirt, dust));
  Press();
  MoveTo(FingerFor(Centre(dust)));
  StepSeconds(4.4f);
  EXPECT_GT(Alpha(dust), 0.1f);
  EXPECT_LT(Alpha(dust), 0.2f);
  EXPECT_TRUE(Contains(g.AllGreyDirt, dust));
  EXPECT_NE(dust->Get<BoxTrigger>(), nullptr);
  EXPECT_GT(g.FrontBar->fillAmount, 0);
  StepSeconds(0.2f);
  EXPECT_FALSE(Contains(g.AllGreyDirt, dust));
  EXPECT_EQ(dust->Get<BoxTrigger>(), nullptr);
  EXPECT_TRUE(g.TaskParticle->isPlaying());
  // The grime over the body washed off with it: nine tenths are clean, and
  // the two small patches left go by themselves.
  EXPECT_TRUE(Finished(Tool()));
  EXPECT_TRUE(g.AllGreyDirt.empty());
  EXPECT_EQ(Plays("CorrectThingHappenSound"), 1);
  StepSeconds(0.5f);
  EXPECT_EQ(Alpha(dust), 0);
  EXPECT_EQ(Alpha(Find("Canvas/BG2/WashTruck/GreyDirt1")), 0);
  Up(FingerFor(Centre(dust)));
}

TEST_F(Workshop, TheTowelWetsTheDropsAndHandsThemToThePolish) {
  Open(false);
  ChooseTool(5);
  GrageScript& g = G();
  std::vector<GameObject*> drops = g.AllDropsObj;
  ASSERT_FALSE(drops.empty());
  GameObject* towel = Tool();
  Press();
  Visit({drops[0]});
  EXPECT_FALSE(Contains(g.AllDropsObj, drops[0]));
  ASSERT_EQ(g.AllDropsObj2.size(), 1u);
  EXPECT_EQ(g.AllDropsObj2.back(), drops[0]);
  EXPECT_EQ(drops[0]->Get<BoxTrigger>(), nullptr);
  EXPECT_EQ(Plays("Soap"), 1);
  Visit({drops.begin() + 1, drops.end()});
  EXPECT_TRUE(g.AllDropsObj.empty());
  EXPECT_EQ(g.AllDropsObj2, drops);  // in the order they were wetted
  EXPECT_TRUE(Finished(towel));
  StepSeconds(1.2f);
  EXPECT_EQ(Alpha(drops.back()), 1);
  Up(Centre(towel));
}

TEST_F(Workshop, PolishingIsDoneOnlyWhenTheWaxIsOnAndEveryDropIsWiped) {
  for (bool dropsFirst : {true, false}) {
    SCOPED_TRACE(dropsFirst ? "drops wiped first" : "wax on first");
    Open(false);
    ChooseTool(5);
    GrageScript& g = G();
    std::vector<GameObject*> drops = g.AllDropsObj;
    Press();
    Visit(drops);
    Up(Centre(Tool()));
    StepSeconds(2.5f);  // the towel leaves, the bar comes back
    ASSERT_TRUE(g.AllCleaningToolsButton[6]->enabled());
    Tap(g.AllCleaningToolsButton[6]->gameObject()->path());
    StepSeconds(1.1f);
    GameObject* brush = Tool();
    GameObject* wax = g.PolishObj.at(0);
    // A spot on the body with no drop under the brush.
    Vec2 spot = Centre(g.FireTruck2) + Vec2{-420, 160};
    Press();
    auto waxOn = [&] {
      MoveTo(FingerFor(spot));
      StepSeconds(5.2f);
    };
    if (dropsFirst) {
      Visit(drops);
      EXPECT_TRUE(g.AllDropsObj2.empty());
      EXPECT_FALSE(g.PolishObj.empty());
      EXPECT_LT(Alpha(wax), 0.99f);
      EXPECT_FALSE(Finished(brush));
      waxOn();
    } else {
      waxOn();
      EXPECT_TRUE(g.PolishObj.empty());
      EXPECT_GE(Alpha(wax), 0.99f);
      EXPECT_FALSE(g.AllDropsObj2.empty());
      EXPECT_FALSE(Finished(brush));
      EXPECT_EQ(Plays("CoolSound"), 0);
      Visit(drops);
    }
    EXPECT_TRUE(Finished(brush));
    EXPECT_EQ(Plays("CoolSound"), 1);
    Up(FingerFor(spot));
    StepSeconds(2.5f);
    EXPECT_TRUE(g.AllCleaningToolsButton[7]->enabled());
  }
}

TEST_F(Workshop, TheBufferFinishesTheWashingUnlocksTheNextCardAndGoesBack) {
  Open(false);
  ChooseTool(7);
  GrageScript& g = G();
  GameObject* wax = g.PolishRemoveObj.at(0);
  wax->Get<Image>()->color.a = 1;  // as the brush left it
  Press();
  MoveTo(FingerFor(Centre(wax)));
  StepSeconds(4.8f);
  EXPECT_TRUE(g.PolishRemoveObj.empty());
  EXPECT_EQ(Plays("CorrectThingHappenSound"), 1);
  Up(FingerFor(Centre(wax)));
  StepSeconds(2.5f);
  EXPECT_EQ(g.BackBar->localScale().x, 0);
  EXPECT_TRUE(g.TruckCleaningTools.empty());
  EXPECT_EQ(g.Counter1, 7);
  EXPECT_EQ(g.NextBtn2->anchoredPosition(), (Vec2{-200, 180}));
  EXPECT_TRUE(g.LevelParticle->isPlaying());
  EXPECT_EQ(Plays("LevelCompleteSound1"), 1);
  EXPECT_EQ(Settings::GetInt("UnlockedLevels1"), 1);
  EXPECT_EQ(Settings::GetInt("PopUpValue"), 1);

  int clicks = Plays("ClickSound") + Plays("buttonClick");
  Tap(g.NextBtn2->path());
  EXPECT_EQ(Plays("ClickSound") + Plays("buttonClick"), clicks);
  StepSeconds(1.2f);
  EXPECT_EQ(World::Get().activeSceneName(), "LoadingMenu");
  EXPECT_EQ(game::LoadingMenuScene::sceneName, "4.LevelSelection");
}

// ------------------------------------------------------------ moving buttons

// The next button takes a tap as soon as it shows, while it still slides
// in: a quick tap, and a slower one during which it moves on under the finger.
TEST_F(Workshop, TheNextButtonTakesATapWhileItSlidesIn) {
  for (int hold : {1, 6}) {
    SCOPED_TRACE("a tap of " + std::to_string(hold) + " frames");
    Open(true);
    GrageScript& g = G();
    g.Truck_Done_Method();
    // It starts to slide 2 s later and takes half a second; tap it once its
    // middle is on the screen.
    Vec2 px;
    for (int i = 0; i < 60 * 3; ++i) {
      StepFrames(1);
      if (Input::ScreenPointOf(g.NextBtn1, px) && px.x < float(Screen::pixelW) - 20) break;
    }
    ASSERT_NE(g.NextBtn1->anchoredPosition(), (Vec2{-200, 180})) << "it had already arrived";
    Vec2 at = Centre(g.NextBtn1);
    Input::PushCanvas(PointerInput::Type::Down, at);
    StepFrames(hold);
    Input::PushCanvas(PointerInput::Type::Up, at);
    StepSeconds(0.8f);
    EXPECT_EQ(World::Get().activeSceneName(), "LoadingMenu");
  }
}

// ------------------------------------------------------------ a child's sweeps

// Every washing step is finished by two sweeping passes, as a child makes
// them: press the tool, sweep it along the upper row of the dirt from end
// to end in a bit more than a second, down to the lower row, back, let go.
// At 60 and at 10 frames a second.
TEST_F(Workshop, TwoSweepingPassesFinishEveryWashingStep) {
  for (float dt : {1.f / 60.f, 0.1f}) {
    SCOPED_TRACE(dt < 0.05f ? "60 frames a second" : "10 frames a second");
    Open(false);
    GrageScript& g = G();
    for (int k = 0; k < 8; ++k) {
      SCOPED_TRACE("tool " + std::to_string(k));
      Button* button = g.AllCleaningToolsButton[size_t(k)];
      for (int i = 0; i < 400 && !button->enabled(); ++i) World::Get().Frame(dt);
      ASSERT_TRUE(button->enabled());
      Tap(button->gameObject()->path());
      StepSeconds(1.2f);
      GameObject* tool = Tool();
      ASSERT_FALSE(Finished(tool));
      // The rows where the dirt lies, and its ends.
      float lo = 1e9f, hi = -1e9f, left = 1e9f, right = -1e9f;
      for (GameObject* t : g.StepTargets(k)) {
        Vec2 c = Centre(t);
        Vec2 half = t->rectSize() * (0.5f * t->worldScaleX());
        lo = std::min(lo, c.y);
        hi = std::max(hi, c.y);
        left = std::min(left, c.x - half.x);
        right = std::max(right, c.x + half.x);
      }
      float rows[2] = {lo + (hi - lo) * 0.75f, lo + (hi - lo) * 0.25f};
      Vec2 start = FingerFor({left, rows[0]});
      Input::PushCanvas(PointerInput::Type::Down, Centre(tool));
      World::Get().Frame(dt);
      Input::PushCanvas(PointerInput::Type::Move, start);
      World::Get().Frame(dt);
      const float seconds = 1.2f;
      int frames = std::max(2, int(seconds / dt));
      Vec2 at = start;
      float most = 0;
      for (int pass = 0; pass < 2; ++pass) {
        float from = pass == 0 ? left : right, to = pass == 0 ? right : left;
        at = FingerFor({from, rows[pass]});
        Input::PushCanvas(PointerInput::Type::Move, at);
        World::Get().Frame(dt);
        for (int i = 1; i <= frames; ++i) {
          at = FingerFor({from + (to - from) * float(i) / float(frames), rows[pass]});
          Input::PushCanvas(PointerInput::Type::Move, at);
          World::Get().Frame(dt);
          most = std::max(most, g.FrontBar->fillAmount);
        }
      }
      Input::PushCanvas(PointerInput::Type::Up, at);
      World::Get().Frame(dt);
      EXPECT_TRUE(Finished(tool)) << "the bar stood at " << most;
      EXPECT_TRUE(g.StepTargets(k).empty());
      EXPECT_FLOAT_EQ(most, 1);  // the bar was full when the step was done
      if (!Finished(tool)) return;
    }
    StepSeconds(2.5f);
    EXPECT_EQ(g.NextBtn2->anchoredPosition(), (Vec2{-200, 180}));
  }
}

// A pause while dirt is left: the hint carries the tool to each bit left
// in turn, with a soft ring over it that shows only with the hint.
TEST_F(Workshop, TheHintVisitsEveryLeftoverInTurnWithARingOverIt) {
  Open(false);
  ChooseTool(5);  // the towel and its eight drops
  GrageScript& g = G();
  ASSERT_NE(g.HintMarker, nullptr);
  // The child wipes a few and stops.
  std::vector<GameObject*> wiped = {g.AllDropsObj[1], g.AllDropsObj[4]};
  Press();
  for (GameObject* d : wiped) {
    MoveTo(FingerFor(Centre(d)));
    StepFrames(3);
  }
  Up(FingerFor(Centre(wiped[1])));
  StepSeconds(0.3f);  // the towel springs back (wiping what it passes)
  std::vector<GameObject*> left = g.AllDropsObj;
  ASSERT_GE(left.size(), 3u);
  EXPECT_FALSE(Shows(g.HintMarker));
  std::vector<GameObject*> ringed;
  for (int i = 0; i < 60 * 30 && ringed.size() < 2 * left.size(); ++i) {
    StepFrames(1);
    if (!Shows(g.HintMarker)) continue;
    for (GameObject* d : left) {
      Vec2 c = Centre(d), m = Centre(g.HintMarker);
      if ((c - m).length() < 1 && (ringed.empty() || ringed.back() != d)) ringed.push_back(d);
    }
    // The hand carries the tool to where its contact meets the ringed drop.
    ASSERT_TRUE(game::PauseHint::Instance->showing());
    EXPECT_EQ(game::PauseHint::Instance->destination(), g.HintSpot);
  }
  for (GameObject* d : left) EXPECT_TRUE(Contains(ringed, d)) << d->name() << " was never shown";
  EXPECT_GE(g.HintMarker->rectSize().x, 150.f);
  // A touch sends hand and ring away.
  Press();
  StepFrames(2);
  EXPECT_FALSE(Shows(g.HintMarker));
  Up(Centre(Tool()));
}

// ------------------------------------------------------------ the built-in player

TEST_F(Workshop, TheBuiltInPlayerAssemblesTheAmbulance) {
  AutoPlay(true);
  EXPECT_TRUE(lastParts_.empty());
  EXPECT_EQ(mostFingers_, 2);  // the other hand rested while it carried the parts
  EXPECT_EQ(World::Get().activeSceneName(), "LoadingMenu");
  EXPECT_EQ(game::LoadingMenuScene::sceneName, "6.PetrolPumpScene");
}

TEST_F(Workshop, TheBuiltInPlayerWashesWithAllEightTools) {
  AutoPlay(false);
  EXPECT_TRUE(lastTools_.empty());
  EXPECT_EQ(World::Get().activeSceneName(), "LoadingMenu");
  EXPECT_EQ(game::LoadingMenuScene::sceneName, "4.LevelSelection");
  EXPECT_EQ(Settings::GetInt("UnlockedLevels1"), 1);
  EXPECT_EQ(Settings::GetInt("PopUpValue"), 1);
}

// ------------------------------------------------------------ the unlock rule

TEST_F(Workshop, WashingOpensTheLowestLockedCard) {
  struct Case {
    const char* name;
    std::vector<int> open;  // cards stored as unlocked before
    int level;
    int unlocked;  // -1: nothing stored
  };
  const Case cases[] = {
      {"cards 0 and 1 open", {0, 1}, 1, 2},
      {"a gap is filled first", {0, 1, 3}, 4, 2},
      {"only the first card", {0}, 3, 1},
      {"a store that never saw level selection", {}, 1, 1},
      {"all five open", {0, 1, 2, 3, 4}, 5, -1},
      {"outside the level loop", {0}, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(false, 1);
    for (int i = 0; i < 5; ++i) Settings::SetInt("UnlockedLevels" + std::to_string(i), 0);
    for (int i : c.open) Settings::SetInt("UnlockedLevels" + std::to_string(i), 1);
    Settings::SetInt("PopUpValue", 9);
    game::GameManager::Instance().SelectedLevel = c.level;
    G().SetMehtod();
    for (int i = 0; i < 5; ++i) {
      bool wasOpen = std::count(c.open.begin(), c.open.end(), i) > 0;
      EXPECT_EQ(Settings::GetInt("UnlockedLevels" + std::to_string(i)), wasOpen || i == c.unlocked ? 1 : 0) << i;
    }
    EXPECT_EQ(Settings::GetInt("PopUpValue"), c.unlocked < 0 ? 9 : c.unlocked);
  }
}

}  // namespace
