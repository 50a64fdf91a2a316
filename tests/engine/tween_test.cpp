// Tweens: when they arrive, how they loop, wait, stop, follow the clock; and
// the preset tweens of scene files.
#include <functional>

#include "probes.h"
#include "support.h"

#include "engine/loader.h"
#include "engine/tween.h"

using namespace rr;

namespace {

class TweenTest : public rrtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LoadText(R"({"name": "T", "objects": [
      {"name": "Canvas", "canvas": {}, "children": [
        {"name": "Box", "rect": {"size": [100, 100]}, "image": {},
         "tweens": [{"id": "Hop", "prop": "anchoredPosition", "to": [100, 0], "relative": true, "duration": 1,
                     "ease": "Linear"},
                    {"id": "Late", "prop": "anchoredPosition", "to": [100, 0], "relative": true, "duration": 1,
                     "delay": 0.5, "ease": "Linear"}]},
        {"name": "Swing", "rect": {"size": [100, 100]}, "image": {},
         "tweens": [{"id": "Sway", "prop": "rotation", "to": [0, 0, 30], "duration": 0.5, "ease": "Linear",
                     "loops": -1, "loopType": "Yoyo", "autoPlay": true}]} ]} ]})");
    box = Find("Canvas/Box");
  }
  float X() const { return box->localPosition().x; }
  GameObject* box = nullptr;
};

TEST_F(TweenTest, AHalfSecondTweenArrivesAtHalfASecond) {
  for (EaseType e : {EaseType::Linear, EaseType::OutQuad, EaseType::OutBack, EaseType::OutBounce}) {
    SCOPED_TRACE(int(e));
    box->setLocalPosition({0, 0, 0});
    bool done = false;
    MoveLocal(box, {500, 0, 0}, 0.5f).SetEase(e).OnComplete([&] { done = true; });
    EXPECT_NEAR(FramesUntil([&] { return done; }), 30, 1);
    EXPECT_FLOAT_EQ(X(), 500);
  }
}

// Frame times summed in floats fall a hair short of a duration; a chain of
// moves, each started by the last one's arrival, must not lose a frame a move.
TEST_F(TweenTest, ChainedMovesKeepTimeToTheFrame) {
  int arrivals = 0;
  std::function<void()> next = [&] {
    if (++arrivals < 6) MoveLocal(box, {arrivals % 2 ? 0.f : 300.f, 0, 0}, 1.5f).SetEase(EaseType::Linear).OnComplete(next);
  };
  MoveLocal(box, {300, 0, 0}, 1.5f).SetEase(EaseType::Linear).OnComplete(next);
  int frames = 0;
  while (arrivals < 6 && frames < 1000) {
    StepFrames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 540) << "six moves of 1.5 s at 60 frames a second";
  EXPECT_FLOAT_EQ(X(), 0);
}

TEST_F(TweenTest, LoopsEndWhereTheirLastLegEnds) {
  struct Case {
    const char* label;
    int loops;
    LoopType type;
    float xAt075;  // a linear 0 -> 100 in 0.5 s, at 0.75 s
    float xEnd;    // where it rests
    int framesToComplete;  // -1: never
  };
  const std::vector<Case> cases = {
      {"one leg", 1, LoopType::Restart, 100, 100, 30},
      {"restart twice", 2, LoopType::Restart, 50, 100, 60},
      {"yoyo there and back", 2, LoopType::Yoyo, 50, 0, 60},
      {"yoyo three legs", 3, LoopType::Yoyo, 50, 100, 90},
      {"yoyo for ever", -1, LoopType::Yoyo, 50, -1, -1},
      {"restart for ever", -1, LoopType::Restart, 50, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    box->setLocalPosition({0, 0, 0});
    long start = Time::frameCount, doneAt = -1;
    MoveLocal(box, {100, 0, 0}, 0.5f).SetEase(EaseType::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
      doneAt = Time::frameCount - start;
    });
    StepFrames(45);
    if (c.framesToComplete != 30) {
      EXPECT_NEAR(X(), c.xAt075, 4);
    }
    StepSeconds(20);
    if (c.framesToComplete < 0) {
      EXPECT_EQ(doneAt, -1);
      EXPECT_GE(X(), 0);
      EXPECT_LE(X(), 100);
      Tweens::Kill(box);
    } else {
      EXPECT_NEAR(doneAt, c.framesToComplete, 1);
      EXPECT_FLOAT_EQ(X(), c.xEnd);
    }
  }
}

// A loop of no length (or next to none) must not hold up the frame: an
// endless one shows its leg's end each frame, a counted one ends at once.
TEST_F(TweenTest, LoopsOfNoLengthNeverHoldUpTheFrame) {
  struct Case {
    const char* label;
    float duration;
    int loops;
    LoopType type;
    bool completes;
  };
  const std::vector<Case> cases = {
      {"zero, for ever", 0, -1, LoopType::Restart, false},
      {"zero, yoyo for ever", 0, -1, LoopType::Yoyo, false},
      {"zero, a million loops", 0, 1000000, LoopType::Restart, true},
      {"a nanosecond, for ever", 1e-9f, -1, LoopType::Yoyo, false},
      {"a nanosecond, a million loops", 1e-9f, 1000000, LoopType::Restart, true},
      {"next to nothing (1e-30 s), for ever", 1e-30f, -1, LoopType::Restart, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    box->setLocalPosition({0, 0, 0});
    bool done = false;
    MoveLocal(box, {100, 0, 0}, c.duration).SetEase(EaseType::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
      done = true;
    });
    StepFrames(3);  // would never return if a frame ran the loops one by one
    EXPECT_EQ(done, c.completes);
    EXPECT_TRUE(X() == 0 || X() == 100) << X();
    Tweens::Kill(box);
  }
}

