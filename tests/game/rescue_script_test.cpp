// The rescue script played through the finger on a small rescue scene built
// per level: the dialling, the driving and the pick-up, the stretcher, the
// level 3 hits and injury, and the hand-off to each level's clinic.
#include <algorithm>
#include <string>
#include <vector>

#include "draggable/GrageToolDrag.h"
#include "engine/audio.h"
#include "engine/components.h"
#include "rescue/AccidentLevelScript.h"
#include "rescue/AnimControllerScript.h"
#include "rescue/ObjectMovement.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "shell/SoundManager.h"
#include "support.h"

using namespace rr;
using game::AccidentLevelScript;

namespace {

std::string Img(const std::string& name, Vec2 pos, Vec2 size, const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "rect": {"pos": [)" + std::to_string(pos.x) + ", " + std::to_string(pos.y) +
         R"(], "size": [)" + std::to_string(size.x) + ", " + std::to_string(size.y) + R"(]}, "image": {"color": "#88AACC"})" +
         extra + "}";
}

std::string Tyre(int n, float x) {
  std::string id = std::to_string(n);
  return Img("Tire" + id, {x, -120}, {80, 80}, R"(, "tweens": [
      {"id": "TireForward)" + id + R"(", "prop": "rotation", "to": [0, 0, -360], "relative": true, "duration": 0.5, "ease": "Linear", "loops": -1},
      {"id": "TireBackWord)" + id + R"(", "prop": "rotation", "to": [0, 0, 360], "relative": true, "duration": 0.5, "ease": "Linear", "loops": -1}])");
}

// A rescue scene of level n with everything the script needs, in plain boxes.
std::string RescueScene(int n) {
  bool driven = n == 1 || n == 4 || n == 5;
  std::string L = std::to_string(n);
  std::string collision = R"("behaviours": [{"type": "AccidentLevel)" + L + R"(CollisionScript"}])";
  std::string dial;
  for (int i = 0; i < 4; ++i) {
    std::string b = std::to_string(i);
    dial += Img("D" + b, {-150.f + 100 * i, 250}, {80, 100}, R"(, "active": false)") + ",";
    dial += Img("B" + b, {-150.f + 100 * i, -100}, {90, 90},
                R"(, "button": {"enabled": )" + std::string(i == 0 ? "true" : "false") +
                    R"(, "onClick": [{"call": "AccidentLevel)" + L + R"(Script.DialNummberMethod", "arg": "Canvas/Phone2/B)" +
                    b + R"("}]})") +
            (i < 3 ? "," : "");
  }
  std::string part2 = R"({"name": "Part2", "rect": {"anchor": "stretch"}, "active": false, "children": [)";
  if (driven) {
    part2 += R"({"name": "LevelObj", "rect": {"anchor": "stretch"}, "children": [
        {"name": "Street", "rect": {"anchor": "stretch"}, "children": [)" +
             Img("CharacterFront", {1400, -250}, {200, 100},
                 R"(, "canvasGroup": {}, "trigger": {"size": [200, 100], "enabled": false},
                    "behaviours": [{"type": "GrageToolDrag", "enabled": false, "Position": "StartPosition", "ClampType": "NonClamp", "canvas": "Canvas"}])") +
             "," + Img("CharacterPickCollider", {1300, -150}, {60, 600}, R"(, "trigger": {"size": [60, 600]})") + "," +
             (n == 5 ? Img("GirlCharacter2", {1400, -250}, {200, 100}, R"(, "active": false)") + "," : "") +
             Img("Car", {300, -100}, {300, 150}) + "," + Img("Bike", {0, -100}, {200, 150}) + R"(]}]},)";
  }
  part2 += R"({"name": "Ambulance", "rect": {"pos": [-1500, -150], "size": [600, 300]}, "active": )" +
           std::string(driven ? "false" : "true") + R"(, "children": [)" + Tyre(1, -200) + "," + Tyre(2, 0) + "," +
           Tyre(3, 200) + "," + Img("Exhaust", {-320, -100}, {40, 40}) +
           (driven ? "," + Img("CharacterHitCollider", {320, 0}, {60, 200}, R"(, "trigger": {"size": [60, 200]}, )" + collision) : "") +
           R"(]},)" +
           Img("Stretcher", {184, -100}, {300, 60}, R"(, "children": [)" +
                   Img("StretcherCharacter", {0, 20}, {300, 100},
                       R"(, "image": {"color": "#FFFFFF00"}, "trigger": {"size": [300, 100]}, )" + collision) + "]") +
           (driven ? R"(, {"name": "Drive", "rect": {"anchor": "stretch"}, "behaviours": [
                {"type": "ObjectMovement", "MovementBg": "Canvas/Part2/LevelObj/Street", "moveSpeed": 400, "minX": -2000, "maxX": 0},
                {"type": "CarMovementScript", "Tire1": "Canvas/Part2/Ambulance/Tire1", "Tire2": "Canvas/Part2/Ambulance/Tire2",
                 "Tire3": "Canvas/Part2/Ambulance/Tire3", "LeftBtn": "Canvas/Part2/Drive/Controller/Left",
                 "RightBtn": "Canvas/Part2/Drive/Controller/Right", "PressLeft": "fuel/btn_reverse_pressed",
                 "UnPressLeft": "fuel/btn_reverse", "PressRight": "fuel/btn_forward_pressed", "UnPressRight": "fuel/btn_forward"}],
               "children": [{"name": "Controller", "rect": {"anchor": "stretch"}, "active": false, "children": [)" +
                        Img("Left", {-600, -350}, {150, 150}) + "," + Img("Right", {600, -350}, {150, 150}) + R"(]}]})"
                  : std::string()) +
           "]}";
  std::string part3 = R"({"name": "Part3", "rect": {"anchor": "stretch"}, "active": false})";
  // Level 5: the walking girl and the nail on her way.
  std::string part1 = n != 5 ? "" : Img("GirlCharacrterObj", {-600, -200}, {100, 200}, R"(, "trigger": {"size": [100, 200]}, )" + collision) +
      "," + Img("Kerb", {-300, -200}, {60, 60}, R"(, "trigger": {"size": [60, 60]})") +
      "," + Img("Nail", {0, -200}, {60, 60}, R"(, "tag": "NailTag", "trigger": {"size": [60, 60]})");
  std::string level3;
  if (n == 3) {
    level3 = "," + Img("FootBall", {-600, 0}, {80, 80}, R"(, "tweens": [{"id": "Spin", "prop": "rotation", "to": [0, 0, 360], "relative": true, "duration": 1, "loops": -1, "autoPlay": true}])") +
             "," + Img("FootBall2", {0, 0}, {80, 80}, R"(, "tweens": [{"id": "FootBallStop", "prop": "rotation", "to": [0, 0, 360], "relative": true, "duration": 1, "loops": -1}])") +
             "," + Img("Wound1", {0, 300}, {50, 50}, R"(, "image": {"color": "#FF000000"})") +
             "," + Img("Wound2", {60, 300}, {50, 50}, R"(, "image": {"color": "#FF000000"})") +
             "," + Img("Wound3", {120, 300}, {50, 50}, R"(, "image": {"color": "#FF000000"})") +
             R"(, {"name": "Stars", "particles": {"preset": "stars"}})";
  }
  std::string controller = R"({"name": "Controller", "behaviours": [{"type": "AccidentLevel)" + L + R"(Script",
      "Part1": "Canvas/Part1", "Part2": "Canvas/Part2", "FadeObj": "Canvas/Fade", "MobilePhone1": "Canvas/Phone1",
      "MobilePhone2": "Canvas/Phone2", "DialObj": ["Canvas/Phone2/D0", "Canvas/Phone2/D1", "Canvas/Phone2/D2", "Canvas/Phone2/D3"],
      "AllDialBtns": ["Canvas/Phone2/B0", "Canvas/Phone2/B1", "Canvas/Phone2/B2", "Canvas/Phone2/B3"],
      "ButtonColors": ["#FFD23F", "#7BD389"], "AmbulanceObj": "Canvas/Part2/Ambulance",
      "AmbulanceParticle": "Canvas/Part2/Ambulance/Exhaust", "AmbulanceStretcher": "Canvas/Part2/Stretcher",
      "NextBtn": "Canvas/NextBtn", "HandIndications": ["Canvas/Hand0", "Canvas/Hand1", "Canvas/Hand2"],
      "TaskParticle": "Canvas/Task", "LevelParticle": "Canvas/Level")";
  if (driven)
    controller += R"(, "_carMovementScript": "Canvas/Part2/Drive", "LevelObj": "Canvas/Part2/LevelObj",
      "Car": "Canvas/Part2/LevelObj/Street/Car", "ControllerOFAmbulanceObj": "Canvas/Part2/Drive/Controller",
      "AccidentCharacter": "Canvas/Part2/LevelObj/Street/CharacterFront", "particleSystem": "Canvas/Task",
      "particleSystemTransform": "Canvas/Task")";
  else
    controller += R"(, "Tire1": "Canvas/Part2/Ambulance/Tire1", "Tire2": "Canvas/Part2/Ambulance/Tire2", "AllBirdsObj": ["Canvas/Bird"])";
  if (n == 1) controller += R"(, "Bike": "Canvas/Part2/LevelObj/Street/Bike")";
  if (n == 3)
    controller += R"(, "FootBall": "Canvas/FootBall", "FootBall2": "Canvas/FootBall2", "WoundLayer1": "Canvas/Wound1",
      "WoundLayer2": "Canvas/Wound2", "WoundLayer3": "Canvas/Wound3", "Part3": "Canvas/Part3", "StarHitParticle": "Canvas/Stars")";
  if (n == 5) controller += R"(, "GirlCharacter2": "Canvas/Part2/LevelObj/Street/GirlCharacter2")";
  controller += "}]}";
  return R"({"name": "Level)" + L + R"(", "objects": [{"name": "Canvas", "canvas": {}, "children": [
      {"name": "Part1", "rect": {"anchor": "stretch"}, "children": [)" + part1 + R"(]}, )" + part2 + ", " + part3 + level3 + R"(,
      {"name": "Bird", "active": false, "rect": {"pos": [0, 400], "size": [50, 50]}},
      {"name": "Fade", "rect": {"anchor": "stretch"}, "image": {"color": "#000000", "alpha": 0, "raycast": false},
       "tweens": [{"id": "FadeIn", "prop": "alpha", "to": 1, "duration": 0.5}, {"id": "FadeOut", "prop": "alpha", "to": 0, "duration": 0.5}]},
      )" + Img("Phone1", {0, 0}, {200, 300}, R"(, "active": false, "button": {"onClick": [{"call": "AccidentLevel)" + L + R"(Script.MobilePhone1_Method"}]})") + R"(,
      {"name": "Phone2", "active": false, "rect": {"size": [600, 800]}, "children": [)" + dial + R"(]},
      )" + Img("Hand0", {0, 300}, {50, 50}, R"(, "active": false, "image": {"color": "#FFFFFF", "raycast": false})") + ", " +
         Img("Hand1", {0, 300}, {50, 50}, R"(, "active": false, "image": {"color": "#FFFFFF", "raycast": false})") + ", " +
         Img("Hand2", {0, 300}, {50, 50}, R"(, "active": false, "image": {"color": "#FFFFFF", "raycast": false})") + R"(,
      {"name": "NextBtn", "rect": {"anchor": "bottomright", "pos": [400, 180], "size": [150, 150]}, "image": {"color": "#00FF00"},
       "button": {"onClick": [{"call": "AccidentLevel)" + L + R"(Script.LevelFunction"}]}},
      {"name": "Task", "particles": {"preset": "stars"}}, {"name": "Level", "particles": {"preset": "confetti"}}]},
    {"prefab": "SoundManager"},
    {"name": "AnimControllerScript", "behaviours": [{"type": "AnimControllerScript"}]},
    )" + controller + "]}";
}

