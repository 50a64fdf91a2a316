// The level-2 (hand) and level-3 (face) clinics played through the finger:
// the check-up, then the treatment tools one by one. Level 2: the needle
// holds from its drop and the tube runs to its first squeeze, each then
// waiting for taps; both bottle and cotton pairs share their targets; any
// number of plasters. Level 3: tools brought in by overlapping calls keep
// their own pairs; the level ends through LevelComplete_Method without the
// spoken cheer.
#include <algorithm>
#include <string>
#include <vector>

#include "clinic/ClinicFrame.h"
#include "clinic/Level2Treatment.h"
#include "clinic/Level3Treatment.h"
#include "draggable/GrageToolDrag.h"
#include "draggable/PauseHint.h"
#include "engine/audio.h"
#include "engine/components.h"
#include "shell/GameManager.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "game_fixture.h"
#include "support.h"

using namespace rr;
using game::AccidentLevel2ClinicScript;
using game::AccidentLevel3ClinicScript;

namespace {

class ClinicTreatment : public rrtest::GameSceneTest {
 protected:
  void Load(int level) {
    level_ = level;
    game::GameManager::Instance().SelectedLevel = level;
    World::Get().LoadSceneNow(level == 2 ? "10.Level2ClinicsScene" : "12.Level3ClinicsScene");
    StepFrames(1);
  }
  // A place on the close-up (the hand or the face inside the popup).
  std::string On(const std::string& name) const {
    return level_ == 2 ? "Canvas/HandTreatmentPopUpObj/Hand/" + name : "Canvas/FaceTreatmentPopUpObj/Face/" + name;
  }
  std::string InPopup(const std::string& name) const {
    return (level_ == 2 ? "Canvas/HandTreatmentPopUpObj/" : "Canvas/FaceTreatmentPopUpObj/") + name;
  }
  static std::string Tool(const std::string& name) { return "Canvas/Treatment/" + name; }

  bool ButtonOn(const std::string& path) {
    auto* b = Find(path)->Get<Button>();
    return b && b->isActiveAndEnabled();
  }
  bool DragOn(const std::string& path) {
    auto* d = Find(path)->Get<game::GrageToolDrag>();
    return d && d->isActiveAndEnabled();
  }
  bool Shows(const std::string& path) { return Find(path)->activeInHierarchy(); }
  bool HasTrigger(const std::string& path) { return Find(path)->Get<BoxTrigger>() != nullptr; }
  Animator* AnimatorAt(const std::string& path) { return Find(path)->Get<Animator>(); }
  // The longest a step waits for what it expects: a minute of game time.
  static constexpr float kWait = 60;
  void TapWhenOn(const std::string& button) {
    ASSERT_TRUE(StepUntil([&] { return ButtonOn(button); }, kWait)) << button;
    Tap(button);
  }
  void Carry(const std::string& tool, const std::string& target) {
    ASSERT_TRUE(StepUntil([&] { return DragOn(tool); }, kWait)) << tool;
    Drag(tool, At(target));
  }
  // The check-up station as a child plays it, up to the first treatment tool.
  void CheckUp(const std::string& firstTool) {
    const char* machines[][4] = {
        {"Canvas/CheckUp/NebulizerBtn", "Canvas/Tools/NebulizerMachineParent", "Canvas/Patient/ColliderNebulizer1",
         "Canvas/Tools/NebulizerMachineParent/NebulizerOnBtn"},
        {"Canvas/CheckUp/ThermometerBtn", "Canvas/Tools/Thermometer", "Canvas/Patient/ColliderThermometer", nullptr},
        {"Canvas/CheckUp/BPBtn", "Canvas/Tools/BPMachineParent", "Canvas/Patient/ColliderBP1",
         "Canvas/Tools/BPMachineParent/BloodPressureOnBtn"}};
    for (auto& m : machines) {
      TapWhenOn(m[0]);
      Carry(m[1], m[2]);
      if (m[3]) TapWhenOn(m[3]);
    }
    ASSERT_TRUE(StepUntil([&] { return DragOn(Tool(firstTool)); }, kWait)) << firstTool;
  }
  // Tap each time the animation waits, until the tap area goes; the taps made.
  int TapEachHold(const std::string& tapArea, Animator* a) {
    int taps = 0;
    while (StepUntil([&] { return !Shows(tapArea) || a->speed == 0; }, kWait) && Shows(tapArea)) {
      Tap(tapArea);
      ++taps;
      StepFrames(2);
    }
    return taps;
  }
  // A plaster onto the first place that still takes one.
  void PutOnPlaster(const std::string& plaster, const std::string& placesIn) {
    ASSERT_TRUE(StepUntil([&] { return DragOn(plaster); }, kWait)) << plaster;
    for (int k = 1; k <= 3; ++k) {
      std::string place = On(placesIn + "BandagePlace" + std::to_string(k));
      if (!HasTrigger(place)) continue;
      Drag(plaster, At(place));
      return;
    }
    FAIL() << "no free place for " << plaster;
  }
  bool Played(const std::string& clip, size_t since) const {
    for (size_t i = since; i < Audio::events.size(); ++i)
      if (Audio::events[i].what == "play" && Audio::events[i].clip == clip) return true;
    return false;
  }
  int level_ = 2;
};

// ------------------------------------------------------------ level 2: the hand

class Level2 : public ClinicTreatment {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    Load(2);
  }
  AccidentLevel2ClinicScript& Clinic() { return *AccidentLevel2ClinicScript::Instance; }
  void UpToTheNeedle() {
    CheckUp("PiodineBottoleDragObj");
    Carry(Tool("PiodineBottoleDragObj"), On("ColliderPaoidine1"));
    Carry(Tool("Cotton_BirdDragObj"), On("ColliderPaoidine1"));
    Carry(Tool("PurpleBandageDragobj"), On("PaodineAnimObj1/PurpleBandageObj"));
    ASSERT_TRUE(StepUntil([&] { return DragOn(Tool("NeedleDragObj")); }, kWait));
  }
};

