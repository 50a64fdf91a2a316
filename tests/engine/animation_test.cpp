// Animator clips from scene data: their events fire at their times, once a
// pass, and a clip at speed 0 stands still and fires nothing.
#include <map>

#include "probes.h"
#include "support.h"

using namespace rr;

namespace {

class AnimationTest : public rrtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    enginetest::RegisterProbes();
    const std::string events = R"("events": [{"t": 0, "call": "EngineFieldProbe.PokeN", "arg": 0},
                   {"t": 0.25, "call": "EngineFieldProbe.PokeN", "arg": 1},
                   {"t": 0.5, "call": "EngineFieldProbe.PokeN", "arg": 2},
                   {"t": 1.0, "call": "EngineFieldProbe.PokeN", "arg": 3}])";
    const std::string track = R"("tracks": [{"path": "Arm", "prop": "position", "keys": [[0, 0, 0], [1, 100, 0]]}])";
    LoadText(R"({"name": "T", "objects": [
      {"name": "Canvas", "canvas": {}, "children": [
        {"name": "Once", "children": [{"name": "Arm", "image": {}}],
         "animator": {"default": "Wave", "clips": [{"name": "Wave", "length": 1, )" + track + ", " + events + R"(}]},
         "behaviours": [{"type": "EngineFieldProbe"}]},
        {"name": "Loop", "active": false, "children": [{"name": "Arm", "image": {}}],
         "animator": {"default": "Spin", "clips": [{"name": "Spin", "length": 1, "loop": true, )" + track + ", " +
             events + R"(}]},
         "behaviours": [{"type": "EngineFieldProbe"}]} ]} ]})");
  }
  // The frame each of the clip's notes first showed, counted from now.
  std::map<std::string, int> FramesOf(const std::string& who, int frames) {
    std::map<std::string, int> at;
    size_t seen = enginetest::Events().size();
    for (int f = 1; f <= frames; ++f) {
      StepFrames(1);
      for (; seen < enginetest::Events().size(); ++seen) {
        const std::string& e = enginetest::Events()[seen];
        if (e.rfind(who + ".", 0) == 0 && !at.count(e)) at[e] = f;
      }
    }
    return at;
  }
};

TEST_F(AnimationTest, EventsFireAtTheirTimesOnce) {
  EXPECT_EQ(enginetest::Count("Once.Poke0"), 1);  // as the clip starts
  auto at = FramesOf("Once", 180);
  struct Case {
    const char* note;
    int frame;
  };
  for (const Case& c : std::vector<Case>{{"Once.Poke1", 15}, {"Once.Poke2", 30}, {"Once.Poke3", 60}}) {
    SCOPED_TRACE(c.note);
    ASSERT_TRUE(at.count(c.note));
    EXPECT_NEAR(at[c.note], c.frame, 1);
    EXPECT_EQ(enginetest::Count(c.note), 1);
  }
  EXPECT_EQ(enginetest::Count("Once.Poke0"), 1);
  EXPECT_FLOAT_EQ(Find("Canvas/Once/Arm")->anchoredPosition().x, 100);  // rests on its last key
}

TEST_F(AnimationTest, ALoopingClipFiresItsEventsEveryPass) {
  Find("Canvas/Loop")->SetActive(true);
  StepSeconds(3.1f);
  EXPECT_EQ(enginetest::Count("Loop.Poke1"), 3);
  EXPECT_EQ(enginetest::Count("Loop.Poke2"), 3);
  EXPECT_EQ(enginetest::Count("Loop.Poke3"), 3);
  EXPECT_EQ(enginetest::Count("Loop.Poke0"), 4);  // the start and each wrap
}

TEST_F(AnimationTest, SpeedChangesWhenEventsFireAndZeroStandsStill) {
  auto* anim = Find("Canvas/Once")->Get<Animator>();
  GameObject* arm = Find("Canvas/Once/Arm");
  StepFrames(6);  // 0.1 s in
  anim->speed = 0;
  float x = arm->anchoredPosition().x;
  float t = anim->time();
  StepSeconds(3);
  EXPECT_EQ(enginetest::Count("Once.Poke1"), 0);
  EXPECT_FLOAT_EQ(anim->time(), t);
  EXPECT_FLOAT_EQ(arm->anchoredPosition().x, x);
  anim->speed = 2;
  auto at = FramesOf("Once", 60);
  EXPECT_NEAR(at["Once.Poke1"], 5, 1);   // 0.15 s of clip left at double speed
  EXPECT_NEAR(at["Once.Poke2"], 12, 1);
  EXPECT_NEAR(at["Once.Poke3"], 27, 1);
}

TEST_F(AnimationTest, PlayingAClipAgainStartsItOver) {
  auto* anim = Find("Canvas/Once")->Get<Animator>();
  StepSeconds(2);
  anim->Play("Wave");
  EXPECT_EQ(enginetest::Count("Once.Poke0"), 2);
  EXPECT_FLOAT_EQ(Find("Canvas/Once/Arm")->anchoredPosition().x, 0);
  StepSeconds(1.1f);
  EXPECT_EQ(enginetest::Count("Once.Poke3"), 2);
}

}  // namespace
