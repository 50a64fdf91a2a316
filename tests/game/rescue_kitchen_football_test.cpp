// The kitchen knife and football rescues as the child meets them: the real
// scenes "Level2" and "Level3", their cut scenes played by their animators
// (whose events call the relay), then the phone, the dialling by finger and
// the automatic pick-up, up to the next button's hand-off to the clinic.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "draggable/PauseHint.h"
#include "engine/audio.h"
#include "engine/components.h"
#include "engine/loader.h"
#include "engine/store.h"
#include "rescue/AccidentLevelScript.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "support.h"

using namespace rr;
using game::AccidentLevelScript;

namespace {

class KitchenFootballRescue : public rrtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterGame();
    game::LoadingMenuScene::sceneName.clear();
    World::Get().sceneFactory = SceneLoader::LoadFile;
  }
  void Open(int n) {
    level = n;
    World::Get().LoadSceneNow("Level" + std::to_string(n));
    StepFrames(1);
    ASSERT_NE(C(), nullptr);
  }
  AccidentLevelScript* C() { return AccidentLevelScript::Of(level); }
  static bool Shows(const GameObject* o) { return o && o->activeInHierarchy(); }
  static int Count(const char* what, const std::string& clip) {
    return int(std::count_if(Audio::events.begin(), Audio::events.end(),
                             [&](const AudioEvent& e) { return e.what == what && e.clip == clip; }));
  }
  // Steps frame by frame until done() holds (at most `seconds` of game time).
  int level = 0;
};

TEST_F(KitchenFootballRescue, TheBallHitsTheGoalkeeperFourTimesAndHisInjuryComesOnceOnly) {
  Open(3);
  auto* c = game::AccidentLevel3Script::Instance;
  ASSERT_NE(c, nullptr);
  // Each hit of the kick animation counts once, in order, while the first
  // half plays; the fourth sends the ball against the crossbar.
  std::vector<int> counts{c->CountKeeper};
  ASSERT_TRUE(StepUntil([&] { return !Shows(c->Part1); }, 20, [&] {
    if (Shows(c->Part1) && c->CountKeeper != counts.back()) counts.push_back(c->CountKeeper);
  }));
  EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Count("play", "CharacterInjurySound"), 4);  // a bonk at each hit
  EXPECT_EQ(Count("play", "handHitFryPan"), 1);         // and the crossbar
  EXPECT_NEAR(c->FootBall->localPosition().x, 20, 0.5);
  EXPECT_NEAR(c->FootBall->localPosition().y, 230, 0.5);
  EXPECT_EQ(c->CountKeeper, 0);
  EXPECT_TRUE(Shows(c->Part2));

  // The close-up's animation starts the injury: the ball bounces away, the
  // three wound layers fade in and the boy cries.
  ASSERT_TRUE(StepUntil([&] { return c->CountKeeper == 1; }, 3));
  ASSERT_TRUE(StepUntil([&] { return c->WoundLayer3->color.a >= 1; }, 5));
  for (Image* w : {c->WoundLayer1, c->WoundLayer2, c->WoundLayer3}) EXPECT_NEAR(w->color.a, 1, 0.01);
  EXPECT_NEAR(c->FootBall2->localPosition().x, 777, 0.5);
  EXPECT_NEAR(c->FootBall2->localPosition().y, -350, 0.5);
  EXPECT_EQ(Count("loop", "BoyCrySound"), 1);

  // The close-up's animation played again calls the injury again: nothing happens.
  auto* anim = c->Part2->Get<Animator>();
  ASSERT_NE(anim, nullptr);
  anim->Play(anim->current());
  StepSeconds(3);
  EXPECT_EQ(c->CountKeeper, 1);
  EXPECT_NEAR(c->FootBall2->localPosition().x, 777, 0.5);
  EXPECT_EQ(Count("loop", "BoyCrySound"), 1);
  // The phone comes up for the child.
  EXPECT_TRUE(StepUntil([&] { return Shows(c->MobilePhone1); }, 12));
}

