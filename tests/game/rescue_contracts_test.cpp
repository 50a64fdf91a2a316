// The pieces the rescue and the clinic scenes share: the per-level contact
// rules (tried in the order they were added, the first own-name match
// decides, the contact particle at the closest point) and the
// animation-event relay (its sound-only hooks and the hooks other code adds).
#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/components.h"
#include "rescue/AccidentCollision.h"
#include "rescue/AnimControllerScript.h"
#include "shell/GameSetup.h"
#include "shell/SoundManager.h"
#include "support.h"

using namespace rr;
using game::AccidentCollisionScript;
using game::AnimControllerScript;
using game::ContactPhase;

namespace {

std::vector<std::string>& Decisions() {
  static std::vector<std::string> d;
  return d;
}

// Two rule sets that test the same own name: the first decides every
// contact of "RuleProbe", so the second never runs for it.
bool FirstRules(AccidentCollisionScript& self, BoxTrigger* other) {
  if (!self.SelfNamed("RuleProbe")) return false;
  if (AccidentCollisionScript::Named(other, "RuleTarget")) {
    Decisions().push_back("first " + std::to_string(self.level));
    AccidentCollisionScript::RemoveTrigger(self.gameObject());
    AccidentCollisionScript::RemoveTrigger(other->gameObject());
  }
  return true;
}
bool SecondRules(AccidentCollisionScript& self, BoxTrigger* other) {
  if (self.SelfNamed("RuleProbe")) {
    Decisions().push_back("second");
    return true;
  }
  if (self.SelfNamed("TagProbe") && AccidentCollisionScript::Tagged(other, "ProbeTag")) {
    Decisions().push_back("tag");
    return true;
  }
  return false;
}
bool ExitRules(AccidentCollisionScript& self, BoxTrigger* other) {
  if (!self.SelfNamed("TagProbe")) return false;
  if (AccidentCollisionScript::Tagged(other, "ProbeTag")) Decisions().push_back("exit");
  return true;
}

class RescueContracts : public rrtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterGame();
    static bool added = false;
    if (!added) {
      added = true;
      // Level 2 is a level whose rescue adds no contact rules of its own.
      AccidentCollisionScript::AddRules(2, ContactPhase::Enter, FirstRules);
      AccidentCollisionScript::AddRules(2, ContactPhase::Enter, SecondRules);
      AccidentCollisionScript::AddRules(2, ContactPhase::Exit, ExitRules);
      AnimControllerScript::AddHook("ProbeAddedHook", [] { Decisions().push_back("added hook"); });
    }
    Decisions().clear();
  }
  static void Step(int n = 1) {
    for (int i = 0; i < n; ++i) World::Get().Frame(0.02f);
  }
  static int Plays(const std::string& clip) {
    return int(std::count_if(Audio::events.begin(), Audio::events.end(),
                             [&](const AudioEvent& e) { return e.what == "play" && e.clip == clip; }));
  }
};

TEST_F(RescueContracts, TheFirstOwnNameMatchDecidesAndARuleThatRanRemovesBothAreas) {
  LoadText(R"({"name": "T", "objects": [{"name": "Canvas", "canvas": {}, "children": [
      {"name": "RuleProbe", "rect": {"pos": [0, 0], "size": [100, 100]}, "trigger": {"size": [100, 100]},
       "behaviours": [{"type": "AccidentLevel2CollisionScript"}]},
      {"name": "Stranger", "rect": {"pos": [600, 0], "size": [100, 100]}, "trigger": {"size": [100, 100]}},
      {"name": "RuleTarget", "rect": {"pos": [-600, 0], "size": [100, 100]}, "trigger": {"size": [100, 100]}}]}]})");
  Step();
  // A stranger: the first rule set's own name matched, so it decided; nothing happens.
  Find("Canvas/Stranger")->setAnchoredPosition({40, 0});
  Step(3);
  EXPECT_TRUE(Decisions().empty());
  Find("Canvas/Stranger")->setAnchoredPosition({600, 0});
  Find("Canvas/RuleTarget")->setAnchoredPosition({-40, 0});
  Step(3);
  ASSERT_EQ(Decisions(), std::vector<std::string>{"first 2"});
  EXPECT_EQ(Find("Canvas/RuleProbe")->Get<BoxTrigger>(), nullptr);
  EXPECT_EQ(Find("Canvas/RuleTarget")->Get<BoxTrigger>(), nullptr);
  // Removed areas: a second meeting does nothing.
  Find("Canvas/RuleTarget")->setAnchoredPosition({-600, 0});
  Step(2);
  Find("Canvas/RuleTarget")->setAnchoredPosition({0, 0});
  Step(2);
  EXPECT_EQ(Decisions().size(), 1u);
}

