// The small scene behaviours: the spinning beacon, the stretching and the
// swing-limited hinged segments, the follow-the-finger toy, and the two-key
// dictionary.
#include <cmath>
#include <string>

#include "engine/components.h"
#include "shell/GameManager.h"
#include "shell/GameSetup.h"
#include "shell/MultiKeyDictionary.h"
#include "shell/SegmentDistanceScale.h"
#include "shell/SmallBehaviours.h"
#include "support.h"

using namespace rr;

namespace {

class SmallTest : public rrtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterGame();
    game::RegisterSmallBehaviours();
  }
};

// A hook (a static body at the origin) and a segment hinged to it, with the
// segment's settings spliced in.
std::string HingeScene(const std::string& segment) {
  return R"({ "name": "SmallTest", "objects": [
    { "name": "Canvas", "canvas": {}, "children": [
      { "name": "Hook", "rect": {"pos": [0, 0], "size": [40, 40]}, "image": {"color": "#9E9E9E"}, "body": {"kind": "static"} },
      { "name": "Seg", )" + segment + R"( }
    ]} ]})";
}

// ------------------------------------------------------------ Rotate

TEST_F(SmallTest, RotateTurnsAboutTheUprightAxisOnGameTime) {
  LoadText(R"({ "name": "SmallTest", "objects": [ { "name": "Canvas", "canvas": {}, "children": [
      { "name": "Siren", "rect": {"size": [160, 160]}, "rotation": [10, 20, 30], "image": {"color": "#E63946"},
        "behaviours": [ {"type": "Rotate"} ] } ]} ]})");
  GameObject* siren = Find("Canvas/Siren");
  StepFrames(1);  // started: the first turn is one frame's worth
  EXPECT_NEAR(siren->worldEuler().y, 20 + 100.f / 60.f, 0.01f);
  StepSeconds(1);
  EXPECT_NEAR(siren->worldEuler().y, 20 + 100.f * 61.f / 60.f, 0.01f);
  EXPECT_NEAR(siren->worldEuler().x, 10, 1e-3f);
  EXPECT_NEAR(siren->worldEuler().z, 30, 1e-3f);
  // Slowed game time turns it slower; paused game time holds it.
  Time::timeScale = 0.5f;
  float before = siren->worldEuler().y;
  StepSeconds(1);
  EXPECT_NEAR(siren->worldEuler().y, before + 50, 0.01f);
  Time::timeScale = 0;
  before = siren->worldEuler().y;
  StepSeconds(1);
  EXPECT_FLOAT_EQ(siren->worldEuler().y, before);
  Time::timeScale = 1;
}

// ------------------------------------------------------------ SegmentDistanceScale

