// The pump's hose stays joined to the pump and to the nozzle wherever the
// nozzle goes: on its hook, swung out, carried by the finger, in the tank.
#include <cmath>
#include <string>

#include "engine/components.h"
#include "fuel/FuelHose.h"
#include "shell/GameManager.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "game_fixture.h"
#include "support.h"

using namespace rr;

namespace {

class Hose : public rrtest::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    game::GameManager::Instance().SelectedLevel = 1;
    World::Get().LoadSceneNow("6.PetrolPumpScene");
    StepFrames(1);
    hose = Find("Canvas/Scenery/PetrolBg/Hose")->Get<game::FuelHose>();
  }
  // The two ends of a hose piece, from its middle, its turn and its length.
  static void Ends(const GameObject* piece, Vec2& a, Vec2& b) {
    Vec3 c = piece->worldPosition();
    float turn = piece->worldEuler().z * 3.14159265f / 180.f;
    float half = (piece->localScale().x * 100.f - 14.f) * 0.5f;  // without the overlap
    Vec2 d{std::cos(turn) * half, std::sin(turn) * half};
    a = Vec2{c.x, c.y} - d;
    b = Vec2{c.x, c.y} + d;
  }
  void ExpectJoined(const char* when) {
    SCOPED_TRACE(when);
    Vec3 from = hose->From->worldPosition(), to = hose->To->worldPosition();
    Vec2 a, b, prevEnd{from.x, from.y};
    for (GameObject* piece : hose->Segments) {
      Ends(piece, a, b);
      EXPECT_LT((a - prevEnd).length(), 2.f) << piece->name();  // no gap between pieces
      prevEnd = b;
    }
    EXPECT_LT((prevEnd - Vec2{to.x, to.y}).length(), 2.f);  // and it ends on the nozzle
  }
  game::FuelHose* hose = nullptr;
};

TEST_F(Hose, ItRunsFromThePumpToTheNozzleWhereverTheNozzleGoes) {
  ASSERT_NE(hose, nullptr);
  StepSeconds(7.1f);
  ExpectJoined("on its hook");
  Vec2 forward = At("Canvas/AmbulanceController/ForwardBtn");
  Down(forward);
  StepUntil([&] { return !Find("Canvas/AmbulanceController")->activeInHierarchy(); }, 10);
  Up(forward);
  StepSeconds(3.1f);
  Tap("Canvas/Lane/TruckCar/TankCap");
  Tap("Canvas/Scenery/PetrolBg/Pump/PumpTap");
  StepSeconds(0.5f);
  ExpectJoined("swinging out");
  StepSeconds(0.6f);
  Drag("Canvas/Scenery/PetrolBg/BackBar/PetrolNozzle", {-300, 100}, 10, false);
  ExpectJoined("carried by the finger");
  Up({-300, 100});
  StepSeconds(0.5f);
  Drag("Canvas/Scenery/PetrolBg/BackBar/PetrolNozzle", At("Canvas/Lane/TruckCar/TankHole"));
  StepSeconds(1);
  ExpectJoined("in the tank");
}

TEST(HoseShape, ASlackHoseSagsAndATautOneIsStraight) {
  struct Case {
    float length, span, maxSag, sag;
  };
  const Case cases[] = {
      {700, 800, 200, 0},               // stretched: straight
      {700, 700, 200, 0},               // just taut
      {700, 600, 200, 180.28f},         // half the slack's root
      {700, 100, 200, 200},             // very slack: at most maxSag
  };
  for (const Case& c : cases) EXPECT_NEAR(game::FuelHose::SagFor(c.length, c.span, c.maxSag), c.sag, 0.05f) << c.span;
  // The middle of the curve hangs by the sag; its ends are the hose's ends.
  Vec2 a{0, 0}, b{400, 0};
  EXPECT_NEAR(game::FuelHose::PointAt(a, b, 120, 0.5f).y, -120, 0.01f);
  EXPECT_NEAR(game::FuelHose::PointAt(a, b, 120, 0).x, 0, 0.01f);
  EXPECT_NEAR(game::FuelHose::PointAt(a, b, 120, 1).x, 400, 0.01f);
}

}  // namespace
