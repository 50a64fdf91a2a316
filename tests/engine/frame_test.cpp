// The frame's bookkeeping: removals that wait for the end of the step, and
// routines with their clocks and their owners.
#include "probes.h"
#include "support.h"

#include "engine/tween.h"

using namespace rr;
using enginetest::HookProbe;
using enginetest::Note;

namespace {

class FrameTest : public rrtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    enginetest::RegisterProbes();
    LoadText(R"({"name": "T", "objects": [
      {"name": "Canvas", "canvas": {}, "children": [
        {"name": "Box", "rect": {"pos": [100, 50], "size": [200, 200]}, "image": {"color": "#FF0000"},
         "children": [{"name": "Kid", "image": {}}],
         "behaviours": [{"type": "EngineHookProbe"}]},
        {"name": "Watcher", "behaviours": [{"type": "EngineHookProbe"}]} ]} ]})");
    box = Find("Canvas/Box");
    watcher = Find("Canvas/Watcher")->Get<HookProbe>();
    actor = box->Get<HookProbe>();
  }
  GameObject* box = nullptr;
  HookProbe* watcher = nullptr;
  HookProbe* actor = nullptr;
};

// ------------------------------------------------------------ deferred removal
TEST_F(FrameTest, ARemovedObjectCanStillBeReadUntilTheEndOfTheStep) {
  // The watcher updates after the box's behaviour in the same pass.
  GameObject* kid = Find("Canvas/Box/Kid");
  bool removed = false;
  actor->onUpdate = [&](HookProbe&) {
    if (!removed) World::Get().Destroy(box);
    removed = true;
  };
  std::string seen;
  watcher->onUpdate = [&](HookProbe&) {
    if (!removed || !seen.empty()) return;
    // The same frame: the objects are all there to read.
    seen = box->name() + " " + kid->name() + " " + std::to_string(int(box->anchoredPosition().x)) + " " +
           std::to_string(box->children().size()) + " " + (box->Get<Image>() ? "image" : "none");
    if (enginetest::Count("Box.OnDestroy") > 0) seen += " destroyed-too-early";
  };
  StepFrames(1);
  EXPECT_EQ(seen, "Box Kid 100 1 image");
  // After the step it is gone, and its behaviour said goodbye once.
  EXPECT_EQ(Find("Canvas/Box"), nullptr);
  EXPECT_EQ(Find("Canvas")->children().size(), 1u);
  EXPECT_EQ(enginetest::Count("Box.OnDestroy"), 1);
  StepFrames(2);
  EXPECT_EQ(enginetest::Count("Box.OnDestroy"), 1);
}

TEST_F(FrameTest, ARemovedComponentCanStillBeReadUntilTheEndOfTheStep) {
  Image* img = box->Get<Image>();
  size_t before = box->components().size();
  std::string seen;
  actor->onUpdate = [&](HookProbe& self) {
    if (!seen.empty()) return;
    World::Get().Destroy(img);
    World::Get().Destroy(&self);  // a behaviour removing itself
    // Still a readable component of its object this step.
    seen = std::string(img->typeName()) + " " + (img->gameObject() == box ? "on-box" : "lost") + " " +
           std::to_string(box->components().size() == before) + " " + std::to_string(img->color.r == 1.f);
    if (enginetest::Count("Box.OnDestroy") > 0) seen += " destroyed-too-early";
  };
  StepFrames(1);
  EXPECT_EQ(seen, "Image on-box 1 1");
  EXPECT_EQ(box->Get<Image>(), nullptr);
  EXPECT_EQ(box->Get<HookProbe>(), nullptr);
  EXPECT_EQ(box->components().size(), before - 2);
  EXPECT_EQ(enginetest::Count("Box.OnDestroy"), 1);
  StepFrames(1);
  EXPECT_EQ(enginetest::Count("Box.OnDestroy"), 1);
}

TEST_F(FrameTest, ARemovalInAPhysicsStepTakesEffectBeforeTheNextStep) {
  int fixedAfter = 0;
  bool removed = false;
  actor->onFixed = [&](HookProbe&) {
    if (removed) ++fixedAfter;  // must never run again
    removed = true;
    World::Get().Destroy(box);
  };
  // A long frame runs several physics steps.
  World::Get().Frame(0.1f);
  EXPECT_TRUE(removed);
  EXPECT_EQ(fixedAfter, 0);
  EXPECT_EQ(Find("Canvas/Box"), nullptr);
}

TEST_F(FrameTest, TweensOfARemovedObjectStop) {
  bool done = false;
  MoveLocal(box, {500, 0, 0}, 0.5f).OnComplete([&] { done = true; });
  GameObject* kid = Find("Canvas/Box/Kid");
  FadeTo(kid->Get<Image>(), 0, 0.5f);
  StepFrames(5);
  World::Get().Destroy(box);
  StepFrames(60);  // would write into freed objects
  EXPECT_FALSE(done);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// ------------------------------------------------------------ routines
class RoutineProbe : public Behaviour {
 public:
  Routine Tick(std::string tag, float s, bool real, int times) {
    for (int i = 0; i < times; ++i) {
      if (real) co_await WaitRealtime(s);
      else co_await Wait(s);
      Note(tag + " " + std::to_string(i + 1));
    }
    Note(tag + " done");
  }
  Routine StopsItself() {
    co_await Wait(0.1f);
    Note("stopper woke");
    StopAllRoutines();
    co_await Wait(0.1f);
    Note("stopper ran on");
  }
};

class RoutineTest : public rrtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    enginetest::RegisterProbes();
    Registry::Add<RoutineProbe>("EngineRoutineProbe");
    World::Get().sceneFactory = [](const std::string& name) {
      return SceneLoader::LoadText(R"({"name": ")" + name + R"(", "objects": [
        {"name": "A", "behaviours": [{"type": "EngineRoutineProbe"}]},
        {"name": "B", "behaviours": [{"type": "EngineRoutineProbe"}]} ]})",
                                   name + ".json");
    };
    World::Get().LoadSceneNow("One");
    a = Find("A")->Get<RoutineProbe>();
    b = Find("B")->Get<RoutineProbe>();
  }
  RoutineProbe* a = nullptr;
  RoutineProbe* b = nullptr;
};