class RescueScript : public rrtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterGame();
    game::LoadingMenuScene::sceneName.clear();
  }
  void Open(int n) {
    level = n;
    std::string text = RescueScene(n);
    World::Get().sceneFactory = [text](const std::string& name) {
      if (name.rfind("Level", 0) == 0) return SceneLoader::LoadText(text, "rescue-test.json");
      return SceneLoader::LoadFile(name);
    };
    World::Get().LoadSceneNow("Level" + std::to_string(n));
    StepFrames(1);
    ASSERT_NE(C(), nullptr);
    Audio::events.clear();
  }
  AccidentLevelScript* C() { return AccidentLevelScript::Of(level); }
  bool Shows(const std::string& path) {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  bool Enabled(const std::string& path) { return Find(path)->Get<Button>()->enabled(); }
  Color Colour(const std::string& path) { return Find(path)->Get<Image>()->color; }
  static int Plays(const std::string& clip) {
    return int(std::count_if(Audio::events.begin(), Audio::events.end(),
                             [&](const AudioEvent& e) { return e.what == "play" && e.clip == clip; }));
  }
  // An animation event of the cut scene.
  static void Hook(const std::string& name) {
    ASSERT_NE(game::AnimControllerScript::Instance, nullptr);
    ASSERT_TRUE(game::AnimControllerScript::Instance->Invoke(name)) << name;
  }
  // The cut scene ends: the phone comes up.
  void EndCutScene() {
    static const char* kEnd[] = {"", "AccidentLevel1_FadeMethod", "AccidentLevel2_FadeMethod", "", "Level4CutScene_Method",
                                 "Level5CutScene_Method"};
    if (level == 3) {
      for (int i = 0; i < 4; ++i) Hook("FootBallHitGoalGeeperMethod");
      StepSeconds(2);
      Hook("AfterFootBallHitGoalGeeper_Method");
      StepSeconds(3);  // the ball bounces off while the hurt shows
    } else {
      Hook(kEnd[level]);
    }
    StepSeconds(7.5f);
    ASSERT_TRUE(Shows("Canvas/Phone1"));
  }
  void Dial() {
    Tap("Canvas/Phone1");
    for (int i = 0; i < 4; ++i) {
      Tap("Canvas/Phone2/B" + std::to_string(i));
      StepSeconds(0.2f);
    }
  }
  float StreetX() { return Find("Canvas/Part2/LevelObj/Street")->anchoredPosition().x; }
  int level = 0;
};