TEST_F(Level2, TheNeedleHoldsFromItsDropAndEachTapBurstsOneBlister) {
  UpToTheNeedle();
  EXPECT_TRUE(Logged("ThumbPartDone"));
  EXPECT_TRUE(Shows(On("ColliderStitch1")));
  Animator* a = AnimatorAt(On("WoundAnimObj"));
  Carry(Tool("NeedleDragObj"), On("ColliderStitch1"));
  ASSERT_TRUE(a->isActiveAndEnabled());
  EXPECT_EQ(a->speed, 0);
  StepSeconds(3);
  EXPECT_EQ(a->time(), 0);  // still on its first frame: the needle waits over the first blister
  EXPECT_TRUE(Shows(On("WoundAnimObj/Blister1")));
  EXPECT_TRUE(Shows(InPopup("NeedleTapObj")));

  // The pause hint points at the tap area.
  StepSeconds(3);
  ASSERT_NE(game::PauseHint::Instance, nullptr);
  ASSERT_TRUE(game::PauseHint::Instance->showing());
  EXPECT_EQ(game::PauseHint::Instance->target()->gameObject()->name(), "NeedleTapObj");

  // One tap: the first blister bursts and the needle waits over the next.
  size_t sounds = Audio::events.size();
  Tap(InPopup("NeedleTapObj"));
  EXPECT_TRUE(Played("ParticleSound2", sounds));
  ASSERT_TRUE(StepUntil([&] { return a->speed == 0; }, kWait));
  EXPECT_FALSE(Shows(On("WoundAnimObj/Blister1")));
  EXPECT_TRUE(Shows(On("WoundAnimObj/Popped1")));
  EXPECT_TRUE(Shows(On("WoundAnimObj/Blister2")));
  StepSeconds(0.25f);
  EXPECT_GT(Find(InPopup("NeedleTapText"))->localScale().x, 0.f);  // the tap hint pops up again

  int before = game::ClinicFrame::interstitialsAsked;
  EXPECT_EQ(1 + TapEachHold(InPopup("NeedleTapObj"), a), 3);  // one tap per blister
  EXPECT_TRUE(Shows(On("WoundAnimObj/Popped3")));
  EXPECT_FALSE(Shows(InPopup("NeedleTapObj")));
  EXPECT_EQ(game::ClinicFrame::interstitialsAsked, before + 1);  // as the tube comes
  ASSERT_TRUE(StepUntil([&] { return DragOn(Tool("TubeDragObj")); }, kWait));
  EXPECT_FALSE(Shows(On("WoundAnimObj")));
  EXPECT_TRUE(Shows(On("TubeAnimObj")));
  EXPECT_TRUE(Shows(On("TubeCollider")));
}

