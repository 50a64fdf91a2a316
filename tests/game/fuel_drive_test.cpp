// The hold-to-drive control the fuel station uses for parking: held buttons
// slide the scenery (or the ambulance) within its limits, the tyres roll the
// way the ambulance goes and the held button shows pressed in.
#include <algorithm>
#include <string>

#include "engine/audio.h"
#include "engine/components.h"
#include "rescue/AmbulanceController.h"
#include "shell/GameSetup.h"
#include "support.h"

using namespace rr;
using game::AmbulanceController;

namespace {

std::string Tyre(const char* name, int n, int x) {
  std::string id = std::to_string(n);
  return std::string(R"({"name": ")") + name + R"(", "rect": {"size": [100, 100], "pos": [)" + std::to_string(x) +
         R"(, 300]}, "image": {"sprite": "fuel/tyre", "raycast": false}, "tweens": [
      {"id": "TireForward)" + id + R"(", "prop": "rotation", "to": [0, 0, -360], "relative": true, "duration": 0.8,
       "ease": "Linear", "loops": -1},
      {"id": "TireBackWord)" + id + R"(", "prop": "rotation", "to": [0, 0, 360], "relative": true, "duration": 0.8,
       "ease": "Linear", "loops": -1}]})";
}

std::string DriveScene(const std::string& moves, const std::string& extra = "") {
  return R"({"name": "drive", "objects": [
    {"name": "Canvas", "canvas": {}, "children": [
      {"name": "Scenery", "rect": {"size": [400, 200]}, "image": {"color": "#A8DADC", "raycast": false}},
      )" + Tyre("Tire1", 1, -300) + ", " + Tyre("Tire2", 2, -100) + R"(,
      {"name": "Drive", "rect": {"anchor": "stretch"}, "children": [
        {"name": "Left", "rect": {"pos": [-500, -300]}, "image": {"sprite": "fuel/btn_reverse"}},
        {"name": "Right", "rect": {"pos": [500, -300]}, "image": {"sprite": "fuel/btn_forward"}}],
       "behaviours": [{"type": "AmbulanceController", "MovementBg": "Canvas/Scenery", "Moves": ")" + moves + R"(",
         "Tires": ["Canvas/Tire1", "Canvas/Tire2"], "LeftBtn": "Canvas/Drive/Left", "RightBtn": "Canvas/Drive/Right",
         "PressLeft": "fuel/btn_reverse_pressed", "UnPressLeft": "fuel/btn_reverse",
         "PressRight": "fuel/btn_forward_pressed", "UnPressRight": "fuel/btn_forward")" + extra + R"(}]}]},
    {"prefab": "SoundManager"}]})";
}

class Drive : public rrtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterGame();
  }
  void Open(const std::string& moves, const std::string& extra = "") {
    LoadText(DriveScene(moves, extra));
    StepFrames(1);
    Audio::events.clear();
  }
  float X() { return Find("Canvas/Scenery")->anchoredPosition().x; }
  float Turn(const char* tyre) { return Find(tyre)->localEuler().z; }
  const std::string& Look(const char* button) { return Find(button)->Get<Image>()->sprite.id; }
  int Clicks() {
    return int(std::count_if(Audio::events.begin(), Audio::events.end(),
                             [](const AudioEvent& e) { return e.what == "play" && e.clip == "OtherButton"; }));
  }
};

struct Case {
  const char* moves;
  const char* button;
  float dir;          // which way the held button slides MovementBg
  bool forward;       // tyres roll forward (clockwise)
  const char* press;  // the held button's look
};

class DriveCases : public Drive, public ::testing::WithParamInterface<Case> {};

