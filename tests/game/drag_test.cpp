// The draggable tool, played through the finger: limits, the two ways home,
// the front canvas, the tutorial hands, the workshop tools' effects, the
// sound loops and the idle pulse.
#include <cmath>

#include "engine/components.h"
#include "engine/tween.h"
#include "shell/GameSetup.h"
#include "shell/SoundManager.h"
#include "support.h"
#include "draggable/GrageToolDrag.h"
#include "draggable/GrageToolEffects.h"
#include "draggable/HandIndication.h"
#include "workshop/TruckToolsDragScript.h"

using namespace rr;

namespace {

// A scene with one draggable box "Canvas/Tool" at `pos` inside a holder at
// (100, 50), the tool's settings spliced in, and a sound service.
std::string ToolScene(const std::string& settings, const std::string& toolName = "Tool",
                      const std::string& sceneName = "DragTest", const std::string& type = "GrageToolDrag",
                      const std::string& extraObjects = "") {
  // The settings land inside the tool's behaviour, and the comma before them is written only when
  // there are some, as an empty string would leave a stray one. The extra objects follow the
  // holder as further children of the canvas, so that text has to begin with its own comma. The
  // background takes no raycasts and so never catches the finger.
  return R"({ "name": ")" + sceneName + R"(", "objects": [
    { "name": "Canvas", "canvas": {}, "children": [
      { "name": "BG", "rect": {"anchor": "stretch", "size": [0, 0]}, "image": {"color": "#A8DADC", "raycast": false} },
      { "name": "Indicator", "active": false, "rect": {"pos": [0, 300], "size": [120, 120]}, "image": {"color": "#FFD166"} },
      { "name": "Holder", "rect": {"pos": [100, 50], "size": [10, 10]}, "children": [
        { "name": ")" + toolName + R"(", "rect": {"pos": [0, 0], "size": [200, 200]}, "image": {"color": "#E63946"},
          "canvasGroup": {},
          "behaviours": [ {"type": ")" + type + R"(", "canvas": "Canvas")" + (settings.empty() ? "" : ", ") + settings + R"(} ] }
      ]})" + extraObjects + R"(
    ]},
    { "name": "Sound", "behaviours": [ {"type": "SoundManager", "effectSource": "Sound/Effect", "loopSource": "Sound/Loop",
        "OtherloopSource1": "Sound/Loop1", "OtherloopSource2": "Sound/Loop2",
        "ItemPickSound": "ItemPickSound", "BlowerSound": "BlowerSound", "Soap": "Soap"} ],
      "children": [ {"name": "Effect", "audio": {}}, {"name": "Loop", "audio": {}},
                    {"name": "Loop1", "audio": {}}, {"name": "Loop2", "audio": {}} ] }
  ]})";
}

class DragTest : public rrtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterGame();
    // The fixture scenes name clips that the sound synth may not have made yet.
    Assets::checkFiles = false;
  }
  // The flag is static and outlives the test, so it is put back here for the tests that run
  // afterwards.
  void TearDown() override {
    Assets::checkFiles = true;
    EngineTest::TearDown();
  }
  // This finds only a tool with the default name. Tests that rename it, such as those for
  // SoapCleaner and Blour, use the full path instead.
  GameObject* Tool() { return Find("Canvas/Holder/Tool"); }
  Vec3 World3() { return Tool()->worldPosition(); }
  // A canvas counts only while it overrides the sorting. The tests can therefore ask this straight
  // after a release, and ask for the component itself to be gone a frame later.
  bool HasFrontCanvas(GameObject* o) {
    auto* c = o->Get<Canvas>();
    return c && c->overrideSorting;
  }
  game::SoundManager* Sound() { return game::SoundManager::instance; }
};