TEST_F(Level2, TheTubeRunsToItsFirstSqueezeThenWaitsForEachTap) {
  UpToTheNeedle();
  Carry(Tool("NeedleDragObj"), On("ColliderStitch1"));
  TapEachHold(InPopup("NeedleTapObj"), AnimatorAt(On("WoundAnimObj")));
  Animator* a = AnimatorAt(On("TubeAnimObj"));
  Carry(Tool("TubeDragObj"), On("TubeCollider"));
  EXPECT_TRUE(Shows(On("TubeAnimObj/TubeObj2")));
  EXPECT_TRUE(Shows(InPopup("NeedleTapObj2")));
  EXPECT_EQ(a->speed, 1);
  // Without a tap it runs on to its first event and holds there.
  ASSERT_TRUE(StepUntil([&] { return a->speed == 0; }, kWait));
  float held = a->time();
  EXPECT_GT(held, 0.9f);
  StepSeconds(2);
  EXPECT_EQ(a->time(), held);
  EXPECT_GT(Find(On("TubeAnimObj/CreamBlob"))->localScale().x, 0.5f);  // the cream is out

  size_t sounds = Audio::events.size();
  Tap(InPopup("NeedleTapObj2"));
  EXPECT_TRUE(Played("ParticleSound3", sounds));
  EXPECT_EQ(1 + TapEachHold(InPopup("NeedleTapObj2"), a), 3);
  EXPECT_FALSE(Shows(InPopup("NeedleTapObj2")));
  EXPECT_TRUE(Shows(On("HandScar")));
  ASSERT_TRUE(StepUntil([&] { return DragOn(Tool("PiodineBottoleDragObj2")); }, kWait));
  EXPECT_TRUE(Shows(On("ColliderPaoidine2")));
}

// Each bottle pours and leaves its target for its cotton, which can be
// carried only once the pouring holds; a cotton dropped beside the wound
// goes back to the tool table.
TEST_F(Level2, EachBottleAndItsCottonShareOneTarget) {
  struct Pair {
    const char* bottle;
    const char* cotton;
    const char* target;
    const char* anim;
  };
  const Pair pairs[] = {{"PiodineBottoleDragObj", "Cotton_BirdDragObj", "ColliderPaoidine1", "PaodineAnimObj1"},
                        {"PiodineBottoleDragObj2", "Cotton_BirdDragObj2", "ColliderPaoidine2", "PaodineAnimObj2"}};
  CheckUp("PiodineBottoleDragObj");
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.bottle);
    if (pair.bottle == pairs[1].bottle) {
      // Between the pairs: plaster, needle, tube.
      Carry(Tool("PurpleBandageDragobj"), On("PaodineAnimObj1/PurpleBandageObj"));
      Carry(Tool("NeedleDragObj"), On("ColliderStitch1"));
      TapEachHold(InPopup("NeedleTapObj"), AnimatorAt(On("WoundAnimObj")));
      Carry(Tool("TubeDragObj"), On("TubeCollider"));
      TapEachHold(InPopup("NeedleTapObj2"), AnimatorAt(On("TubeAnimObj")));
      EXPECT_FALSE(Shows(On(pair.anim)));
    }
    Carry(Tool(pair.bottle), On(pair.target));
    EXPECT_FALSE(Shows(Tool(pair.bottle)));
    EXPECT_TRUE(HasTrigger(On(pair.target)));  // left for the cotton
    Animator* a = AnimatorAt(On(pair.anim));
    ASSERT_TRUE(a->isActiveAndEnabled());
    if (pair.bottle == pairs[1].bottle) {
      EXPECT_FALSE(Shows(On("HandScar")));
    }
    EXPECT_FALSE(DragOn(Tool(pair.cotton)));
    ASSERT_TRUE(StepUntil([&] { return DragOn(Tool(pair.cotton)); }, kWait));
    EXPECT_EQ(a->speed, 0);  // the pouring holds for the cotton
    EXPECT_EQ(Find(On(std::string(pair.anim) + "/Cotton"))->Get<Image>()->color.a, 0.f);  // its own cotton not yet

    Vec2 table = At(Tool(pair.cotton));
    Drag(Tool(pair.cotton), {700, 300});
    StepSeconds(0.5f);
    EXPECT_NEAR(At(Tool(pair.cotton)).x, table.x, 1.f);
    EXPECT_NEAR(At(Tool(pair.cotton)).y, table.y, 1.f);
    EXPECT_EQ(a->speed, 0);

    Carry(Tool(pair.cotton), On(pair.target));
    EXPECT_FALSE(HasTrigger(On(pair.target)));
    EXPECT_EQ(a->speed, 1);
    StepSeconds(3);
  }
  ASSERT_TRUE(StepUntil([&] { return DragOn(Tool("Bandage1")); }, kWait));
  EXPECT_TRUE(Shows("Canvas/BandageParentobj"));
}