TEST_P(DriveCases, HoldingSlidesAndRollsTheTyresReleasingStops) {
  const Case& c = GetParam();
  Open(c.moves);
  std::string path = std::string("Canvas/Drive/") + c.button;
  const char* other = std::string(c.button) == "Left" ? "Canvas/Drive/Right" : "Canvas/Drive/Left";
  std::string otherLook = Look(other);
  Vec2 at = At(path);
  Down(at);
  StepSeconds(0.3f);
  EXPECT_NEAR(X(), c.dir * 2000 * 0.3f, 2000.f / 60 * 2);
  EXPECT_EQ(Look(path.c_str()), c.press);
  EXPECT_EQ(Look(other), otherLook);
  for (const char* t : {"Canvas/Tire1", "Canvas/Tire2"}) {
    if (c.forward) EXPECT_LT(Turn(t), -10) << t;
    else EXPECT_GT(Turn(t), 10) << t;
  }

  // The finger wanders off the button before it lifts: still a release.
  MoveTo({0, 0});
  Up({0, 0});
  float stopped = X();
  StepSeconds(0.5f);
  EXPECT_EQ(X(), stopped);
  EXPECT_EQ(Turn("Canvas/Tire1"), 0);
  EXPECT_EQ(Turn("Canvas/Tire2"), 0);
  EXPECT_EQ(Look("Canvas/Drive/Left"), "fuel/btn_reverse");
  EXPECT_EQ(Look("Canvas/Drive/Right"), "fuel/btn_forward");
  EXPECT_EQ(Clicks(), 2);
  EXPECT_FALSE(AmbulanceController::Instance->Left);
  EXPECT_FALSE(AmbulanceController::Instance->Right);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, DriveCases,
    ::testing::Values(Case{"Background", "Left", -1, true, "fuel/btn_reverse_pressed"},
                      Case{"Background", "Right", 1, false, "fuel/btn_forward_pressed"},
                      Case{"Ambulance", "Right", 1, true, "fuel/btn_forward_pressed"},
                      Case{"Ambulance", "Left", -1, false, "fuel/btn_reverse_pressed"}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.moves) + i.param.button; });

TEST_F(Drive, StopsAtItsLimits) {
  Open("Background");
  Vec2 left = At("Canvas/Drive/Left"), right = At("Canvas/Drive/Right");
  Down(left);
  StepSeconds(2);
  Up(left);
  EXPECT_EQ(X(), -3000);
  Down(right);
  StepSeconds(4);
  Up(right);
  EXPECT_EQ(X(), 3000);
  EXPECT_EQ(Find("Canvas/Scenery")->anchoredPosition().y, 0);
}

TEST_F(Drive, SceneLimitsAndSpeed) {
  Open("Ambulance", R"(, "moveSpeed": 100, "minX": -50, "maxX": 120)");
  Vec2 right = At("Canvas/Drive/Right");
  Down(right);
  StepSeconds(0.5f);
  EXPECT_NEAR(X(), 50, 100.f / 60 * 2);
  StepSeconds(2);
  Up(right);
  EXPECT_EQ(X(), 120);
}

TEST_F(Drive, TwoFingersHoldBothButtonsAndEachLiftIsItsOwnButtons) {
  Open("Background");
  Vec2 left = At("Canvas/Drive/Left"), right = At("Canvas/Drive/Right");
  Input::PushCanvas(PointerInput::Type::Down, left, 1);
  StepFrames(1);
  Input::PushCanvas(PointerInput::Type::Down, right, 2);
  StepFrames(1);
  EXPECT_TRUE(AmbulanceController::Instance->Left);
  EXPECT_TRUE(AmbulanceController::Instance->Right);
  EXPECT_EQ(Look("Canvas/Drive/Left"), "fuel/btn_reverse_pressed");
  EXPECT_EQ(Look("Canvas/Drive/Right"), "fuel/btn_forward_pressed");
  // Both held: left wins.
  float x = X();
  StepSeconds(0.25f);
  EXPECT_LT(X(), x);
  // The left finger lifts: the right one, still down, drives right.
  Input::PushCanvas(PointerInput::Type::Up, left, 1);
  StepFrames(1);
  EXPECT_FALSE(AmbulanceController::Instance->Left);
  EXPECT_TRUE(AmbulanceController::Instance->Right);
  x = X();
  StepSeconds(0.25f);
  EXPECT_GT(X(), x);
  // A third finger on the held button takes nothing over; the right finger's lift stops it.
  Input::PushCanvas(PointerInput::Type::Down, right, 3);
  Input::PushCanvas(PointerInput::Type::Up, right, 3);
  StepFrames(1);
  EXPECT_TRUE(AmbulanceController::Instance->Right);
  Input::PushCanvas(PointerInput::Type::Up, right, 2);
  StepFrames(1);
  EXPECT_FALSE(AmbulanceController::Instance->Right);
  x = X();
  StepSeconds(0.25f);
  EXPECT_EQ(X(), x);
  EXPECT_EQ(Clicks(), 4);
}

}  // namespace