void ExpectNear(Vec3 a, Vec3 b, float eps = 0.01f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// ------------------------------------------------------------ limits

struct ClampCase {
  const char* name;
  const char* type;  // "Position" or "LocalPosition"
  Vec2 to;           // where the finger goes (world)
  Vec3 expectWorld;  // where the tool ends (world)
};

TEST_F(DragTest, ClampKeepsTheToolInsideItsBoxInWorldOrLocalSpace) {
  // Box x in [-200, 300], y in [-100, 150], z 7. The holder sits at (100, 50),
  // so in local space the same numbers reach 100 further right and 50 higher.
  const ClampCase cases[] = {
      {"inside, world", "Position", {150, 20}, {150, 20, 7}},
      {"past right, world", "Position", {700, 20}, {300, 20, 7}},
      {"past left and top, world", "Position", {-800, 400}, {-200, 150, 7}},
      {"past bottom, world", "Position", {0, -500}, {0, -100, 7}},
      {"inside, local", "LocalPosition", {150, 20}, {150, 20, 7}},
      {"past right, local", "LocalPosition", {700, 20}, {400, 20, 7}},
      {"past left and top, local", "LocalPosition", {-800, 400}, {-100, 200, 7}},
      {"past bottom, local", "LocalPosition", {0, -500}, {0, -50, 7}},
  };
  // Each case loads its own scene, so the tool starts from (100, 50) every time. Take the finger
  // at (-800, 400) in local space: less the holder's place that is (-900, 350), the box cuts it to
  // (-200, 150), and adding the holder back gives (-100, 200) in the world.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadText(ToolScene(std::string(R"("X1": -200, "X2": 300, "Y1": -100, "Y2": 150, "Z": 7, "Type": ")") + c.type +
                       "\""));
    Drag("Canvas/Holder/Tool", c.to);
    ExpectNear(World3(), c.expectWorld);
  }
}

TEST_F(DragTest, ClampSetsZOnEveryStepAndHoldsAtTheLimit) {
  // The tool starts at x 100, already outside this narrow box, so even the first small move has to
  // pull it back to 2. Read in local space the same limit would leave it at 102, so this also
  // shows that the limits are world ones when no type is given.
  LoadText(ToolScene(R"("X1": -2, "X2": 2, "Y1": -500, "Y2": 500, "Z": 3)"));
  Vec2 from = At("Canvas/Holder/Tool");
  Down(from);
  MoveTo({from.x + 40, from.y});
  EXPECT_FLOAT_EQ(World3().x, 2);
  EXPECT_FLOAT_EQ(World3().z, 3);
  MoveTo({from.x + 400, from.y + 30});
  EXPECT_FLOAT_EQ(World3().x, 2);
  EXPECT_NEAR(World3().y, from.y + 30, 0.01f);
  EXPECT_FLOAT_EQ(World3().z, 3);
  Up({from.x + 400, from.y + 30});
}

TEST_F(DragTest, NonClampFollowsTheFingerAnywhere) {
  LoadText(ToolScene(R"("ClampType": "NonClamp")"));
  Drag("Canvas/Holder/Tool", {-850, -450});
  ExpectNear(World3(), {-850, -450, 0});
}

TEST_F(DragTest, FollowsTheFingerOnAWiderScreen) {
  // A 20:9 phone: more pixels per canvas unit and a wider canvas.
  Screen::Resize(2400, 1080);
  // The screen is resized before the scene loads, so the canvas is laid out for the wide size from
  // the start. The target x of -1000 lies beyond the 960 that a 1920 wide screen reaches, so it
  // can only be met on the wider canvas.
  LoadText(ToolScene(R"("ClampType": "NonClamp")"));
  Drag("Canvas/Holder/Tool", {-1000, 300});
  ExpectNear(World3(), {-1000, 300, 0});
  // The screen size is shared by all tests, so the usual one is put back.
  Screen::Resize(1920, 1080);
}

TEST_F(DragTest, PivotGrabPutsThePivotUnderTheFinger) {
  LoadText(ToolScene(R"("ClampType": "NonClamp", "GrabArea": "Pivot")"));
  Down({160, 20});  // 60 right of and 30 below the tool's centre
  // The tool must jump by (60, -30) on the press itself, before the finger has moved at all.
  ExpectNear(World3(), {160, 20, 0});
  MoveTo({300, 120});
  ExpectNear(World3(), {300, 120, 0});
  Up({300, 120});
  ExpectNear(World3(), {300, 120, 0});
}

// ------------------------------------------------------------ release

struct ReturnCase {
  const char* name;
  const char* settings;
};