TEST_F(RoutineTest, GameWaitsFollowTheTimeScaleAndRealWaitsDoNot) {
  struct Case {
    const char* label;
    float timeScale;
    bool real;
    int frames;  // for a 0.5 s wait, ± one frame
  };
  for (const Case& c : std::vector<Case>{
           {"game time", 1.f, false, 30}, {"game time at half speed", 0.5f, false, 60},
           {"real time at half speed", 0.5f, true, 30}, {"real time while the game holds", 0.f, true, 30}}) {
    SCOPED_TRACE(c.label);
    enginetest::Events().clear();
    Time::timeScale = c.timeScale;
    a->StartRoutine(a->Tick("w", 0.5f, c.real, 1));
    int f = FramesUntil([] { return enginetest::Count("w 1") > 0; });
    EXPECT_NEAR(f, c.frames, 1);
    Time::timeScale = 1;
  }
}

TEST_F(RoutineTest, TimeScaleZeroHoldsGameWaits) {
  a->StartRoutine(a->Tick("held", 0.2f, false, 1));
  Time::timeScale = 0;
  StepSeconds(5);
  EXPECT_EQ(enginetest::Count("held 1"), 0);
  Time::timeScale = 1;
  EXPECT_NEAR(FramesUntil([] { return enginetest::Count("held 1") > 0; }), 12, 1);
}

TEST_F(RoutineTest, CopiesOfARoutineRunOnTheirOwn) {
  a->StartRoutine(a->Tick("x", 0.1f, false, 3));
  StepSeconds(0.15f);
  a->StartRoutine(a->Tick("x", 0.1f, false, 3));
  StepSeconds(1);
  EXPECT_EQ(enginetest::Count("x 1"), 2);
  EXPECT_EQ(enginetest::Count("x 3"), 2);
  EXPECT_EQ(enginetest::Count("x done"), 2);
  EXPECT_EQ(World::Get().routineCount(), 0u);
}

TEST_F(RoutineTest, RoutinesEndWithTheirBehaviour) {
  a->StartRoutine(a->Tick("a", 0.1f, false, 100));
  a->StartRoutine(a->Tick("a2", 0.1f, true, 100));
  b->StartRoutine(b->Tick("b", 0.1f, false, 100));
  StepSeconds(0.25f);
  World::Get().Destroy(a);
  StepSeconds(1);
  EXPECT_EQ(enginetest::Count("a 2"), 1);
  EXPECT_EQ(enginetest::Count("a 3"), 0);
  EXPECT_EQ(enginetest::Count("a2 3"), 0);
  EXPECT_GE(enginetest::Count("b 10"), 1);
  EXPECT_EQ(World::Get().routineCount(), 1u);
}

TEST_F(RoutineTest, RoutinesEndWithTheirScene) {
  a->StartRoutine(a->Tick("a", 0.1f, false, 100));
  b->StartRoutine(b->Tick("b", 0.1f, true, 100));
  StepSeconds(0.25f);
  World::Get().LoadScene("Two");
  StepFrames(2);
  EXPECT_EQ(World::Get().activeSceneName(), "Two");
  EXPECT_EQ(World::Get().routineCount(), 0u);
  int before = int(enginetest::Events().size());
  StepSeconds(1);
  EXPECT_EQ(int(enginetest::Events().size()), before);
}

// The browser's scenes come in packs: a load waits while its files are
// still on their way, the running scene plays on, and the load happens in
// the frame its files are in.
TEST_F(RoutineTest, ALoadWaitsUntilItsSceneIsReadyWhileTheRunningSceneGoesOn) {
  bool ready = false;
  std::vector<std::string> asked;
  World::Get().sceneReady = [&](const std::string& name) {
    asked.push_back(name);
    return ready;
  };
  b->StartRoutine(b->Tick("b", 0.1f, false, 100));
  World::Get().LoadScene("Two");
  StepSeconds(0.55f);
  EXPECT_EQ(World::Get().activeSceneName(), "One");
  EXPECT_GE(enginetest::Count("b 5"), 1);
  EXPECT_EQ(asked.empty() ? "" : asked.back(), "Two");
  ready = true;
  StepFrames(1);
  EXPECT_EQ(World::Get().activeSceneName(), "Two");
  World::Get().sceneReady = nullptr;
}

TEST_F(RoutineTest, ARoutineThatStopsItsOwnersRoutinesEndsAtThatPoint) {
  a->StartRoutine(a->StopsItself());
  a->StartRoutine(a->Tick("other", 0.3f, false, 1));
  StepSeconds(1);
  EXPECT_EQ(enginetest::Count("stopper woke"), 1);
  EXPECT_EQ(enginetest::Count("stopper ran on"), 0);
  EXPECT_EQ(enginetest::Count("other 1"), 0);
  EXPECT_EQ(World::Get().routineCount(), 0u);
}

}  // namespace