TEST_F(SmallTest, SegmentScaleFollowsTheDistanceToItsConnectedBody) {
  struct Case {
    float d;
    Vec3 scale;
  } cases[] = {
      {0, {0, 0, 0}},   {0.05f, {0, 0, 0}}, {0.1f, {0, 0, 0}},   {0.2f, {2, 1, 1}},
      {0.3f, {3, 1, 1}}, {0.31f, {3, 1, 1}}, {48, {3, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.d);
    LoadText(HingeScene(R"("rect": {"pos": [)" + std::to_string(c.d) +
                        R"(, 0], "size": [10, 60]}, "image": {"color": "#BDBDBD"},
        "body": {"kind": "kinematic"}, "hinge": {"connected": "Canvas/Hook"},
        "behaviours": [ {"type": "SegmentDistanceScale"} ])"));
    StepFrames(2);
    Vec3 s = Find("Canvas/Seg")->localScale();
    EXPECT_NEAR(s.x, c.scale.x, 1e-4f);
    EXPECT_NEAR(s.y, c.scale.y, 1e-4f);
    EXPECT_NEAR(s.z, c.scale.z, 1e-4f);
  }
}

TEST_F(SmallTest, SegmentWithoutAHingeIsLeftAlone) {
  LoadText(HingeScene(R"("rect": {"pos": [5, 0], "size": [10, 60]}, "scale": [1, 1, 1], "image": {"color": "#BDBDBD"},
        "behaviours": [ {"type": "SegmentDistanceScale"}, {"type": "LimitRotation"} ])"));
  StepSeconds(0.5f);
  EXPECT_EQ(Find("Canvas/Seg")->localScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(Find("Canvas/Seg")->worldPosition(), (Vec3{5, 0, 0}));
}

// ------------------------------------------------------------ LimitRotation

TEST_F(SmallTest, LimitRotationHoldsTheSwingBetween160And200) {
  struct Case {
    float z, expect;
  } cases[] = {{250, 200}, {100, 160}, {0, 160}, {359, 200}, {180, 180}, {199, 199}, {161, 161}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    LoadText(HingeScene(R"("rect": {"pos": [0, 0], "size": [30, 60], "pivot": [0.5, 0.1]}, "rotation": )" +
                        std::to_string(c.z) + R"(, "image": {"color": "#BDBDBD"},
        "body": {"kind": "kinematic"}, "hinge": {"connected": "Canvas/Hook"},
        "behaviours": [ {"type": "LimitRotation"} ])"));
    StepFrames(3);  // at least one physics step
    EXPECT_NEAR(Find("Canvas/Seg")->worldEuler().z, c.expect, 1e-3f);
  }
}

TEST_F(SmallTest, LimitRotationPutsTheSegmentBackOnItsHook) {
  LoadText(HingeScene(R"("rect": {"pos": [40, -30], "size": [30, 60]}, "rotation": 180, "image": {"color": "#BDBDBD"},
        "body": {"kind": "kinematic"}, "hinge": {"connected": "Canvas/Hook"},
        "behaviours": [ {"type": "LimitRotation"} ])"));
  StepFrames(3);
  EXPECT_LT(Distance(Find("Canvas/Seg")->worldPosition(), Find("Canvas/Hook")->worldPosition()), 1e-3f);
}

TEST_F(SmallTest, ARealHingedSegmentSwingsOnlyWithinItsLimits) {
  // A link hanging from the hook by a true hinge with a weight hung from its
  // far end, started well past its limit: it swings under the weight but
  // never further than the limits let it (a physics step may overshoot by a
  // hair before the next correction), and it stays on its hook.
  LoadText(HingeScene(R"("rect": {"pos": [0, 0], "size": [30, 60], "pivot": [0.5, 0.1]}, "rotation": 240,
        "image": {"color": "#BDBDBD"}, "body": {"kind": "dynamic", "mass": 5}, "hinge": {"connected": "Canvas/Hook"},
        "behaviours": [ {"type": "LimitRotation"} ] },
      { "name": "Weight", "rect": {"pos": [41.57, -24], "size": [40, 40]}, "image": {"color": "#E63946"},
        "body": {"kind": "dynamic", "mass": 0.2}, "hinge": {"connected": "Canvas/Seg"})"));
  GameObject* seg = Find("Canvas/Seg");
  float lo = 360, hi = 0;
  StepFrames(3);
  for (int i = 0; i < 180; ++i) {
    StepFrames(1);
    lo = std::min(lo, seg->worldEuler().z);
    hi = std::max(hi, seg->worldEuler().z);
    ASSERT_LT(Distance(seg->worldPosition(), {0, 0, 0}), 1.f) << "frame " << i;
  }
  EXPECT_GE(lo, 157.f);
  EXPECT_LE(hi, 203.f);
  EXPECT_LT(lo, 190.f);  // the weight did swing it back from the 200 it was held at
}

// ------------------------------------------------------------ DragAndDrop

TEST_F(SmallTest, DragAndDropFollowsTheFingerOnlyWhenSetTo) {
  for (bool dragging : {false, true}) {
    SCOPED_TRACE(dragging);
    LoadText(std::string(R"({ "name": "SmallTest", "objects": [ { "name": "Canvas", "canvas": {}, "children": [
        { "name": "Teddy", "rect": {"pos": [-300, 0], "size": [180, 200]}, "image": {"color": "#8D6E63"},
          "behaviours": [ {"type": "DragAndDrop", "isDragging": )") +
             (dragging ? "true" : "false") + R"(} ] } ]} ]})");
    GameObject* teddy = Find("Canvas/Teddy");
    teddy->setLocalPosition({-300, 0, 5});
    Vec3 start = teddy->worldPosition();
    // A press far from the teddy, a wander, a release.
    Down({400, 200});
    MoveTo({250, -150});
    StepFrames(2);
    if (dragging) {
      EXPECT_EQ(teddy->worldPosition(), (Vec3{250, -150, 0}));
    } else {
      EXPECT_EQ(teddy->worldPosition(), start);
    }
    Up({250, -150});
    // With the finger up it stays where it was left.
    MoveTo({0, 0});
    StepFrames(2);
    EXPECT_EQ(teddy->worldPosition(), dragging ? (Vec3{250, -150, 0}) : start);
  }
}

TEST_F(SmallTest, DragAndDropReleaseSettlesTheChildrenBackOnTheObject) {
  LoadText(R"({ "name": "SmallTest", "objects": [ { "name": "Canvas", "canvas": {}, "children": [
      { "name": "Teddy", "rect": {"pos": [-300, 0], "size": [180, 200]}, "image": {"color": "#8D6E63"},
        "behaviours": [ {"type": "DragAndDrop", "isDragging": true} ],
        "children": [ {"name": "Bow", "rect": {"pos": [0, 40], "size": [60, 30]}, "image": {"color": "#E63946"}},
                      {"name": "Heart", "rect": {"pos": [50, -20], "size": [40, 40]}, "image": {"color": "#E63946"}} ] }
    ]} ]})");
  StepFrames(1);
  GameObject* bow = Find("Canvas/Teddy/Bow");
  Vec3 heartLocal = Find("Canvas/Teddy/Heart")->localPosition();
  Vec2 at = At("Canvas/Teddy");
  Down(at);
  MoveTo({200, 100});
  bow->setLocalPosition({-70, 90, 0});  // knocked askew while carried
  Up({200, 100});
  EXPECT_EQ(Find("Canvas/Teddy")->worldPosition(), (Vec3{200, 100, 0}));
  // The children travelled with the teddy and sit where they sat at the start.
  EXPECT_EQ(bow->localPosition(), (Vec3{0, 40, 0}));
  EXPECT_EQ(Find("Canvas/Teddy/Heart")->localPosition(), heartLocal);
  EXPECT_NEAR(bow->worldPosition().x, 200, 1e-3f);
  EXPECT_NEAR(bow->worldPosition().y, 140, 1e-3f);
}

// ------------------------------------------------------------ BalloonRide

TEST_F(SmallTest, BalloonRidesUpAndDownTheTimesItIsToldAndSaysSo) {
  LoadText(R"({ "name": "SmallTest", "objects": [ { "name": "Canvas", "canvas": {}, "children": [
      { "name": "Balloon", "rect": {"pos": [-100, 20]}, "image": {"color": "#E63946"},
        "behaviours": [ {"type": "BalloonRide", "height": 200, "rides": 1} ] } ]} ]})");
  GameObject* b = Find("Canvas/Balloon");
  StepSeconds(1.8f);  // half a second's wait, then 1.2 s up
  EXPECT_NEAR(b->localPosition().y, 220, 0.5f);
  EXPECT_TRUE(Logged("balloon at the top"));
  StepSeconds(1.6f);  // 0.4 s at the top, 1.2 s down
  EXPECT_NEAR(b->localPosition().y, 20, 0.5f);
  EXPECT_TRUE(Logged("balloon landed"));
  StepSeconds(1);
  EXPECT_TRUE(Logged("balloon rides done"));
  EXPECT_FALSE(Logged("balloon ride 2"));
  EXPECT_NEAR(b->localPosition().x, -100, 1e-3f);
}

// ------------------------------------------------------------ In the game's own scenes

// The turning hospital sign on the menu, the garage's hanging sign in the
// workshop and the teddy that follows the finger while the game loads.
TEST_F(SmallTest, TheDecorationsWorkInTheGamesScenes) {
  {
    World::Get().LoadSceneNow("2.MainMenuScene");
    StepFrames(1);
    GameObject* sign = Find("Canvas/HospitalSign");
    ASSERT_NE(sign, nullptr);
    float before = sign->worldEuler().y;
    StepSeconds(0.5f);
    EXPECT_NEAR(std::fmod(sign->worldEuler().y - before + 360.f, 360.f), 50, 0.5f);
  }
  {
    auto& gm = game::GameManager::Instance();
    gm.Reset();
    gm.SelectedLevel = 1;
    gm.MakingWork = true;
    World::Get().LoadSceneNow("5.AmbulanceWorkingScene");
    StepSeconds(3);
    GameObject* link = Find("Canvas/BG1/LinkL");
    GameObject* right = Find("Canvas/BG1/LinkR");
    GameObject* sign = Find("Canvas/BG1/GarageSign");
    ASSERT_TRUE(link && right && sign);
    // The sign hangs from the ceiling: the chain within its swing, on its hook,
    // the stretched link at full width, the board below the hooks.
    float z = link->worldEuler().z;
    EXPECT_GE(z, 160 - 0.5f);
    EXPECT_LE(z, 200 + 0.5f);
    EXPECT_NEAR(link->worldPosition().x, Find("Canvas/BG1/HookL")->worldPosition().x, 1);
    EXPECT_NEAR(link->worldPosition().y, Find("Canvas/BG1/HookL")->worldPosition().y, 1);
    EXPECT_FLOAT_EQ(right->localScale().x, 3);
    EXPECT_LT(sign->worldPosition().y, link->worldPosition().y);
    gm.Reset();
  }
  {
    World::Get().LoadSceneNow("LoadingMenu");
    StepFrames(1);
    GameObject* teddy = Find("Canvas/Teddy");
    ASSERT_NE(teddy, nullptr);
    Down({300, -300});
    MoveTo({350, -250});
    StepFrames(1);
    EXPECT_EQ(teddy->worldPosition(), (Vec3{350, -250, 0}));
    Up({350, -250});
  }
}

// ------------------------------------------------------------ MultiKeyDictionary

TEST(MultiKeyDictionaryTest, ReadingAFirstKeyAddsAnEmptyInnerDictionary) {
  game::MultiKeyDictionary<std::string, int, float> d;
  EXPECT_FALSE(d.ContainsKey("a", 1));
  EXPECT_EQ(d.size(), 0u);  // asking does not add
  EXPECT_TRUE(d["a"].empty());
  EXPECT_EQ(d.size(), 1u);
  EXPECT_TRUE(d.ContainsKey("a"));
  d["a"][1] = 2.5f;
  d["b"][7] = 1;
  struct Case {
    const char* k1;
    int k2;
    bool has;
  } cases[] = {{"a", 1, true}, {"a", 7, false}, {"b", 7, true}, {"c", 1, false}};
  for (const auto& c : cases) EXPECT_EQ(d.ContainsKey(c.k1, c.k2), c.has) << c.k1 << " " << c.k2;
  EXPECT_FLOAT_EQ(d["a"][1], 2.5f);
}

}  // namespace