TEST_F(DragTest, StartPositionReturnsToWhereTheFingerWentDown) {
  const ReturnCase cases[] = {
      {"fast, world", R"("ClampType": "NonClamp", "Position": "StartPosition", "MovetoStart": "Fast")"},
      {"fast, local", R"("ClampType": "NonClamp", "Position": "StartPosition", "MovetoStart": "Fast", "Type": "LocalPosition")"},
      {"smooth, world", R"("ClampType": "NonClamp", "Position": "StartPosition")"},
      {"smooth, local", R"("ClampType": "NonClamp", "Position": "StartPosition", "Type": "LocalPosition")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadText(ToolScene(c.settings));
    // Smooth is the way home when the settings name none, so a case counts as smooth unless its
    // text contains Fast. A new case has to keep to that spelling.
    bool smooth = std::string(c.settings).find("Fast") == std::string::npos;
    Drag("Canvas/Holder/Tool", {-500, -300});
    if (smooth) {
      // Let go: on its way home, not there yet.
      EXPECT_GT(Distance(World3(), {100, 50, 0}), 50.f);
      StepSeconds(0.15f);
    }
    ExpectNear(World3(), {100, 50, 0});
    // Local zero and world (100, 50) are the same place here because the holder stands still, so
    // both kinds of return must satisfy both checks.
    ExpectNear(Tool()->localPosition(), {0, 0, 0});
  }
}

TEST_F(DragTest, LocalReturnFollowsAHolderThatMovedMeanwhile) {
  LoadText(ToolScene(R"("ClampType": "NonClamp", "Position": "StartPosition", "MovetoStart": "Fast", "Type": "LocalPosition")"));
  Vec2 from = At("Canvas/Holder/Tool");
  Down(from);
  MoveTo({-400, 0});
  // The holder moves while the tool is in the air. A return to the remembered local place (0, 0)
  // ends at the holder's new spot, whereas a remembered world place would end at (100, 50).
  Find("Canvas/Holder")->setLocalPosition({-300, -100, 0});
  Up({-400, 0});
  ExpectNear(World3(), {-300, -100, 0});
}

TEST_F(DragTest, CurrentPositionStaysWhereReleased) {
  LoadText(ToolScene(R"("ClampType": "NonClamp")"));
  Drag("Canvas/Holder/Tool", {-420, 260});
  // The wait would show up a late flight home, which a check right after the release could miss.
  StepSeconds(1);
  ExpectNear(World3(), {-420, 260, 0});
}

// ------------------------------------------------------------ held

TEST_F(DragTest, HeldToolIsInFrontAndLetsTouchesThroughWhileCarried) {
  LoadText(ToolScene(R"("ClampType": "NonClamp", "Indicate": "Yes", "IndicatorImg": "Canvas/Indicator")"));
  auto* group = Tool()->Get<CanvasGroup>();
  Vec2 from = At("Canvas/Holder/Tool");
  Down(from);
  ASSERT_TRUE(HasFrontCanvas(Tool()));
  EXPECT_EQ(Tool()->Get<Canvas>()->sortingOrder, 100);
  EXPECT_EQ(Tool()->Get<Canvas>()->sortingLayer, "UICanvas");
  EXPECT_TRUE(Find("Canvas/Indicator")->activeSelf());
  // The press alone leaves the group blocking raycasts; the first move switches that off, so that
  // what lies under the carried tool can receive the touch. The release must switch it on again,
  // or the finger could not pick the tool up a second time.
  EXPECT_TRUE(group->blocksRaycasts);
  MoveTo({from.x + 100, from.y});
  EXPECT_FALSE(group->blocksRaycasts);
  Up({from.x + 100, from.y});
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_FALSE(HasFrontCanvas(Tool()));
  EXPECT_FALSE(Find("Canvas/Indicator")->activeSelf());
  // The removed canvas is really gone, and a second pick-up brings a fresh one.
  StepFrames(1);
  EXPECT_EQ(Tool()->Get<Canvas>(), nullptr);
  Drag("Canvas/Holder/Tool", {0, 0}, 5, false);
  EXPECT_TRUE(HasFrontCanvas(Tool()));
  Up({0, 0});
}

TEST_F(DragTest, SwitchedOffWhileHeldKeepsPositionAndDropsTheFrontCanvas) {
  LoadText(ToolScene(R"("ClampType": "NonClamp", "Position": "StartPosition", "MovetoStart": "Fast")"));
  auto* drag = Tool()->Get<game::GrageToolDrag>();
  Drag("Canvas/Holder/Tool", {-300, 200}, 10, false);
  ASSERT_TRUE(HasFrontCanvas(Tool()));
  // Switching off has to clean up at once, since no release will be handled later. The settings
  // ask for a fast return, so a tool that still listened would follow the finger to (400, -200) or
  // land at (100, 50) instead of staying put.
  drag->setEnabled(false);
  EXPECT_FALSE(HasFrontCanvas(Tool()));
  MoveTo({400, -200});
  Up({400, -200});
  StepSeconds(0.5f);
  ExpectNear(World3(), {-300, 200, 0});
}

TEST_F(DragTest, RemovedWhileHeldKeepsPositionAndDropsTheFrontCanvas) {
  LoadText(ToolScene(R"("ClampType": "NonClamp", "Position": "StartPosition")"));
  Drag("Canvas/Holder/Tool", {-300, 200}, 10, false);
  // The component goes away in the middle of a drag, and the frame step lets the removal happen
  // before the finger lifts. That later release must neither reach the removed component nor start
  // the smooth flight home.
  World::Get().Destroy(Tool()->Get<game::GrageToolDrag>());
  StepFrames(1);
  EXPECT_EQ(Tool()->Get<Canvas>(), nullptr);
  Up({-300, 200});
  StepSeconds(0.5f);
  ExpectNear(World3(), {-300, 200, 0});
}

TEST_F(DragTest, AToolWithoutCanvasGroupSaysSoAndStaysPut) {
  std::string scene = ToolScene(R"("ClampType": "NonClamp")");
  // The text searched for must match the one in ToolScene exactly. If the spacing there changes,
  // find returns npos and replace throws an out_of_range exception.
  scene.replace(scene.find(R"("canvasGroup": {},)"), std::string(R"("canvasGroup": {},)").size(), "");
  LoadText(scene);
  EXPECT_TRUE(Logged("has no canvasGroup"));
  // Without the group the whole drag is refused, so the tool is still at its first place after a
  // full press, move and release.
  Drag("Canvas/Holder/Tool", {-300, 200});
  ExpectNear(World3(), {100, 50, 0});
}

// ------------------------------------------------------------ hands

// A scene controller with tutorial hands, standing in for the rescue
// scene's controller of level 5.
class HandsController : public Behaviour, public game::HandIndicationController {
 public:
  // One class plays every controller by reporting whatever type name it is given, which lets a
  // test pair any controller with any scene. The pointer is kept without copying the text, so it
  // must outlive the object; the tests pass string literals.
  explicit HandsController(const char* type) : type_(type) {}
  const char* typeName() const override { return type_; }
  void Hand_IndicationMethod() override {
    for (GameObject* h : HandIndications)
      if (h) h->SetActive(false);
  }
  // These are plain pointers to objects that the scene owns. They are filled in after the scene
  // has loaded and are only good for that scene.
  std::vector<GameObject*> HandIndications;

 private:
  const char* type_;
};

TEST_F(DragTest, PressingHidesTheHandsOfTheSceneController) {
  struct Case {
    const char* scene;
    const char* controller;
    bool hidden;
  } cases[] = {
      {"Level5", "AccidentLevel5Script", true},
      {"12.Level3ClinicsScene", "AccidentLevel3ClinicScript", true},
      {"6.PetrolPumpScene", "PetrolPumpCode", true},
      {"Level5", "AccidentLevel4Script", false},  // another level's controller is not asked
      {"ToolPlayground", "AccidentLevel5Script", false},  // not a scene with hands
  };
  // The leading comma is needed because ToolScene puts this text directly behind the holder.
  const std::string hand = R"(, { "name": "Hand", "rect": {"pos": [-600, 0], "size": [180, 220]}, "image": {"color": "#FFFFFF"} })";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " / " + c.controller);
    LoadText(ToolScene("", "Tool", c.scene, "GrageToolDrag", hand));
    auto obj = std::make_unique<GameObject>("Controller");
    auto* ctl = obj->Add<HandsController>(c.controller);
    // The world takes ownership of the object here, while the raw pointer to the controller stays
    // usable for setting its hands. That has to happen before the press, which is the moment the
    // hands are hidden.
    World::Get().Instantiate(std::move(obj));
    ctl->HandIndications = {Find("Canvas/Hand")};
    Down(At("Canvas/Holder/Tool"));
    // The check comes before the release, so it is the press alone that hides the hand. The last
    // two cases change either the controller or the scene, which shows that both must fit
    // together.
    EXPECT_EQ(!Find("Canvas/Hand")->activeSelf(), c.hidden);
    Up(At("Canvas/Holder/Tool"));
  }
}

