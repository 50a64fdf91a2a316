// The fuel station played through the finger: parking at the pump, the tank
// cap, the pump tap, the nozzle carried into the tank, three taps on the fuel
// can, the put-back and drive-off, and the hand-off to the level's accident.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio.h"
#include "engine/components.h"
#include "fuel/PetrolPumpCode.h"
#include "shell/GameManager.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "game_fixture.h"
#include "support.h"
#include "draggable/GrageToolDrag.h"

using namespace rr;
using game::PetrolPumpCode;

namespace {

const char* kScene = "6.PetrolPumpScene";
const char* kDrive = "Canvas/AmbulanceController";
const char* kForward = "Canvas/AmbulanceController/ForwardBtn";
const char* kTruck = "Canvas/Lane/TruckCar";
const char* kCap = "Canvas/Lane/TruckCar/TankCap";
const char* kHole = "Canvas/Lane/TruckCar/TankHole";
const char* kPark1 = "Canvas/Lane/TruckCar/ColliderObj1";
const char* kPark2 = "Canvas/Scenery/PetrolBg/Bay/ColliderObj2";
const char* kPumpTap = "Canvas/Scenery/PetrolBg/Pump/PumpTap";
const char* kNozzle = "Canvas/Scenery/PetrolBg/BackBar/PetrolNozzle";
const char* kGauge = "Canvas/Scenery/PetrolBg/BackBar";
const char* kFill = "Canvas/Scenery/PetrolBg/BackBar/BarFrame/FrontBar";
const char* kCan = "Canvas/FuelCan";
const char* kNext = "Canvas/NextBtn";

void ExpectAt(Vec3 got, Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 0.5f);
  EXPECT_NEAR(got.y, want.y, 0.5f);
}

class FuelStation : public rrtest::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    game::GameManager::Instance().SelectedLevel = 3;
    World::Get().LoadSceneNow(kScene);
    StepFrames(1);
  }
  PetrolPumpCode& Pump() { return *PetrolPumpCode::instance; }
  bool Shows(const std::string& path) {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  bool HandShows(size_t i) { return Pump().HandIndications[i]->activeInHierarchy(); }
  int HandsShown() {
    return int(std::count_if(Pump().HandIndications.begin(), Pump().HandIndications.end(),
                             [](GameObject* h) { return h->activeInHierarchy(); }));
  }
  bool ButtonOn(const std::string& path) { return Find(path)->Get<Button>()->isActiveAndEnabled(); }
  float Fill() { return Find(kFill)->Get<Image>()->fillAmount; }
  int Plays(const std::string& clip) {
    return int(std::count_if(Audio::events.begin(), Audio::events.end(),
                             [&](const AudioEvent& e) { return (e.what == "play" || e.what == "loop") && e.clip == clip; }));
  }

  // ---- the steps as a child plays them
  // Wait for the drive control, hold the forward button until the ambulance parks.
  void Park() {
    StepSeconds(7.1f);
    ASSERT_TRUE(Shows(kDrive));
    hook_ = Find(kNozzle)->worldPosition();
    Vec2 button = At(kForward);
    Down(button);
    StepUntil([&] { return !Shows(kDrive); }, 10);
    Up(button);
    StepSeconds(3.1f);  // it rolls into its bay
  }
  void OpenTank() { Tap(kCap); }
  void SwingNozzleOut() {
    Tap(kPumpTap);
    StepSeconds(1.05f);
  }
  void NozzleIntoTank() {
    Drag(kNozzle, At(kHole));
    StepSeconds(1.05f);  // the gauge comes in, then the can
  }
  void ReadyToFuel() {
    Park();
    OpenTank();
    SwingNozzleOut();
    NozzleIntoTank();
  }
  void TapCan() {
    Tap(kCan);
    StepSeconds(1.05f);
  }
  Vec3 hook_;
};

