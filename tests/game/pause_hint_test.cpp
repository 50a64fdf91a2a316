// The pause hint, played through the finger: it waits for a pause, points at
// the first thing that is ready, carries along a drag, goes on the next touch,
// skips what is covered, switched off, off the screen or has no free place,
// and gives way to the scene's own hands.
#include "draggable/GrageToolDrag.h"
#include "draggable/PauseHint.h"
#include "engine/components.h"
#include "shell/GameSetup.h"
#include "support.h"

using namespace rr;

namespace {

// A phone to tap (it hides itself), a toy to drag to its box, and a popup
// that may cover the toy. The hint comes from the shared prefab.
const char* kScene = R"({ "name": "HintTest", "objects": [
  { "name": "Canvas", "canvas": {}, "children": [
    { "name": "BG", "rect": {"anchor": "stretch", "size": [0, 0]}, "image": {"color": "#A8DADC", "raycast": false} },
    { "name": "Phone", "rect": {"pos": [-500, 0], "size": [200, 200]}, "image": {"color": "#E63946"},
      "button": {"onClick": [ {"call": "HintTestHider.Hide"} ]},
      "behaviours": [ {"type": "HintTarget", "order": 1} ] },
    { "name": "Box", "rect": {"pos": [600, -200], "size": [240, 240]}, "image": {"color": "#FFD166", "raycast": false} },
    { "name": "Toy", "rect": {"pos": [0, 0], "size": [200, 200]}, "image": {"color": "#4CAF50"}, "canvasGroup": {},
      "behaviours": [ {"type": "GrageToolDrag", "canvas": "Canvas", "Position": "StartPosition"},
                      {"type": "HintTarget", "order": 2, "to": ["Canvas/Box"]} ] },
    { "name": "Pad", "active": false, "rect": {"pos": [-500, -300], "size": [300, 200]}, "button": {"onClick": []},
      "children": [ { "name": "PadKey", "rect": {"size": [120, 120]}, "image": {"color": "#457B9D"},
                      "behaviours": [ {"type": "HintTarget", "order": 3} ] } ] },
    { "name": "SceneHand", "active": false, "rect": {"size": [100, 100]}, "image": {"color": "#FFFFFF", "raycast": false} },
    { "name": "Popup", "active": false, "rect": {"anchor": "stretch", "size": [0, 0]}, "image": {"color": "#00000080"} },
    { "prefab": "HintHand", "behaviours": [ {"type": "PauseHint", "Hand": "Hand", "SceneHands": ["/Canvas/SceneHand"]} ] }
  ]},
  { "name": "Hider", "behaviours": [ {"type": "HintTestHider"} ] }
]})";

// Hides the phone when it is tapped (the step is done).
class HintTestHider : public Behaviour {
 public:
  void Describe(Fields& f) override {
    f.op("Hide", [] { World::Get().Find("Canvas/Phone")->SetActive(false); });
  }
};

class PauseHintTest : public rrtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterGame();
    Registry::Add<HintTestHider>("HintTestHider");
    Assets::checkFiles = false;
    LoadText(kScene);
  }
  void TearDown() override {
    Assets::checkFiles = true;
    EngineTest::TearDown();
  }
  GameObject* Hand() { return Find("Canvas/HintHand/Hand"); }
  std::string Pointing() {
    auto* h = game::PauseHint::Instance;
    return h && h->showing() ? h->target()->gameObject()->name() : "";
  }
  float DistanceTo(const std::string& path) {
    Vec2 a = Hand()->worldPosition().xy(), b = At(path);
    return (a - b).length();
  }
};

TEST_F(PauseHintTest, ComesAfterAPauseAndGoesOnTheNextTouch) {
  StepSeconds(3.5f);
  EXPECT_FALSE(Hand()->activeInHierarchy()) << "no hand while the child may still be thinking";
  StepSeconds(1.0f);
  ASSERT_TRUE(Hand()->activeInHierarchy());
  EXPECT_EQ(Pointing(), "Phone");
  EXPECT_LT(DistanceTo("Canvas/Phone"), 30.f);
  EXPECT_TRUE(Logged("hint Phone"));

  // A touch anywhere (here on the background) sends the hand away...
  Down({0, 400});
  Up({0, 400});
  EXPECT_FALSE(Hand()->activeInHierarchy());
  // ...and it comes back after the next pause.
  StepSeconds(3.0f);
  EXPECT_FALSE(Hand()->activeInHierarchy());
  StepSeconds(1.5f);
  EXPECT_EQ(Pointing(), "Phone");
}