TEST_F(TweenTest, APresetWithANegativeTimeIsRefusedByName) {
  for (const char* field : {"duration", "delay"}) {
    SCOPED_TRACE(field);
    std::string text = std::string(R"({"name": "T", "objects": [{"name": "Canvas", "canvas": {}, "children": [
        {"name": "Box", "rect": {"size": [10, 10]}, "tweens": [{"id": "Bad", "prop": "scale", "to": [2, 2, 1], ")") +
                       field + R"(": -3}]}]}]})";
    try {
      SceneLoader::LoadText(text, "neg.json");
      ADD_FAILURE() << "loaded";
    } catch (const SceneError& e) {
      std::string m = e.what();
      EXPECT_NE(m.find("neg.json"), std::string::npos) << m;
      EXPECT_NE(m.find("Canvas/Box"), std::string::npos) << m;
      EXPECT_NE(m.find(field), std::string::npos) << m;
    }
  }
}

TEST_F(TweenTest, ADelayHoldsTheStartAndMovesTheArrival) {
  bool done = false;
  MoveLocal(box, {100, 0, 0}, 0.5f).SetDelay(0.3f).OnComplete([&] { done = true; });
  StepFrames(15);
  EXPECT_FLOAT_EQ(X(), 0);
  EXPECT_NEAR(15 + FramesUntil([&] { return done; }), 48, 1);
  EXPECT_FLOAT_EQ(X(), 100);
}

TEST_F(TweenTest, AKilledTweenStopsWhereItIsWithoutCompleting) {
  bool done = false;
  MoveLocal(box, {100, 0, 0}, 0.5f).SetEase(EaseType::Linear).OnComplete([&] { done = true; });
  StepFrames(15);
  float at = X();
  EXPECT_NEAR(at, 50, 4);
  Tweens::Kill(box);
  StepSeconds(2);
  EXPECT_FALSE(done);
  EXPECT_FLOAT_EQ(X(), at);
  EXPECT_EQ(Tweens::ActiveCount(), 1);  // the scene's autoplaying sway goes on
}

TEST_F(TweenTest, TimeScaleZeroHoldsGameTweensButNotRealTimeOnes) {
  GameObject* swing = Find("Canvas/Swing");
  bool gameDone = false, realDone = false;
  MoveLocal(box, {100, 0, 0}, 0.5f).OnComplete([&] { gameDone = true; });
  ScaleTo(swing, {2, 2, 1}, 0.5f).SetUpdate(true).OnComplete([&] { realDone = true; });
  StepFrames(2);
  float x = X(), sway = swing->localEuler().z;
  Time::timeScale = 0;
  EXPECT_NEAR(FramesUntil([&] { return realDone; }), 28, 1);
  EXPECT_FLOAT_EQ(swing->localScale().x, 2);
  StepSeconds(2);
  EXPECT_FALSE(gameDone);
  EXPECT_FLOAT_EQ(X(), x);
  EXPECT_FLOAT_EQ(swing->localEuler().z, sway);  // the preset holds too
  Time::timeScale = 1;
  EXPECT_NEAR(FramesUntil([&] { return gameDone; }), 28, 1);
}

TEST_F(TweenTest, APresetRestartPlaysFromItsStart) {
  auto* presets = box->Get<TweenPresets>();
  ASSERT_TRUE(presets->Restart("Hop"));
  StepSeconds(0.5f);
  EXPECT_NEAR(box->anchoredPosition().x, 50, 2);
  presets->Restart("Hop");
  StepFrames(1);
  EXPECT_NEAR(box->anchoredPosition().x, 100.f / 60.f, 0.5f);
  StepSeconds(2);
  EXPECT_FLOAT_EQ(box->anchoredPosition().x, 100);  // not 150: relative to its start
  presets->Restart("Hop");
  StepFrames(1);
  EXPECT_LT(box->anchoredPosition().x, 5);
  EXPECT_FALSE(presets->Restart("NoSuchId"));
}

TEST_F(TweenTest, APresetWithADelayWaitsAtItsStartWhenRestarted) {
  auto* presets = box->Get<TweenPresets>();
  presets->Restart("Late");
  StepSeconds(1);
  EXPECT_NEAR(box->anchoredPosition().x, 50, 2);
  presets->Restart("Late");
  StepFrames(1);
  EXPECT_FLOAT_EQ(box->anchoredPosition().x, 0);  // back at the start for the delay
  StepSeconds(0.4f);
  EXPECT_FLOAT_EQ(box->anchoredPosition().x, 0);
  StepSeconds(1.2f);
  EXPECT_FLOAT_EQ(box->anchoredPosition().x, 100);
}

TEST_F(TweenTest, PausedPresetsHoldAndKillingTheObjectsTweensLeavesThem) {
  GameObject* swing = Find("Canvas/Swing");
  auto* presets = swing->Get<TweenPresets>();
  StepSeconds(0.6f);  // past the first leg: on its way back
  float z = swing->localEuler().z;
  EXPECT_GT(z, 20);
  EXPECT_LT(z, 30);
  Tweens::Kill(swing);  // code's tweens only
  StepFrames(3);
  EXPECT_NE(swing->localEuler().z, z);
  presets->PauseAll();
  z = swing->localEuler().z;
  StepSeconds(2);
  EXPECT_FLOAT_EQ(swing->localEuler().z, z);
  presets->Restart("Sway");
  StepFrames(1);
  EXPECT_LT(swing->localEuler().z, 2);
}

}  // namespace