const Color kNext{1, 0xD2 / 255.f, 0x3F / 255.f, 1};
const Color kDone{0x7B / 255.f, 0xD3 / 255.f, 0x89 / 255.f, 1};

void ExpectColour(Color got, Color want, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, 0.01) << what;
  EXPECT_NEAR(got.g, want.g, 0.01) << what;
  EXPECT_NEAR(got.b, want.b, 0.01) << what;
}

TEST_F(RescueScript, DiallingGrowsTheDisplayPressByPressAndOnlyTheNextButtonCanBePressed) {
  Open(2);
  EndCutScene();
  Tap("Canvas/Phone1");
  EXPECT_FALSE(Shows("Canvas/Phone1"));
  EXPECT_TRUE(Shows("Canvas/Phone2"));
  EXPECT_TRUE(Shows("Canvas/Hand1"));
  EXPECT_EQ(Plays("Call911"), 1);
  ExpectColour(Colour("Canvas/Phone2/B0"), kNext, "first button before any press");
  // A button further on cannot be pressed yet.
  Tap("Canvas/Phone2/B2");
  EXPECT_EQ(C()->Count, 0);
  EXPECT_EQ(Plays("NumberDialSound"), 0);

  struct After {
    std::vector<bool> display;  // DialObj 0..3 shown
    bool pressedShows;
    int count;
  };
  const After kAfter[] = {
      {{true, false, false, false}, true, 1},
      {{false, true, false, true}, false, 2},  // the second press shows two digits and hides its button
      {{false, false, true, false}, true, 3},
      {{false, false, true, false}, true, 3},  // the fourth leaves the display and places the call
  };
  for (int i = 0; i < 4; ++i) {
    std::string b = "Canvas/Phone2/B" + std::to_string(i);
    Tap(b);
    const After& a = kAfter[i];
    for (int d = 0; d < 4; ++d)
      EXPECT_EQ(Shows("Canvas/Phone2/D" + std::to_string(d)), a.display[d]) << "press " << i + 1 << ", digit " << d;
    EXPECT_EQ(Shows(b), a.pressedShows) << "press " << i + 1;
    EXPECT_FALSE(Enabled(b)) << "press " << i + 1;
    EXPECT_EQ(C()->Count, a.count) << "press " << i + 1;
    EXPECT_FALSE(Shows("Canvas/Hand1"));
    if (i < 3) {
      ExpectColour(Colour(b), kDone, "pressed button " + std::to_string(i + 1));
      std::string next = "Canvas/Phone2/B" + std::to_string(i + 1);
      EXPECT_TRUE(Enabled(next)) << "after press " << i + 1;
      ExpectColour(Colour(next), kNext, "next button after press " + std::to_string(i + 1));
      EXPECT_EQ(Plays("Sound911Emergency"), 0);
    } else {
      ExpectColour(Colour(b), kNext, "the last button keeps its colour");
    }
  }
  EXPECT_EQ(Plays("NumberDialSound"), 4);
  EXPECT_EQ(Plays("Sound911Emergency"), 1);
}