// With n plasters in the list, n go on, one after another, and the last one
// ends the level: the popup leaves, the girl smiles, the next button comes
// and takes the ambulance back to the workshop for washing.
TEST_F(Level2, EveryPlasterOfTheListGoesOnAndTheLastEndsTheLevel) {
  for (size_t n : {size_t(1), size_t(3)}) {
    SCOPED_TRACE("plasters " + std::to_string(n));
    if (n != 1) {
      TearDown();
      SetUp();
    }
    Clinic().BandageObj.resize(n);
    CheckUp("PiodineBottoleDragObj");
    Carry(Tool("PiodineBottoleDragObj"), On("ColliderPaoidine1"));
    Carry(Tool("Cotton_BirdDragObj"), On("ColliderPaoidine1"));
    Carry(Tool("PurpleBandageDragobj"), On("PaodineAnimObj1/PurpleBandageObj"));
    Carry(Tool("NeedleDragObj"), On("ColliderStitch1"));
    TapEachHold(InPopup("NeedleTapObj"), AnimatorAt(On("WoundAnimObj")));
    Carry(Tool("TubeDragObj"), On("TubeCollider"));
    TapEachHold(InPopup("NeedleTapObj2"), AnimatorAt(On("TubeAnimObj")));
    Carry(Tool("PiodineBottoleDragObj2"), On("ColliderPaoidine2"));
    Carry(Tool("Cotton_BirdDragObj2"), On("ColliderPaoidine2"));
    int asked = game::ClinicFrame::interstitialsAsked;
    size_t sounds = Audio::events.size();
    for (size_t i = 1; i <= n; ++i) {
      EXPECT_FALSE(Logged("LevelDone"));
      PutOnPlaster(Tool("Bandage" + std::to_string(i)), "PaodineAnimObj2/");
    }
    EXPECT_TRUE(Logged("LevelDone"));
    EXPECT_EQ(game::ClinicFrame::interstitialsAsked, asked);  // none in the plaster step
    int opaque = 0;
    for (int k = 1; k <= 3; ++k)
      if (Find(On("PaodineAnimObj2/BandagePlace" + std::to_string(k)))->Get<Image>()->color.a == 1.f) ++opaque;
    EXPECT_EQ(opaque, int(n));
    if (n < 3) {
      EXPECT_FALSE(DragOn(Tool("Bandage" + std::to_string(n + 1))));
    }
    ASSERT_TRUE(StepUntil([&] { return Find("Canvas/NextBtn")->anchoredPosition().x <= -199.5f; }, kWait));
    EXPECT_TRUE(Shows("Canvas/Patient/PatientWell"));
    EXPECT_FALSE(Shows("Canvas/Patient/PatientHurt"));
    EXPECT_NEAR(Find("Canvas/HandTreatmentPopUpObj")->anchoredPosition().y, 2375, 0.5f);
    EXPECT_TRUE(Played("YouDidItSound", sounds));
    Tap("Canvas/NextBtn");
    StepSeconds(0.6f);
    EXPECT_EQ(game::LoadingMenuScene::sceneName, "5.AmbulanceWorkingScene");
    EXPECT_TRUE(game::GameManager::Instance().CleaningWork);
    EXPECT_FALSE(game::GameManager::Instance().MakingWork);
  }
}