TEST_F(FuelStation, ParksOnceWhenTheParkingAreasMeet) {
  StepSeconds(7.1f);
  // The drive-in does not park by itself.
  EXPECT_TRUE(Shows(kDrive));
  EXPECT_NE(Find(kPark1)->Get<BoxTrigger>(), nullptr);
  EXPECT_FALSE(ButtonOn(kCap));
  Audio::events.clear();

  Vec2 button = At(kForward);
  Down(button);
  StepUntil([&] { return !Shows(kDrive); }, 10);
  StepSeconds(1);  // the finger stays down after the control has gone
  Up(button);
  StepSeconds(3.1f);

  EXPECT_FALSE(Shows(kDrive));
  EXPECT_EQ(Find(kPark1)->Get<BoxTrigger>(), nullptr);
  EXPECT_EQ(Find(kPark2)->Get<BoxTrigger>(), nullptr);
  EXPECT_EQ(Plays("FireFighterCarEndSound"), 1);
  ExpectAt(Find(kTruck)->localPosition(), {128, 110, 0});
  EXPECT_TRUE(HandShows(0));
  EXPECT_EQ(HandsShown(), 1);
  EXPECT_TRUE(ButtonOn(kCap));
  EXPECT_FALSE(ButtonOn(kPumpTap));
}

TEST_F(FuelStation, CapThenPumpTapSwingsTheNozzleOutAndOpensTheTank) {
  Park();
  OpenTank();
  EXPECT_FALSE(Shows(kCap));
  EXPECT_TRUE(HandShows(1));
  EXPECT_FALSE(HandShows(0));
  EXPECT_TRUE(ButtonOn(kPumpTap));

  Tap(kPumpTap);
  EXPECT_FALSE(ButtonOn(kPumpTap));
  EXPECT_FALSE(HandShows(1));
  // While it swings the nozzle cannot be taken: a finger on it changes nothing.
  StepSeconds(0.3f);
  Vec2 mid = At(kNozzle);
  Down(mid);
  MoveTo(mid + Vec2{-200, -100});
  Up(mid + Vec2{-200, -100});
  StepSeconds(1);
  EXPECT_NEAR(Find(kNozzle)->anchoredPosition().x, 1385, 0.5f);
  EXPECT_NEAR(Find(kNozzle)->anchoredPosition().y, -229, 0.5f);
  EXPECT_TRUE(HandShows(2));
  EXPECT_TRUE(Find(kHole)->Get<BoxTrigger>()->isActiveAndEnabled());
  EXPECT_TRUE(Find(kNozzle)->Get<game::GrageToolDrag>()->isActiveAndEnabled());
}

TEST_F(FuelStation, TheNozzleMissingTheTankGoesBackAndStaysATool) {
  Park();
  OpenTank();
  SwingNozzleOut();
  Vec3 ready = Find(kNozzle)->worldPosition();
  Drag(kNozzle, {-700, 300});
  EXPECT_EQ(HandsShown(), 0);  // picking it up hides every hand
  StepSeconds(0.3f);
  ExpectAt(Find(kNozzle)->worldPosition(), ready);
  EXPECT_NE(Find(kNozzle)->Get<game::GrageToolDrag>(), nullptr);
  EXPECT_FALSE(Shows(kCan));
  EXPECT_FALSE(HandShows(3));
}

TEST_F(FuelStation, TheNozzleInTheTankStopsBeingATool) {
  Park();
  OpenTank();
  SwingNozzleOut();
  Audio::events.clear();
  Drag(kNozzle, At(kHole));
  GameObject* nozzle = Find(kNozzle);
  EXPECT_EQ(nozzle->Get<game::GrageToolDrag>(), nullptr);
  EXPECT_EQ(nozzle->Get<BoxTrigger>(), nullptr);
  EXPECT_EQ(Plays("SparePatsPlaceSounds"), 1);
  EXPECT_FALSE(HandShows(3));  // not before the gauge is in
  StepSeconds(1.05f);

  ExpectAt(nozzle->localPosition(), {482, -110, 0});
  // Its spout sits in the tank opening.
  ExpectAt(nozzle->worldPosition(), Find(kHole)->worldPosition());
  auto* c = nozzle->Get<Canvas>();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->overrideSorting);
  EXPECT_EQ(c->sortingOrder, 20);
  EXPECT_EQ(c->sortingLayer, "Drag");
  EXPECT_TRUE(Shows(kCan));
  EXPECT_TRUE(HandShows(3));
  EXPECT_EQ(HandsShown(), 1);
  // The burst went off on the edge of the opening nearest the nozzle.
  Vec3 burst = Pump().particleSystemTransform->worldPosition();
  Vec3 hole = Find(kHole)->worldPosition();
  EXPECT_LE(std::abs(burst.x - hole.x), 60.5f);
  EXPECT_LE(std::abs(burst.y - hole.y), 60.5f);
  EXPECT_FALSE(Pump().particleSystem->particles().empty());

  // It no longer follows the finger.
  Vec3 in = nozzle->worldPosition();
  Drag(kNozzle, {-600, 200});
  StepSeconds(0.3f);
  ExpectAt(nozzle->worldPosition(), in);
}