TEST_F(RescueScript, ALevelWithoutFourDialButtonsStopsTheStepWithoutACrash) {
  Open(2);
  C()->AllDialBtns.resize(2);
  EndCutScene();
  Tap("Canvas/Phone1");
  Tap("Canvas/Phone2/B0");
  EXPECT_EQ(C()->Count, 0);
  EXPECT_TRUE(Logged("DialNummberMethod"));
}

class RescueDrive : public RescueScript {
 protected:
  // Up to the ambulance waiting for the child to drive.
  void ToTheDriving() {
    Open(1);
    EndCutScene();
    Dial();
    StepSeconds(14);
    ASSERT_TRUE(Shows("Canvas/Part2/Drive/Controller"));
    Audio::events.clear();
  }
  float Turn(int tyre) { return Find("Canvas/Part2/Ambulance/Tire" + std::to_string(tyre))->localEuler().z; }
  game::ObjectMovement& Drive() { return *game::ObjectMovement::Instance; }
};

TEST_F(RescueDrive, HoldingSlidesTheStreetWithinItsLimits) {
  ToTheDriving();
  // The pick-up area is out of the way here: only the limits stop the street.
  Find("Canvas/Part2/LevelObj/Street/CharacterPickCollider")->setAnchoredPosition({-5000, 3000});
  Vec2 left = At("Canvas/Part2/Drive/Controller/Left"), right = At("Canvas/Part2/Drive/Controller/Right");
  Down(right);
  StepSeconds(1);
  EXPECT_NEAR(StreetX(), 0, 0.01);  // already at its upper limit
  EXPECT_GT(Turn(1), 10);           // backward spin
  Up(right);
  Down(left);
  StepSeconds(0.5f);
  EXPECT_NEAR(StreetX(), -200, 400.f / 60 * 2);
  EXPECT_LT(Turn(2), -10);  // forward spin
  StepSeconds(6);
  EXPECT_EQ(StreetX(), -2000);
  Up(left);
  EXPECT_EQ(Find("Canvas/Part2/LevelObj/Street")->anchoredPosition().y, 0);
  for (int t = 1; t <= 3; ++t) EXPECT_EQ(Turn(t), 0) << t;
  EXPECT_EQ(Plays("OtherButton"), 4);
}