TEST_F(PauseHintTest, PointsAtTheNextStepOnceOneIsDoneAndCarriesADrag) {
  Tap("Canvas/Phone");
  StepSeconds(4.5f);
  ASSERT_EQ(Pointing(), "Toy");
  // The hand presses on the toy, then carries it the toy's way to the box.
  float start = DistanceTo("Canvas/Box");
  StepSeconds(1.2f);
  EXPECT_LT(DistanceTo("Canvas/Box"), start * 0.7f);
  StepSeconds(0.5f);
  EXPECT_LT(DistanceTo("Canvas/Box"), 40.f);
}

TEST_F(PauseHintTest, SkipsWhatIsCoveredSwitchedOffOrHasNowhereToGo) {
  struct Case {
    const char* name;
    void (*setup)(PauseHintTest&);
    const char* expect;  // "" = no hand at all
  };
  const Case cases[] = {
      {"popup over everything", [](PauseHintTest&) { World::Get().Find("Canvas/Popup")->SetActive(true); }, ""},
      {"phone's button off", [](PauseHintTest&) { World::Get().Find("Canvas/Phone")->Get<Button>()->interactable = false; },
       "Toy"},
      {"toy's drag switched off, phone done",
       [](PauseHintTest&) {
         World::Get().Find("Canvas/Phone")->SetActive(false);
         World::Get().Find("Canvas/Toy")->Get<game::GrageToolDrag>()->setEnabled(false);
       },
       ""},
      {"box gone, phone done",
       [](PauseHintTest&) {
         World::Get().Find("Canvas/Phone")->SetActive(false);
         World::Get().Find("Canvas/Box")->SetActive(false);
       },
       ""},
      {"a key whose button is its parent's, phone and toy done",
       [](PauseHintTest&) {
         World::Get().Find("Canvas/Phone")->SetActive(false);
         World::Get().Find("Canvas/Toy")->SetActive(false);
         World::Get().Find("Canvas/Pad")->SetActive(true);
       },
       "PadKey"},
      {"that parent's button off",
       [](PauseHintTest&) {
         World::Get().Find("Canvas/Phone")->SetActive(false);
         World::Get().Find("Canvas/Toy")->SetActive(false);
         World::Get().Find("Canvas/Pad")->SetActive(true);
         World::Get().Find("Canvas/Pad")->Get<Button>()->interactable = false;
       },
       ""},
      {"the scene's own hand shows", [](PauseHintTest&) { World::Get().Find("Canvas/SceneHand")->SetActive(true); }, ""},
      {"phone still beyond the screen's edge",
       [](PauseHintTest&) { World::Get().Find("Canvas/Phone")->setAnchoredPosition({-1500, 0}); }, "Toy"},
      {"box takes toys only while its area is there, and it has none",
       [](PauseHintTest&) {
         World::Get().Find("Canvas/Phone")->SetActive(false);
         World::Get().Find("Canvas/Toy")->Get<game::HintTarget>()->toFree = true;
       },
       ""},
      {"box with its area switched on takes toys",
       [](PauseHintTest&) {
         World::Get().Find("Canvas/Phone")->SetActive(false);
         World::Get().Find("Canvas/Toy")->Get<game::HintTarget>()->toFree = true;
         World::Get().Find("Canvas/Box")->Add<BoxTrigger>();
       },
       "Toy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadText(kScene);
    c.setup(*this);
    StepSeconds(5.0f);
    EXPECT_EQ(Pointing(), c.expect);
    EXPECT_EQ(Hand()->activeInHierarchy(), *c.expect != 0);
  }
}

TEST_F(PauseHintTest, LeavesWhenTheStepIsDoneWithoutATouch) {
  StepSeconds(4.5f);
  ASSERT_EQ(Pointing(), "Phone");
  // A routine finishes the step by itself: the hand moves on to the toy.
  Find("Canvas/Phone")->SetActive(false);
  StepSeconds(0.6f);
  EXPECT_NE(Pointing(), "Phone");
  StepSeconds(1.5f);
  EXPECT_EQ(Pointing(), "Toy");
}

}  // namespace