// ------------------------------------------------------------ level 3: the face

class Level3 : public ClinicTreatment {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    Load(3);
  }
  AccidentLevel3ClinicScript& Clinic() { return *AccidentLevel3ClinicScript::Instance; }
};

// Two tools on their way at once: each arrives, shows its own target and can
// be carried; neither takes the other's target.
TEST_F(Level3, TwoOverlappingToolCallsEachBringTheirOwnPair) {
  auto& c = Clinic();
  StepSeconds(1);  // the check-up panel has come in with its whoosh
  size_t sounds = Audio::events.size();
  c.Tools_ComingMethod2(c.EyeDropObj, c.EyeDropColliderObj);
  StepSeconds(0.5f);
  c.Tools_ComingMethod2(c.TubeObj, c.TubeColliderObj);
  StepSeconds(0.6f);
  // The first has arrived, the second is half way.
  EXPECT_TRUE(DragOn(Tool("EyeDropDragObj")));
  EXPECT_TRUE(Shows(On("ColliderEyeDrop1")));
  EXPECT_FALSE(DragOn(Tool("TubeDragObj")));
  EXPECT_FALSE(Shows(On("TubeCollider")));
  StepSeconds(0.5f);
  EXPECT_TRUE(DragOn(Tool("TubeDragObj")));
  EXPECT_TRUE(Shows(On("TubeCollider")));
  EXPECT_NEAR(Find(Tool("TubeDragObj"))->anchoredPosition().x, 535, 0.5f);
  EXPECT_NEAR(Find(Tool("TubeDragObj"))->anchoredPosition().y, -351, 0.5f);
  EXPECT_FALSE(Shows(On("ColliderTwizzer1")));
  EXPECT_EQ(std::count_if(Audio::events.begin() + long(sounds), Audio::events.end(),
                          [](const AudioEvent& e) { return e.what == "play" && e.clip == "WoohSound"; }),
            2);
}