TEST_F(RescueDrive, WithBothButtonsHeldOnlyTheLeftDrivesAndReleasingRightKeepsItGoing) {
  ToTheDriving();
  Find("Canvas/Part2/LevelObj/Street/CharacterPickCollider")->setAnchoredPosition({-5000, 3000});
  Drive().maxX = 3000;
  Vec2 left = At("Canvas/Part2/Drive/Controller/Left");
  Down(left);
  // A second finger on the right button (the engine gives one finger, so
  // the right button's operation is called as its binding would).
  ASSERT_TRUE(Drive().Invoke("OnPointerDown_MoveRight"));
  float x = StreetX();
  StepSeconds(0.1f);
  float turned = Turn(1);
  StepSeconds(0.1f);
  EXPECT_GT(Turn(1), turned + 30);  // the tyres show the last press: backward
  StepSeconds(0.3f);
  EXPECT_LT(StreetX(), x - 150);  // still to the left
  ASSERT_TRUE(Drive().Invoke("OnPointerUp_MoveRight"));
  EXPECT_TRUE(Drive().Left);
  EXPECT_FALSE(Drive().Right);
  x = StreetX();
  StepSeconds(0.5f);
  EXPECT_LT(StreetX(), x - 150);  // the left is still held
  EXPECT_EQ(Turn(1), 0);          // while the tyres rest
  Up(left);
}