TEST_F(DragTest, WorkshopPartHidesHandsOnlyInTheWorkshop) {
  const std::string hand = R"(, { "name": "Hand", "rect": {"pos": [-600, 0], "size": [180, 220]}, "image": {"color": "#FFFFFF"} })";
  for (const char* scene : {"5.AmbulanceWorkingScene", "Level5"}) {
    SCOPED_TRACE(scene);
    LoadText(ToolScene("", "Tool", scene, "TruckToolsDragScript", hand));
    // Both controllers are present in both scenes and share one hand. In Level5 the hand must stay
    // although AccidentLevel5Script is there, the pair for which a GrageToolDrag does hide it.
    for (const char* type : {"GrageScript", "AccidentLevel5Script"}) {
      auto obj = std::make_unique<GameObject>(type);
      auto* ctl = obj->Add<HandsController>(type);
      World::Get().Instantiate(std::move(obj));
      ctl->HandIndications = {Find("Canvas/Hand")};
    }
    Tap("Canvas/Holder/Tool");
    EXPECT_EQ(Find("Canvas/Hand")->activeSelf(), std::string(scene) != "5.AmbulanceWorkingScene");
  }
}

// ------------------------------------------------------------ workshop tools

// The workshop's pieces that the tools set going.
class FakeWorkshop : public game::GrageToolEffects {
 public:
  GameObject* ring = nullptr;
  GameObject* soapArea = nullptr;
  ParticleSystem* mist = nullptr;
  GameObject* GetBlourRound() override { return ring; }
  GameObject* GetLiquidGunBack() override { return nullptr; }
  GameObject* GetWaterGunBack() override { return nullptr; }
  GameObject* GetSoapGunHandle() override { return nullptr; }
  ParticleSystem* GetSaprayParticle() override { return mist; }
  GameObject* GetSoapCleanerColliderObj() override { return soapArea; }
};