TEST_F(RescueContracts, RulesAreKeptPerLevelAndPerPhase) {
  LoadText(R"({"name": "T", "objects": [{"name": "Canvas", "canvas": {}, "children": [
      {"name": "TagProbe", "rect": {"pos": [0, 0], "size": [100, 100]}, "trigger": {"size": [100, 100]},
       "behaviours": [{"type": "AccidentLevel2CollisionScript"}]},
      {"name": "OtherLevel", "rect": {"pos": [0, 300], "size": [100, 100]}, "trigger": {"size": [100, 100]},
       "behaviours": [{"type": "AccidentLevel3CollisionScript"}]},
      {"name": "Tagged", "tag": "ProbeTag", "rect": {"pos": [600, 0], "size": [100, 100]}, "trigger": {"size": [100, 100]}}]}]})");
  Step();
  Find("Canvas/Tagged")->setAnchoredPosition({40, 0});
  Step(3);
  EXPECT_EQ(Decisions(), std::vector<std::string>{"tag"});  // once on entry; no rules for stays
  Find("Canvas/Tagged")->setAnchoredPosition({600, 0});
  Step(2);
  EXPECT_EQ(Decisions(), (std::vector<std::string>{"tag", "exit"}));
  // A level 3 component does not run level 2's rules.
  Decisions().clear();
  Find("Canvas/Tagged")->setAnchoredPosition({40, 300});
  Step(3);
  EXPECT_TRUE(Decisions().empty());
  // Rule sets for a level that does not exist are refused.
  size_t before = AccidentCollisionScript::RulesOf(2, ContactPhase::Enter).size();
  AccidentCollisionScript::AddRules(6, ContactPhase::Enter, FirstRules);
  AccidentCollisionScript::AddRules(0, ContactPhase::Enter, FirstRules);
  EXPECT_EQ(AccidentCollisionScript::RulesOf(2, ContactPhase::Enter).size(), before);
  EXPECT_TRUE(AccidentCollisionScript::RulesOf(6, ContactPhase::Enter).empty());
}

TEST_F(RescueContracts, TheContactParticleGoesToTheClosestPointKeepingItsDepth) {
  LoadText(R"({"name": "T", "objects": [{"name": "Canvas", "canvas": {}, "children": [
      {"name": "Self", "rect": {"pos": [0, 0], "size": [50, 50]}, "trigger": {"size": [50, 50]},
       "behaviours": [{"type": "AccidentLevel2CollisionScript"}]},
      {"name": "Wide", "rect": {"pos": [300, 40], "size": [200, 100]}, "trigger": {"size": [200, 100]}},
      {"name": "Spark", "rect": {"pos": [-500, -300], "z": 7}, "particles": {"preset": "stars"}}]}]})");
  Step();
  auto* self = Find("Canvas/Self")->Get<AccidentCollisionScript>();
  ASSERT_NE(self, nullptr);
  GameObject* spark = Find("Canvas/Spark");
  float z = spark->worldPosition().z;
  self->ContactParticle(Find("Canvas/Wide")->Get<BoxTrigger>(), spark->Get<ParticleSystem>(), spark);
  EXPECT_NEAR(spark->worldPosition().x, 200, 0.01);  // the wide area's left edge
  EXPECT_NEAR(spark->worldPosition().y, 0, 0.01);
  EXPECT_NEAR(spark->worldPosition().z, z, 0.01);
  EXPECT_TRUE(spark->Get<ParticleSystem>()->isPlaying());
  // Missing pieces: nothing happens, nothing crashes.
  self->ContactParticle(nullptr, spark->Get<ParticleSystem>(), spark);
  self->ContactParticle(Find("Canvas/Wide")->Get<BoxTrigger>(), nullptr, spark);
}

TEST_F(RescueContracts, AnimationEventsCallTheRelaysSoundHooksAndAddedHooks) {
  LoadText(R"({"name": "T", "objects": [
      {"name": "Canvas", "canvas": {}, "children": [
        {"name": "Actor", "rect": {"size": [100, 100]}, "animator": {"default": "Cut", "clips": [{"name": "Cut", "length": 1,
           "tracks": [], "events": [
             {"t": 0.1, "call": "AnimControllerScript.ScissorSoundMethod"},
             {"t": 0.2, "call": "AnimControllerScript.CarHornShound"},
             {"t": 0.3, "call": "AnimControllerScript.ProbeAddedHook"}]}]}}]},
      {"name": "AnimControllerScript", "behaviours": [{"type": "AnimControllerScript"}]},
      {"prefab": "SoundManager"}]})");
  StepFrames(1);
  EXPECT_EQ(AnimControllerScript::Instance, Find("AnimControllerScript")->Get<AnimControllerScript>());
  ASSERT_NE(game::SoundManager::instance, nullptr);
  game::SoundManager::instance->PlayLoop(game::SoundManager::instance->MotorBikeSound);
  StepSeconds(0.15f);
  // Scissors: two one-shots at the same moment.
  EXPECT_EQ(Plays("ScissorSound"), 1);
  EXPECT_EQ(Plays("ShirtCuttingSound"), 1);
  StepSeconds(0.1f);
  // The horn stops the loop channel first.
  auto horn = std::find_if(Audio::events.begin(), Audio::events.end(),
                           [](const AudioEvent& e) { return e.what == "play" && e.clip == "CarHornSound"; });
  ASSERT_NE(horn, Audio::events.end());
  auto stop = std::find_if(Audio::events.begin(), horn, [](const AudioEvent& e) { return e.what == "stop"; });
  EXPECT_NE(stop, horn);
  StepSeconds(0.1f);
  EXPECT_EQ(Decisions(), std::vector<std::string>{"added hook"});
}

}  // namespace