TEST_F(RescueDrive, ThePickUpStopsTheDrivingWhileTheButtonIsStillHeld) {
  ToTheDriving();
  Vec2 left = At("Canvas/Part2/Drive/Controller/Left");
  Down(left);
  // The person's pick-up area reaches the ambulance's front.
  StepUntil([&] { return !Shows("Canvas/Part2/Drive/Controller"); }, 10);
  ASSERT_FALSE(Shows("Canvas/Part2/Drive/Controller"));
  EXPECT_FALSE(Drive().Left);
  EXPECT_FALSE(Drive().Right);
  EXPECT_EQ(Plays("EvenComplete1"), 1);
  float x = StreetX();
  StepSeconds(0.5f);
  EXPECT_EQ(StreetX(), x);  // the finger is still down, the street stands
  Audio::events.clear();
  Up(left);
  EXPECT_EQ(Plays("OtherButton"), 1);  // the late release still clicks and rests the tyres
  for (int t = 1; t <= 3; ++t) EXPECT_EQ(Turn(t), 0) << t;
  // The stretcher comes out and the person can be carried.
  StepSeconds(1.2f);
  EXPECT_TRUE(Shows("Canvas/Hand2"));
  EXPECT_TRUE(Find("Canvas/Part2/LevelObj/Street/CharacterFront")->Get<game::GrageToolDrag>()->enabled());
  // A contact between the two areas cannot start a second pick-up.
  EXPECT_EQ(Find("Canvas/Part2/LevelObj/Street/CharacterPickCollider")->Get<BoxTrigger>(), nullptr);
}

// The whole rescue, played through the finger, for every level: it ends
// with the next button handing over to the level's clinic.
class RescueHandOff : public RescueScript, public ::testing::WithParamInterface<int> {};

TEST_P(RescueHandOff, TheNextButtonTakesTheChildToTheLevelsClinic) {
  static const char* kClinic[] = {"", "8.Level1ClinicsScene", "10.Level2ClinicsScene", "12.Level3ClinicsScene",
                                  "14.Level4ClinicsScene", "16.Level5ClinicsScene"};
  int n = GetParam();
  Open(n);
  EndCutScene();
  Dial();
  if (C()->data.driven) {
    for (int i = 0; i < 30 && !Shows("Canvas/Part2/Drive/Controller"); ++i) StepSeconds(0.5f);
    Vec2 left = At("Canvas/Part2/Drive/Controller/Left");
    Down(left);
    StepUntil([&] { return !Shows("Canvas/Part2/Drive/Controller"); }, 10);
    Up(left);
    StepSeconds(1.2f);
    const std::string person = "Canvas/Part2/LevelObj/Street/CharacterFront";
    // A wrong drop: the person springs back.
    Vec2 from = At(person);
    Drag(person, from + Vec2{0, 150});
    StepSeconds(0.3f);
    EXPECT_NEAR(At(person).x, from.x, 1);
    EXPECT_NEAR(At(person).y, from.y, 1);
    Drag(person, At("Canvas/Part2/Stretcher"), 10, false);
    StepFrames(3);
    EXPECT_FALSE(Shows(person));
    Up(At("Canvas/Part2/Stretcher"));
    EXPECT_EQ(Find("Canvas/Part2/Stretcher/StretcherCharacter")->Get<Image>()->color.a, 1);
  }
  for (int i = 0; i < 40 && Find("Canvas/NextBtn")->anchoredPosition().x > -199; ++i) StepSeconds(0.5f);
  ASSERT_NEAR(Find("Canvas/NextBtn")->anchoredPosition().x, -200, 0.5);
  EXPECT_GT(Find("Canvas/Part2/Ambulance")->localPosition().x, 3999);
  Tap("Canvas/NextBtn");
  StepSeconds(0.6f);
  EXPECT_EQ(World::Get().activeSceneName(), "LoadingMenu");
  EXPECT_EQ(game::LoadingMenuScene::sceneName, kClinic[n]);
}