TEST_F(FuelStation, ThreeTapsFillTheGaugeThenTheAmbulanceLeaves) {
  ReadyToFuel();
  struct Step {
    float fill;
    int counter;
  };
  for (Step s : {Step{0.35f, 1}, Step{0.75f, 2}, Step{1.f, 3}}) {
    TapCan();
    EXPECT_NEAR(Fill(), s.fill, 1e-4f);
    EXPECT_EQ(Pump().Counter1, s.counter);
  }
  EXPECT_FALSE(Pump().FuelParticle1->isPlaying());

  // A tap while the tank is full only plays the pump again.
  Audio::events.clear();
  TapCan();
  EXPECT_EQ(Pump().Counter1, 3);
  EXPECT_NEAR(Fill(), 1, 1e-4f);
  EXPECT_EQ(Plays("PetrolWaterRefuelSound"), 1);

  StepSeconds(2);  // the put-back
  EXPECT_FALSE(Shows(kCan));
  ExpectAt(Find(kNozzle)->localPosition(), {3088, 62, 0});
  ExpectAt(Find(kGauge)->localPosition(), {-2650, 200, 0});
  // Back on its hook, where it hung when the ambulance arrived.
  ExpectAt(Find(kNozzle)->worldPosition(), hook_);
  EXPECT_TRUE(Shows(kCap));

  // Counter1 is back at 0 by the time the ambulance moves off.
  GameObject* truck = Find(kTruck);
  StepUntil([&] { return truck->localPosition().x > 128.5f; }, 10);
  ASSERT_GT(truck->localPosition().x, 128.5f);
  EXPECT_EQ(Pump().Counter1, 0);
  EXPECT_NEAR(Fill(), 0, 1e-4f);
  EXPECT_EQ(truck->Get<Canvas>()->sortingOrder, 50);

  StepSeconds(4.6f);
  ExpectAt(truck->localPosition(), {2250, 110, 0});
  EXPECT_NEAR(Find(kNext)->anchoredPosition().x, 859, 0.5f);
  EXPECT_NEAR(Find(kNext)->anchoredPosition().y, -402, 0.5f);
}

TEST_F(FuelStation, TheCapShutAfterRefuellingCannotBeOpenedAgain) {
  ReadyToFuel();
  for (int i = 0; i < 3; ++i) TapCan();
  StepSeconds(3.1f);
  ASSERT_TRUE(Shows(kCap));
  Tap(kCap);
  EXPECT_TRUE(Shows(kCap));
  EXPECT_FALSE(HandShows(1));
  EXPECT_FALSE(ButtonOn(kPumpTap));
}

TEST_F(FuelStation, PickingUpTheNozzleHidesEveryHand) {
  Park();
  OpenTank();
  SwingNozzleOut();
  for (GameObject* h : Pump().HandIndications) h->SetActive(true);
  Down(At(kNozzle));
  EXPECT_EQ(HandsShown(), 0);
  Up(At(kNozzle));
}

class FuelHandOff : public FuelStation, public ::testing::WithParamInterface<int> {};

TEST_P(FuelHandOff, NextGoesToTheAccidentOfTheChosenLevel) {
  game::GameManager::Instance().SelectedLevel = GetParam();
  ReadyToFuel();
  for (int i = 0; i < 3; ++i) TapCan();
  StepSeconds(12);
  Tap(kNext);
  StepSeconds(0.6f);
  EXPECT_EQ(World::Get().activeSceneName(), "LoadingMenu");
  EXPECT_EQ(game::LoadingMenuScene::sceneName, "Level" + std::to_string(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Levels, FuelHandOff, ::testing::Values(1, 3, 5));

}  // namespace