// The soap trigger starts disabled, so a test can tell that the tool enabled it. The ring's tween
// makes one even turn a second without end, so only the tool can bring it to rest.
const char* kWorkshopPieces = R"(,
  { "name": "SoapArea", "rect": {"pos": [0, -300], "size": [300, 300]}, "trigger": {"size": [300, 300], "enabled": false} },
  { "name": "Ring", "rect": {"pos": [300, 300], "size": [140, 140]}, "image": {"color": "#FFFFFF", "raycast": false},
    "tweens": [ {"id": "BlourRing", "prop": "rotation", "to": [0, 0, 360], "duration": 1, "loops": -1, "ease": "Linear"} ] })";

TEST_F(DragTest, SoapCleanerScrubsOnlyWhileHeldAndOnlyAsAWorkshopTool) {
  struct Case {
    const char* level;
    bool scrubs;
  } cases[] = {{"Grage", true}, {"NoNeed", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    LoadText(ToolScene(std::string(R"("ClampType": "NonClamp", "Level": ")") + c.level + "\"", "SoapCleaner", "DragTest",
                       "GrageToolDrag", kWorkshopPieces));
    FakeWorkshop shop;
    shop.soapArea = Find("Canvas/SoapArea");
    // The fake lives on the stack of this loop pass, so the static pointer to it is cleared at the
    // end of the pass, before the object is gone.
    game::GrageToolEffects::current = &shop;
    auto* area = shop.soapArea->Get<BoxTrigger>();
    EXPECT_FALSE(area->enabled());
    Down(At("Canvas/Holder/SoapCleaner"));
    // The press alone must start the scrubbing, before any move. With NoNeed the same tool under
    // the same name must leave both the trigger and the loop untouched.
    EXPECT_EQ(area->enabled(), c.scrubs);
    EXPECT_EQ(Sound()->loopSource->isPlaying(), c.scrubs);
    MoveTo({0, -300});
    EXPECT_EQ(area->enabled(), c.scrubs);
    if (c.scrubs) {
      EXPECT_EQ(Sound()->loopSource->clip.id, "Soap");
    }
    Up({0, -300});
    EXPECT_FALSE(area->enabled());
    EXPECT_FALSE(Sound()->loopSource->isPlaying());
    game::GrageToolEffects::current = nullptr;
  }
}

TEST_F(DragTest, BlowerRingTurnsWhileHeldAndStopsOnRelease) {
  LoadText(ToolScene(R"("ClampType": "NonClamp", "Level": "Grage")", "Blour", "DragTest", "GrageToolDrag",
                     kWorkshopPieces));
  FakeWorkshop shop;
  shop.ring = Find("Canvas/Ring");
  game::GrageToolEffects::current = &shop;
  Vec2 from = At("Canvas/Holder/Blour");
  Down(from);
  StepSeconds(0.25f);
  float turned = shop.ring->localEuler().z;
  // At one turn a second, 0.25 s makes about 90 degrees. The low bound of 10 only asks whether the
  // ring turns, not how exactly it starts.
  EXPECT_GT(turned, 10.f);
  EXPECT_EQ(Sound()->loopSource->clip.id, "BlowerSound");
  Up(from);
  // The angle is taken straight after the release and compared again 0.25 s later, time enough for
  // a ring still running to move on by a quarter turn.
  float atRelease = shop.ring->localEuler().z;
  StepSeconds(0.25f);
  EXPECT_FLOAT_EQ(shop.ring->localEuler().z, atRelease);
  game::GrageToolEffects::current = nullptr;
}

TEST_F(DragTest, ReleaseStopsAllThreeLoopChannels) {
  LoadText(ToolScene(R"("ClampType": "NonClamp")"));
  // The loops are started by hand before the press, so their end cannot come from an effect of the
  // tool's own. The check between press and release shows that picking the tool up does not
  // silence them.
  Sound()->PlayLoop({"BlowerSound"});
  Sound()->PlayOtherLoop1({"Soap"});
  Sound()->PlayOtherLoop2({"BlowerSound"});
  Down(At("Canvas/Holder/Tool"));
  EXPECT_TRUE(Sound()->loopSource->isPlaying());
  Up(At("Canvas/Holder/Tool"));
  EXPECT_FALSE(Sound()->loopSource->isPlaying());
  EXPECT_FALSE(Sound()->OtherloopSource1->isPlaying());
  EXPECT_FALSE(Sound()->OtherloopSource2->isPlaying());
}

TEST_F(DragTest, WorkshopPartLeavesTheLoopsAlone) {
  LoadText(ToolScene(R"("ClampType": "NonClamp")", "Tool", "DragTest", "TruckToolsDragScript"));
  Sound()->PlayLoop({"BlowerSound"});
  // A tap is a full press and release, so this covers both moments at which the part could have
  // stopped the loop.
  Tap("Canvas/Holder/Tool");
  EXPECT_TRUE(Sound()->loopSource->isPlaying());
}

TEST_F(DragTest, HeldParticlePlaysOnlyWhileHeld) {
  const std::string sparkle = R"(, { "name": "Sparkle", "rect": {"pos": [0, 0]}, "particles": {"preset": "sparkles", "loop": true} })";
  // The particles are set to loop, so they would not end by themselves and only the release can
  // account for the stop.
  LoadText(ToolScene(R"("ClampType": "NonClamp", "_ObjectParticle": "Yes", "_ParticlePlay": "Canvas/Sparkle")", "Tool",
                     "DragTest", "GrageToolDrag", sparkle));
  auto* ps = Find("Canvas/Sparkle")->Get<ParticleSystem>();
  EXPECT_FALSE(ps->isPlaying());
  Down(At("Canvas/Holder/Tool"));
  EXPECT_TRUE(ps->isPlaying());
  Up(At("Canvas/Holder/Tool"));
  EXPECT_FALSE(ps->isPlaying());
}

// ------------------------------------------------------------ idle pulse

float ScaleAfter(float seconds) {
  // Every call moves the game's time on before it reads the scale, so calling it in a loop samples
  // the pulse frame by frame. Only x is read.
  StepSeconds(seconds);
  return World::Get().Find("Canvas/Holder/Tool")->localScale().x;
}

TEST_F(DragTest, IdlePulseAfterReleaseRunsBetweenTheReleaseScaleAndItsTarget) {
  struct Case {
    const char* type;
    float target;
  } cases[] = {{"GrageToolDrag", 0.9f}, {"TruckToolsDragScript", 1.1f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    LoadText(ToolScene(R"("ClampType": "NonClamp", "Animbool": true)", "Tool", "DragTest", c.type));
    // The scene-start pulse grows the tool towards 1.3; catch it half way.
    float beforePress = ScaleAfter(2.9f);
    EXPECT_GT(beforePress, 1.2f);
    Vec2 at = At("Canvas/Holder/Tool");
    Down(at);
    // The tool is held for a whole second and must still have nearly the scale it had before the
    // press; a pulse left running would have carried on during that time.
    float held = ScaleAfter(1.0f);
    EXPECT_FLOAT_EQ(held, Tool()->localScale().x);  // pressing froze it
    EXPECT_NEAR(held, beforePress, 0.05f);
    Up(at);
    EXPECT_NEAR(ScaleAfter(1.9f), held, 1e-4f);  // quiet for 2 s
    // Then swings to the target and back to the release scale, for ever.
    float lo = 10, hi = -10;
    // These 240 frames cover 4 s, enough to see the swing reach its far end. The first sample
    // falls just before the 2 s of quiet are over.
    for (int i = 0; i < 240; ++i) {
      float s = ScaleAfter(1.f / 60.f);
      lo = std::min(lo, s);
      hi = std::max(hi, s);
    }
    // The scale at release lies above both targets, so the target is the low end and the release
    // scale the high end. Released at 1.25, a GrageToolDrag swings between 0.9 and 1.25 and a
    // TruckToolsDragScript between 1.1 and 1.25. Taking the minimum and maximum with the held
    // scale keeps the check right whichever side the target is on.
    EXPECT_NEAR(std::min(lo, held), std::min(c.target, held), 0.02f);
    EXPECT_NEAR(std::max(hi, held), std::max(c.target, held), 0.02f);
    EXPECT_LT(lo, hi - 0.05f);
  }
}

TEST_F(DragTest, SecondPulseSettingGrowsToOnePointOne) {
  LoadText(ToolScene(R"("ClampType": "NonClamp", "scale": 1)"));
  // This pulse also waits first: at 1.9 s the scale is still 1. The 120 frames after that cover 2
  // s more, in which the peak must come.
  EXPECT_NEAR(ScaleAfter(1.9f), 1.f, 1e-4f);
  float hi = 0;
  for (int i = 0; i < 120; ++i) hi = std::max(hi, ScaleAfter(1.f / 60.f));
  EXPECT_NEAR(hi, 1.1f, 0.01f);
}

// ------------------------------------------------------------ workshop part

TEST_F(DragTest, WorkshopPartStandsUprightWhileHeldAndTurnsBackOnRelease) {
  LoadText(ToolScene(R"("ClampType": "NonClamp", "Indicate": "Yes", "IndicationObj": "Canvas/Marker")", "Tool",
                     "DragTest", "TruckToolsDragScript",
                     R"(, { "name": "Marker", "active": false, "rect": {"pos": [-500, 0], "size": [150, 150]},
                            "image": {"color": "#FFFFFF"}, "trigger": {"size": [150, 150], "enabled": false},
                            "animation": {"length": 1, "tracks": [{"prop": "scale", "keys": [[0, 1, 1], [0.5, 1.2, 1.2], [1, 1, 1]]}]} })"));
  // The tilt is set after loading and the holder is not turned, so local and world angles agree.
  // That is why 30 can be expected back in world space.
  Tool()->setLocalEuler({0, 0, 30});
  Vec2 from = At("Canvas/Holder/Tool");
  Down(from);
  EXPECT_NEAR(Tool()->worldEuler().z, 0, 1e-3f);
  GameObject* marker = Find("Canvas/Marker");
  EXPECT_TRUE(marker->activeSelf());
  // The marker's scene text has the trigger disabled, so showing the object is not enough: the
  // press must enable the trigger too. After the release the object, its trigger and its animation
  // must all be off again, each checked by itself.
  EXPECT_TRUE(marker->Get<BoxTrigger>()->enabled());
  EXPECT_TRUE(marker->Get<OnOffAnimation>()->enabled());
  ASSERT_TRUE(HasFrontCanvas(Tool()));
  // The workshop part uses its own layer and order, not the 100 on UICanvas that a GrageToolDrag
  // gets.
  EXPECT_EQ(Tool()->Get<Canvas>()->sortingOrder, 20);
  EXPECT_EQ(Tool()->Get<Canvas>()->sortingLayer, "Drag");
  MoveTo({-500, 0});
  Up({-500, 0});
  EXPECT_NEAR(Tool()->worldEuler().z, 30, 1e-3f);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_FALSE(marker->Get<BoxTrigger>()->enabled());
  EXPECT_FALSE(marker->Get<OnOffAnimation>()->enabled());
  EXPECT_FALSE(HasFrontCanvas(Tool()));
}

}  // namespace