INSTANTIATE_TEST_SUITE_P(Levels, RescueHandOff, ::testing::Values(1, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

TEST_F(RescueScript, Level3CountsFourHitsAndTheInjuryRunsOnceOnlyAfterTheBallHasGone) {
  Open(3);
  auto* c = game::AccidentLevel3Script::Instance;
  ASSERT_NE(c, nullptr);
  Vec3 ball = Find("Canvas/FootBall")->localPosition();
  for (int hit = 1; hit <= 3; ++hit) {
    Hook("FootBallHitGoalGeeperMethod");
    // Too early: the injury waits until the ball has gone after the fourth hit.
    Hook("AfterFootBallHitGoalGeeper_Method");
    StepSeconds(1.2f);
    EXPECT_EQ(Find("Canvas/Wound1")->Get<Image>()->color.a, 0);
    EXPECT_EQ(c->CountKeeper, hit);
    EXPECT_NEAR(Find("Canvas/FootBall")->localPosition().x, ball.x, 0.01) << "hit " << hit;
    EXPECT_EQ(Plays("handHitFryPan"), 0);
  }
  Hook("FootBallHitGoalGeeperMethod");
  StepSeconds(1.05f);
  EXPECT_NEAR(Find("Canvas/FootBall")->localPosition().x, 20, 0.5);
  EXPECT_NEAR(Find("Canvas/FootBall")->localPosition().y, 230, 0.5);
  EXPECT_EQ(Plays("handHitFryPan"), 1);
  EXPECT_TRUE(Find("Canvas/Stars")->Get<ParticleSystem>()->isPlaying());
  StepSeconds(0.6f);
  EXPECT_EQ(c->CountKeeper, 0);
  EXPECT_FALSE(Shows("Canvas/Part1"));
  EXPECT_TRUE(Shows("Canvas/Part2"));
  // The injury: the ball bounces, the wound layers show, the boy cries.
  Hook("AfterFootBallHitGoalGeeper_Method");
  EXPECT_EQ(c->CountKeeper, 1);
  StepSeconds(3.2f);
  for (const char* w : {"Canvas/Wound1", "Canvas/Wound2", "Canvas/Wound3"})
    EXPECT_NEAR(Find(w)->Get<Image>()->color.a, 1, 0.01) << w;
  EXPECT_NEAR(Find("Canvas/FootBall2")->localPosition().x, 777, 0.5);
  auto cries = std::count_if(Audio::events.begin(), Audio::events.end(),
                             [](const AudioEvent& e) { return e.what == "loop" && e.clip == "BoyCrySound"; });
  EXPECT_EQ(cries, 1);
  // Once only: a second call changes nothing.
  Hook("AfterFootBallHitGoalGeeper_Method");
  StepSeconds(2);
  EXPECT_NEAR(Find("Canvas/FootBall2")->localPosition().x, 777, 0.5);
  EXPECT_EQ(c->CountKeeper, 1);
  // Delay1 brings up the phone 7 s after the last wound layer has shown (4 s, fade, 1 s).
  StepSeconds(4.7f);
  EXPECT_FALSE(Shows("Canvas/Phone1"));
  StepSeconds(0.4f);
  EXPECT_TRUE(Shows("Canvas/Phone1"));
}

TEST_F(RescueScript, Level5TheGirlFallsWhenSheStepsOnTheNailOnlyOnce) {
  Open(5);
  ASSERT_NE(game::SoundManager::instance, nullptr);
  GameObject* girl = Find("Canvas/Part1/GirlCharacrterObj");
  // Something else on her way: her own rule decides, nothing happens.
  girl->setAnchoredPosition({-300, -200});
  StepFrames(3);
  EXPECT_TRUE(Shows("Canvas/Part1/GirlCharacrterObj"));
  EXPECT_EQ(Plays("GirlSlipSound"), 0);
  girl->setAnchoredPosition({0, -200});
  StepFrames(3);
  EXPECT_FALSE(Shows("Canvas/Part1/GirlCharacrterObj"));
  EXPECT_TRUE(Find("Canvas/Part2/LevelObj/Street/GirlCharacter2")->activeSelf());  // the girl after the fall
  EXPECT_EQ(Plays("GirlSlipSound"), 1);
  // Her walking sound stops.
  EXPECT_TRUE(std::any_of(Audio::events.begin(), Audio::events.end(), [](const AudioEvent& e) { return e.what == "stop"; }));
  EXPECT_TRUE(Find("Canvas/Task")->Get<ParticleSystem>()->isPlaying());
  EXPECT_EQ(girl->Get<BoxTrigger>(), nullptr);
  EXPECT_EQ(Find("Canvas/Part1/Nail")->Get<BoxTrigger>(), nullptr);
}

}  // namespace