TEST_F(KitchenFootballRescue, TheKitchenCutSceneChopsThreeTimesThenCutsTheFingerAndBumpsThePan) {
  Open(2);
  auto* c = game::AccidentLevel2Script::Instance;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Count("loop", "OilSound"), 1);
  bool oil = false, blood = false;
  int cutsAtBlood = -1;
  ASSERT_TRUE(StepUntil([&] { return Shows(c->MobilePhone1); }, 20, [&] {
    if (!blood && c->BloodParticle->isPlaying()) {
      blood = true;
      cutsAtBlood = Count("play", "VegetableCutSound");
    }
    oil = oil || c->OilParticle->isPlaying();
  }));
  EXPECT_TRUE(blood);
  EXPECT_TRUE(oil);
  EXPECT_EQ(cutsAtBlood, 3);  // three slices, then the finger
  EXPECT_EQ(Count("play", "CharacterInjurySound"), 1);
  EXPECT_EQ(Count("play", "handHitFryPan"), 1);
}

TEST_F(KitchenFootballRescue, TheKitchenSizzlesAtTheStoredVolumeFromItsFirstFrame) {
  for (int volume : {0, 1}) {
    SCOPED_TRACE("Volume " + std::to_string(volume));
    Settings::SetInt("Volume", volume);
    World::Get().LoadSceneNow("LoadingMenu");
    Audio::events.clear();
    // As the game changes scene: asked for during a frame, loaded at its end.
    World::Get().LoadScene("Level2");
    StepFrames(1);
    ASSERT_EQ(World::Get().activeSceneName(), "Level2");
    EXPECT_FALSE(World::Get().Find("Canvas/SettingsPopup")->activeInHierarchy());
    int sizzles = 0;
    for (const AudioEvent& e : Audio::events) {
      if (e.what != "loop" && e.what != "play") continue;
      if (e.clip == "Music_Menu") continue;
      EXPECT_FLOAT_EQ(e.volume, volume == 1 ? 0.f : 1.f) << e.clip;
      sizzles += e.what == "loop" && e.clip == "OilSound";
    }
    EXPECT_EQ(sizzles, 1);
  }
}

TEST_F(KitchenFootballRescue, AfterAPauseTheHandPointsAtTheNextKeyToPress) {
  Open(2);
  AccidentLevelScript* c = C();
  ASSERT_TRUE(StepUntil([&] { return Shows(c->MobilePhone1); }, 25));
  Tap(c->MobilePhone1->path());
  ASSERT_EQ(c->AllDialBtns.size(), 4u);
  // The dial pad's own hand shows the first key; after each press the pause
  // hint shows the next one (the second "1" lies under the first).
  for (size_t i = 0; i < 3; ++i) {
    Tap(c->AllDialBtns[i]->gameObject()->path());
    StepSeconds(4.5f);
    auto* hint = game::PauseHint::Instance;
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->showing()) << "after press " << i + 1;
    EXPECT_EQ(hint->target()->gameObject(), c->AllDialBtns[i + 1]->gameObject()) << "after press " << i + 1;
  }
}

// Played by finger: the phone, the four highlighted buttons, the stretcher
// going in by itself, the ambulance leaving and the next button.
class KitchenFootballHandOff : public KitchenFootballRescue, public ::testing::WithParamInterface<int> {};

TEST_P(KitchenFootballHandOff, TheChildDialsAndTheNextButtonLeadsToTheClinic) {
  Open(GetParam());
  AccidentLevelScript* c = C();
  ASSERT_TRUE(StepUntil([&] { return Shows(c->MobilePhone1); }, 25));
  Tap(c->MobilePhone1->path());
  ASSERT_EQ(c->AllDialBtns.size(), 4u);
  for (Button* b : c->AllDialBtns) {
    ASSERT_TRUE(StepUntil([&] { return b->enabled() && Shows(b->gameObject()); }, 3));
    Tap(b->gameObject()->path());
  }
  EXPECT_EQ(Count("play", "Sound911Emergency"), 1);
  GameObject* next = c->NextBtn;
  ASSERT_TRUE(StepUntil([&] { return next->anchoredPosition().x <= -199.5f; }, 30));
  // The stretcher has gone into the ambulance, which has driven off.
  EXPECT_NEAR(c->AmbulanceStretcher->localPosition().x, 184, 0.5);
  EXPECT_GT(c->AmbulanceObj->localPosition().x, 3999);
  Tap(next->path());
  StepSeconds(0.6f);
  EXPECT_EQ(World::Get().activeSceneName(), "LoadingMenu");
  EXPECT_EQ(game::LoadingMenuScene::sceneName, GetParam() == 2 ? "10.Level2ClinicsScene" : "12.Level3ClinicsScene");
}

INSTANTIATE_TEST_SUITE_P(KitchenAndFootball, KitchenFootballHandOff, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