// The whole face: the tweezers' target is "ColliderTwizzer1", the eye opens
// again after the drops, an interstitial after the drops and one after the
// cotton, and the last plaster ends the level through LevelComplete_Method:
// the task stars, the popup leaves, the confetti and the next button, but no
// spoken "You did it".
TEST_F(Level3, TheFaceIsTreatedToolByToolAndTheLastPlasterEndsTheLevelQuietly) {
  CheckUp("TweezerDragObj");
  EXPECT_TRUE(Shows(On("ColliderTwizzer1")));
  // Dropped on the cheek, the tweezers do nothing and spring back.
  Vec2 table = At(Tool("TweezerDragObj"));
  Drag(Tool("TweezerDragObj"), At(On("Swelling")));
  StepSeconds(0.5f);
  EXPECT_TRUE(DragOn(Tool("TweezerDragObj")));
  EXPECT_NEAR(At(Tool("TweezerDragObj")).x, table.x, 1.f);

  Carry(Tool("TweezerDragObj"), On("ColliderTwizzer1"));
  EXPECT_FALSE(HasTrigger(On("ColliderTwizzer1")));
  Carry(Tool("TubeDragObj"), On("TubeCollider"));
  EXPECT_FALSE(Shows(On("TweezerAnimObj")));
  EXPECT_TRUE(Shows(On("TubeAnimObj")));
  int asked = game::ClinicFrame::interstitialsAsked;
  Carry(Tool("EyeDropDragObj"), On("ColliderEyeDrop1"));
  EXPECT_FALSE(Shows(On("Red_EyeObj")));
  ASSERT_TRUE(StepUntil([&] { return Shows(On("Red_EyeObj")); }, kWait));
  EXPECT_EQ(game::ClinicFrame::interstitialsAsked, asked + 1);
  Carry(Tool("PiodineBottoleDragObj"), On("ColliderPaoidine1"));
  EXPECT_TRUE(Logged("Padoine"));
  EXPECT_TRUE(HasTrigger(On("ColliderPaoidine1")));
  ASSERT_TRUE(StepUntil([&] { return DragOn(Tool("Cotton_BirdDragObj")); }, kWait));
  EXPECT_EQ(AnimatorAt(On("PaodineAnimObj1"))->speed, 0);
  EXPECT_FALSE(Shows(On("PaodineAnimObj1/Bottle")));  // the poured bottle makes way for the cotton
  EXPECT_TRUE(Shows(On("ColliderPaoidine1")));
  Carry(Tool("Cotton_BirdDragObj"), On("ColliderPaoidine1"));
  ASSERT_TRUE(StepUntil([&] { return DragOn(Tool("Bandage1")); }, kWait));
  EXPECT_EQ(Find(On("PaodineAnimObj1/MouthHappy"))->Get<Image>()->color.a, 1.f);  // clean, he smiles
  EXPECT_EQ(game::ClinicFrame::interstitialsAsked, asked + 2);

  size_t sounds = Audio::events.size();
  PutOnPlaster(Tool("Bandage1"), "PaodineAnimObj1/");  // onto one of the two on the forehead
  ASSERT_TRUE(StepUntil([&] { return DragOn(Tool("Bandage2")); }, kWait));
  Drag(Tool("Bandage2"), At(On("PaodineAnimObj1/BandagePlace3")));  // the chin
  EXPECT_FALSE(HasTrigger(On("PaodineAnimObj1/BandagePlace3")));
  // A touch sends the plaster's own hand away; after a pause the hint hand
  // carries the last plaster to the place still free.
  ASSERT_TRUE(StepUntil([&] { return DragOn(Tool("Bandage3")); }, kWait));
  Tap(Tool("Bandage3"));
  ASSERT_TRUE(StepUntil([] { return game::PauseHint::Instance && game::PauseHint::Instance->showing(); }, kWait));
  EXPECT_EQ(game::PauseHint::Instance->target()->gameObject()->name(), "Bandage3");
  const GameObject* free = game::PauseHint::Instance->destination();
  ASSERT_NE(free, nullptr);
  EXPECT_NE(free->Get<BoxTrigger>(), nullptr);
  EXPECT_FALSE(Logged("LevelDone"));
  PutOnPlaster(Tool("Bandage3"), "PaodineAnimObj1/");
  EXPECT_TRUE(Logged("LevelDone"));
  EXPECT_TRUE(Clinic().TaskParticle->isPlaying());
  ASSERT_TRUE(StepUntil([&] { return Find("Canvas/NextBtn")->anchoredPosition().x <= -199.5f; }, kWait));
  EXPECT_NEAR(Find("Canvas/FaceTreatmentPopUpObj")->anchoredPosition().y, 2375, 0.5f);
  EXPECT_TRUE(Clinic().LevelParticle->isPlaying());
  EXPECT_TRUE(Shows("Canvas/Patient/PatientWell"));
  EXPECT_FALSE(Shows("Canvas/Patient/PatientHurt"));
  EXPECT_FALSE(Played("YouDidItSound", sounds));
  Tap("Canvas/NextBtn");
  StepSeconds(0.6f);
  EXPECT_EQ(game::LoadingMenuScene::sceneName, "5.AmbulanceWorkingScene");
  EXPECT_TRUE(game::GameManager::Instance().CleaningWork);
}

}  // namespace
