// The level-1 clinic played through the finger: the check-up station (its
// offers, its tools, its counters and their step times), tools dropped where
// they do nothing, the leg treatment with its stitches and plasters, the
// interstitials of the plaster step and the way back to washing.
#include <algorithm>
#include <string>
#include <vector>

#include "clinic/ClinicFrame.h"
#include "clinic/Level1Treatment.h"
#include "draggable/GrageToolDrag.h"
#include "engine/audio.h"
#include "engine/components.h"
#include "shell/GameManager.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "game_fixture.h"
#include "support.h"

using namespace rr;
using game::AccidentLevel1ClinicScript;

namespace {

const char* kScene = "8.Level1ClinicsScene";
const char* kPanel = "Canvas/CheckUp";
const char* kButtons[] = {"Canvas/CheckUp/NebulizerBtn", "Canvas/CheckUp/ThermometerBtn", "Canvas/CheckUp/BPBtn"};
const char* kNebulizer = "Canvas/Tools/NebulizerMachineParent";
const char* kThermometer = "Canvas/Tools/Thermometer";
const char* kBP = "Canvas/Tools/BPMachineParent";
const char* kNebulizerOn = "Canvas/Tools/NebulizerMachineParent/NebulizerOnBtn";
const char* kBPOn = "Canvas/Tools/BPMachineParent/BloodPressureOnBtn";
const char* kNebulizerTarget = "Canvas/Patient/ColliderNebulizer1";
const char* kThermometerTarget = "Canvas/Patient/ColliderThermometer";
const char* kBPTarget = "Canvas/Patient/ColliderBP1";
const char* kPopup = "Canvas/LegTreatmentPopUpObj";
const char* kNext = "Canvas/NextBtn";

std::string InPopup(const std::string& name) { return std::string(kPopup) + "/" + name; }
std::string Tool(const std::string& name) { return "Canvas/Treatment/" + name; }

// When a text took each value it showed, in game time.
struct Reading {
  std::vector<std::string> values;
  std::vector<double> at;
  void Watch(Text* t) {
    if (values.empty() || values.back() != t->text) {
      values.push_back(t->text);
      at.push_back(Time::time);
    }
  }
  bool Showed(const std::string& v) const { return std::find(values.begin(), values.end(), v) != values.end(); }
};

class ClinicLevel1 : public rrtest::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    game::GameManager::Instance().SelectedLevel = 1;
    game::GameManager::Instance().MakingWork = true;
    World::Get().LoadSceneNow(kScene);
    StepFrames(1);
  }
  AccidentLevel1ClinicScript& Clinic() { return *AccidentLevel1ClinicScript::Instance; }
  bool ButtonOn(const std::string& path) {
    auto* b = Find(path)->Get<Button>();
    return b && b->isActiveAndEnabled();
  }
  bool DragOn(const std::string& path) {
    auto* d = Find(path)->Get<game::GrageToolDrag>();
    return d && d->isActiveAndEnabled();
  }
  bool Shows(const std::string& path) { return Find(path)->activeInHierarchy(); }
  // The longest a step waits for what it expects: a minute of game time.
  static constexpr float kWait = 60;
  void Offer(int item) {
    ASSERT_TRUE(StepUntil([&] { return ButtonOn(kButtons[item]); }, kWait)) << kButtons[item];
    Tap(kButtons[item]);
  }
  void Carry(const std::string& tool, const std::string& target) {
    ASSERT_TRUE(StepUntil([&] { return DragOn(tool); }, kWait)) << tool;
    Drag(tool, At(target));
  }
  void SwitchOn(const std::string& button) {
    ASSERT_TRUE(StepUntil([&] { return ButtonOn(button); }, kWait)) << button;
    Tap(button);
  }
  void NebulizerStep() {
    Offer(0);
    Carry(kNebulizer, kNebulizerTarget);
    SwitchOn(kNebulizerOn);
  }
  // Until the thermometer has turned in the patient's mouth.
  void ThermometerStep() {
    Offer(1);
    Carry(kThermometer, kThermometerTarget);
    ASSERT_TRUE(StepUntil([&] { return Clinic().ThermometerText->text == "0"; }, kWait));
  }
  void CheckUp() {
    NebulizerStep();
    ThermometerStep();
    Offer(2);
    Carry(kBP, kBPTarget);
    SwitchOn(kBPOn);
    ASSERT_TRUE(StepUntil([&] { return DragOn(Tool("TweezerDragObj")); }, kWait));
  }
  // The treatment up to the first plaster on the tool table.
  void TreatUntilPlasters() {
    for (auto [tool, target] : {std::pair{"TweezerDragObj", "ColliderTweezer1"}, std::pair{"ScissorDragObj", "ColliderScissor1"},
                                std::pair{"PiodineBottoleDragObj", "ColliderPaoidine1"},
                                std::pair{"Cotton_BirdDragObj", "ColliderPaoidine1"}, std::pair{"NeedleDragObj", "ColliderStitch1"}})
      Carry(Tool(tool), InPopup(target));
    Stitch();
  }
  // One tap for each stitch the needle waits for.
  int Stitch() {
    std::string tap = InPopup("NeedleTapObj");
    int taps = 0;
    Animator* a = Clinic().WoundAnimObj->Get<Animator>();
    while (StepUntil([&] { return !Shows(tap) || a->speed == 0; }, kWait) && Shows(tap)) {
      Tap(tap);
      ++taps;
      StepFrames(2);
    }
    return taps;
  }
  std::string FreePlace() {
    for (int k = 1; k <= 3; ++k)
      if (Find(InPopup("BandagePlace" + std::to_string(k)))->Get<BoxTrigger>()) return InPopup("BandagePlace" + std::to_string(k));
    return "";
  }
};

// ------------------------------------------------------------ the check-up

TEST_F(ClinicLevel1, ThePanelOffersTheThreeItemsInOrderAndEachToolComesInWhenChosen) {
  ASSERT_TRUE(StepUntil([&] { return ButtonOn(kButtons[0]); }, kWait));
  EXPECT_NEAR(Find(kPanel)->anchoredPosition().x, -97, 0.5f);
  EXPECT_FALSE(ButtonOn(kButtons[1]));
  EXPECT_FALSE(ButtonOn(kButtons[2]));
  EXPECT_TRUE(Shows("Canvas/CheckUp/NebulizerBtn/Hand"));
  // The two later buttons do nothing yet.
  Tap(kButtons[1]);
  StepSeconds(2);
  EXPECT_EQ(Clinic().CheckUpCount, 0);
  EXPECT_FALSE(Shows(kNebulizerTarget));

  Tap(kButtons[0]);
  EXPECT_FALSE(ButtonOn(kButtons[0]));  // a second tap does nothing
  ASSERT_TRUE(StepUntil([&] { return DragOn(kNebulizer); }, kWait));
  EXPECT_EQ(Clinic().CheckUpCount, 1);
  EXPECT_NEAR(Find(kNebulizer)->anchoredPosition().x, 535, 0.5f);
  EXPECT_NEAR(Find(kNebulizer)->anchoredPosition().y, -351, 0.5f);
  EXPECT_NEAR(Find(kPanel)->anchoredPosition().x, 1101, 0.5f);
  EXPECT_TRUE(Shows(kNebulizerTarget));
  EXPECT_TRUE(Shows("Canvas/CheckUp/NebulizerBtn/Tick"));
  EXPECT_TRUE(Shows("Canvas/Hands/NebulizerHand"));

  // Pressing the tool hides every hand; the drop settles it at its rest place.
  Drag(kNebulizer, At(kNebulizerTarget), 10, false);
  EXPECT_FALSE(Shows("Canvas/Hands/NebulizerHand"));
  EXPECT_TRUE(Logged("Nebulizder"));
  Up(At(kNebulizerTarget));
  StepSeconds(0.6f);
  EXPECT_NEAR(Find(kNebulizer)->anchoredPosition().x, -24, 0.5f);
  EXPECT_NEAR(Find(kNebulizer)->anchoredPosition().y, -251, 0.5f);
  EXPECT_EQ(Find(kNebulizer)->Get<game::GrageToolDrag>(), nullptr);
  EXPECT_EQ(Find(kNebulizer)->Get<Image>(), nullptr);          // its own picture went,
  EXPECT_NE(Find(kNebulizer + std::string("/Machine"))->Get<Image>(), nullptr);  // the machine stays
  EXPECT_EQ(Find(kNebulizerTarget)->Get<BoxTrigger>(), nullptr);
  EXPECT_TRUE(ButtonOn(kNebulizerOn));

  Tap(kNebulizerOn);
  EXPECT_EQ(Clinic().GreenLight->sprite.id, "clinic/lamp_green");
  EXPECT_EQ(Clinic().RedLight->sprite.id, "clinic/lamp_gray");
  EXPECT_TRUE(Clinic().NebulizerSmokeParticle->isPlaying());
  EXPECT_FALSE(ButtonOn(kNebulizerOn));
  ASSERT_TRUE(StepUntil([&] { return ButtonOn(kButtons[1]); }, kWait));
  EXPECT_TRUE(Clinic().NebulizerSmokeParticle->isPlaying());  // it smokes on until the thermometer is done

  Tap("Canvas/SettingsBtn");
  EXPECT_TRUE(Shows("Canvas/SettingsPopup"));
}

// Every counter shows each count for one step, its step set by countSpeed,
// and ends on its final text.
TEST_F(ClinicLevel1, TheReadingsCountUpAtTheirStepTimesToTheirFinalTexts) {
  for (float speed : {3.f, 6.f}) {
    SCOPED_TRACE("countSpeed " + std::to_string(speed));
    if (speed != 3.f) {
      TearDown();
      SetUp();
    }
    Clinic().countSpeed = speed;
    NebulizerStep();
    Offer(1);
    Carry(kThermometer, kThermometerTarget);
    Reading thermo;
    ASSERT_TRUE(StepUntil([&] {
      thermo.Watch(Clinic().ThermometerText);
      return Clinic().ThermometerText->text == "99";
    }, kWait));
    for (int i = 0; i < 60; ++i) {
      StepFrames(1);
      thermo.Watch(Clinic().ThermometerText);
    }
    EXPECT_EQ(Clinic().ThermometerText->text, "99");
    EXPECT_FALSE(thermo.Showed("100"));
    ASSERT_EQ(thermo.values.size(), 101u);  // "" then 0 to 99
    for (int n = 0; n <= 99; ++n) EXPECT_EQ(thermo.values[size_t(n) + 1], std::to_string(n));
    // 99 steps from "0" to "99", each 0.2 / countSpeed s (a frame either way).
    EXPECT_NEAR(thermo.at[100] - thermo.at[1], 99 * 0.2 / speed, 2.0 / 60);

    Offer(2);
    Carry(kBP, kBPTarget);
    ASSERT_TRUE(StepUntil([&] { return ButtonOn(kBPOn); }, kWait));
    Tap(kBPOn);
    double on = Time::time;
    Reading r[3];
    Text* texts[3] = {Clinic().BloodPressureText1, Clinic().BloodPressureText2, Clinic().BloodPressureText3};
    ASSERT_TRUE(StepUntil([&] {
      for (int k = 0; k < 3; ++k) r[k].Watch(texts[k]);
      return texts[1]->text == "80" && Time::time - r[1].at.back() > 1;
    }, kWait));
    struct Row {
      int bound;
      double start, step;
    } rows[3] = {{91, 0.1, 0.1 / speed}, {80, 3.1, 0.5 / speed}, {85, 8.1, 0.1 / speed}};
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE("reading " + std::to_string(k + 1));
      EXPECT_EQ(texts[k]->text, std::to_string(rows[k].bound));
      ASSERT_EQ(r[k].values.size(), size_t(rows[k].bound) + 2);
      EXPECT_EQ(r[k].values[1], "0");
      EXPECT_NEAR(r[k].at[1] - on, rows[k].start, 2.0 / 60);
      EXPECT_NEAR(r[k].at.back() - r[k].at[1], rows[k].bound * rows[k].step, 3.0 / 60);
    }
  }
}

// The third offer: Delay3 offers it before it sets the count back, so the
// blood-pressure machine (by then the only tool left) is the one that comes.
TEST_F(ClinicLevel1, AfterTheThermometerTheThirdOfferBringsTheBloodPressureMachine) {
  NebulizerStep();
  ThermometerStep();
  double turned = Time::time;
  EXPECT_EQ(Clinic().CheckUpCount, 2);
  // The panel starts to come in 7 s after the thermometer has turned.
  ASSERT_TRUE(StepUntil([&] { return Find(kPanel)->anchoredPosition().x < 1100.5f; }, kWait));
  EXPECT_NEAR(Time::time - turned, 7, 2.0 / 60);
  EXPECT_EQ(Clinic().CheckUpCount, 0);
  ASSERT_EQ(Clinic().CheckUpTools.size(), 1u);
  EXPECT_EQ(Clinic().CheckUpTools[0]->name(), "BPMachineParent");
  EXPECT_NEAR(Find(kNebulizer)->anchoredPosition().x, 2535, 0.5f);
  EXPECT_NEAR(Find(kThermometer)->anchoredPosition().x, 2535, 0.5f);
  EXPECT_FALSE(Clinic().NebulizerSmokeParticle->isPlaying());
  EXPECT_FALSE(ButtonOn(kButtons[2]));
  StepSeconds(0.52f);
  EXPECT_TRUE(ButtonOn(kButtons[2]));

  Tap(kButtons[2]);
  ASSERT_TRUE(StepUntil([&] { return DragOn(kBP); }, kWait));
  EXPECT_EQ(Clinic().CheckUpCount, 1);
  EXPECT_NEAR(Find(kBP)->anchoredPosition().x, 535, 0.5f);
  EXPECT_TRUE(Shows(kBPTarget));
}

// A scene whose lists run short: the step that needs the missing entry stops
// where it is. A tool with no tick or no place on the patient comes in but
// cannot be carried; the thermometer's end with fewer than two tools leaves
// both where they are and offers nothing more.
TEST_F(ClinicLevel1, AStepWhoseListEntryIsMissingStopsThere) {
  const struct {
    const char* emptied;
  } kLists[] = {{"CheckUpTicks"}, {"CheckUpColliderObj"}};
  for (const auto& k : kLists) {
    SCOPED_TRACE(k.emptied);
    TearDown();
    SetUp();
    auto& c = Clinic();
    (std::string(k.emptied) == "CheckUpTicks" ? c.CheckUpTicks : c.CheckUpColliderObj).clear();
    App::logLines.clear();
    Offer(0);
    StepSeconds(2.5f);
    EXPECT_NEAR(Find(kNebulizer)->anchoredPosition().x, 535, 0.5f) << "the nebulizer came in";
    EXPECT_FALSE(DragOn(kNebulizer)) << "but it cannot be carried";
    EXPECT_EQ(c.CheckUpCount, 0);
    EXPECT_FALSE(Shows(kNebulizerTarget));
    for (GameObject* h : c.HandIndications) EXPECT_FALSE(h->activeInHierarchy()) << h->path();
    EXPECT_TRUE(Logged(std::string("Delay1: the scene's list ") + k.emptied + " has no entry"));
  }

  TearDown();
  SetUp();
  NebulizerStep();
  ThermometerStep();
  auto& c = Clinic();
  c.CheckUpTools.erase(c.CheckUpTools.begin(), c.CheckUpTools.begin() + 2);  // only the blood-pressure machine
  Audio::events.clear();
  StepSeconds(9);
  EXPECT_TRUE(Logged("Delay3: the scene's list CheckUpTools has no entry"));
  EXPECT_EQ(std::count_if(Audio::events.begin(), Audio::events.end(),
                          [](const AudioEvent& e) { return e.clip == "CorrectThingHappenSound"; }),
            0);
  EXPECT_NEAR(Find(kThermometer)->anchoredPosition().x, -416, 0.5f) << "the thermometer stays in";
  EXPECT_NEAR(Find(kPanel)->anchoredPosition().x, 1101, 0.5f) << "no third offer";
  EXPECT_EQ(c.CheckUpCount, 2);
}

// ------------------------------------------------------------ wrong drops

TEST_F(ClinicLevel1, AToolDroppedOnAnotherTargetRunsNoRuleAndSpringsBack) {
  // The nebulizer over the thermometer's target (shown here for the test).
  Offer(0);
  ASSERT_TRUE(StepUntil([&] { return DragOn(kNebulizer); }, kWait));
  Find(kThermometerTarget)->SetActive(true);
  Vec2 rest = At(kNebulizer);
  rr::App::logLines.clear();
  Drag(kNebulizer, At(kThermometerTarget) + Vec2{0, 40});
  StepSeconds(0.3f);
  EXPECT_FALSE(Logged("Nebulizder"));
  EXPECT_NE(Find(kNebulizer)->Get<game::GrageToolDrag>(), nullptr);
  EXPECT_NE(Find(kThermometerTarget)->Get<BoxTrigger>(), nullptr);
  EXPECT_NEAR(At(kNebulizer).x, rest.x, 0.5f);
  EXPECT_NEAR(At(kNebulizer).y, rest.y, 0.5f);
  EXPECT_FALSE(ButtonOn(kNebulizerOn));
  Find(kThermometerTarget)->SetActive(false);
  // Its own target still takes it.
  Drag(kNebulizer, At(kNebulizerTarget));
  EXPECT_TRUE(Logged("Nebulizder"));
  SwitchOn(kNebulizerOn);

  // The scissors on a plaster place, from the side away from their own target.
  ThermometerStep();
  Offer(2);
  Carry(kBP, kBPTarget);
  SwitchOn(kBPOn);
  Carry(Tool("TweezerDragObj"), InPopup("ColliderTweezer1"));
  std::string scissors = Tool("ScissorDragObj");
  ASSERT_TRUE(StepUntil([&] { return DragOn(scissors); }, kWait));
  size_t hands = Clinic().HandIndications.size();
  rest = At(scissors);
  rr::App::logLines.clear();
  Drag(scissors, At(InPopup("BandagePlace1")) + Vec2{40, 0});
  StepSeconds(0.3f);
  EXPECT_FALSE(Logged("BloodPressure"));
  EXPECT_TRUE(Shows(scissors));
  EXPECT_NE(Find(InPopup("BandagePlace1"))->Get<BoxTrigger>(), nullptr);
  EXPECT_FLOAT_EQ(Find(InPopup("BandagePlace1"))->Get<Image>()->color.a, 0.f);
  EXPECT_EQ(Clinic().HandIndications.size(), hands);
  EXPECT_NEAR(At(scissors).x, rest.x, 0.5f);
  EXPECT_NEAR(At(scissors).y, rest.y, 0.5f);
  EXPECT_FALSE(Clinic().ScissorAnimObj->Get<Animator>()->isActiveAndEnabled());
}

// ------------------------------------------------------------ the treatment

TEST_F(ClinicLevel1, TheLegIsTreatedToolByToolAndStitchedOneTapAStitch) {
  CheckUp();
  EXPECT_NEAR(Find(kPopup)->anchoredPosition().y, 75, 0.5f);
  EXPECT_TRUE(Shows(InPopup("ColliderTweezer1")));
  Carry(Tool("TweezerDragObj"), InPopup("ColliderTweezer1"));
  EXPECT_FALSE(Shows(Tool("TweezerDragObj")));
  ASSERT_TRUE(StepUntil([&] { return DragOn(Tool("ScissorDragObj")); }, kWait));
  EXPECT_TRUE(Logged("Done G Done"));
  EXPECT_TRUE(Shows("Canvas/Hands/ScissorHand"));
  Carry(Tool("ScissorDragObj"), InPopup("ColliderScissor1"));
  int before = game::ClinicFrame::interstitialsAsked;
  ASSERT_TRUE(StepUntil([&] { return DragOn(Tool("PiodineBottoleDragObj")); }, kWait));
  EXPECT_EQ(game::ClinicFrame::interstitialsAsked, before + 1);  // as the bottle comes
  EXPECT_FALSE(Shows(InPopup("ScissorAnimObj")));
  EXPECT_TRUE(Shows(InPopup("PaodineAnimObj")));

  // The cotton can only be carried once the antiseptic animation holds for it.
  EXPECT_FALSE(DragOn(Tool("Cotton_BirdDragObj")));
  Carry(Tool("PiodineBottoleDragObj"), InPopup("ColliderPaoidine1"));
  EXPECT_NE(Find(InPopup("ColliderPaoidine1"))->Get<BoxTrigger>(), nullptr);  // kept for the cotton
  Animator* antiseptic = Clinic().PaodineAnimObj->Get<Animator>();
  ASSERT_TRUE(StepUntil([&] { return DragOn(Tool("Cotton_BirdDragObj")); }, kWait));
  EXPECT_TRUE(Shows("Canvas/Hands/CottonHand"));
  EXPECT_EQ(antiseptic->speed, 0);
  float held = antiseptic->time();
  StepSeconds(1);
  EXPECT_FLOAT_EQ(antiseptic->time(), held);
  Carry(Tool("Cotton_BirdDragObj"), InPopup("ColliderPaoidine1"));
  EXPECT_EQ(antiseptic->speed, 1);
  EXPECT_EQ(Find(InPopup("ColliderPaoidine1"))->Get<BoxTrigger>(), nullptr);
  ASSERT_TRUE(StepUntil([&] { return DragOn(Tool("NeedleDragObj")); }, kWait));
  EXPECT_FALSE(Shows(InPopup("SimpleWoundObj")));
  EXPECT_TRUE(Shows(InPopup("WoundAnimObj")));

  // The needle: the stitching holds on its first frame until the first tap.
  Carry(Tool("NeedleDragObj"), InPopup("ColliderStitch1"));
  Animator* stitching = Clinic().WoundAnimObj->Get<Animator>();
  EXPECT_TRUE(Shows(InPopup("NeedleTapObj")));
  StepSeconds(1);
  EXPECT_EQ(stitching->time(), 0);
  EXPECT_GT(Find(InPopup("NeedleTapObj/NeedleTapText"))->localScale().x, 0.9f);  // the tap hint popped in
  StepSeconds(2.1f);
  EXPECT_LT(Find(InPopup("NeedleTapObj/NeedleTapText"))->localScale().x, 0.1f);  // and out
  // A child who waits is shown where to tap.
  StepSeconds(1.5f);
  EXPECT_TRUE(Logged("hint NeedleTapObj"));
  // A tap while it runs changes nothing but the sound.
  Tap(InPopup("NeedleTapObj"));
  Tap(InPopup("NeedleTapObj"));
  StepUntil([&] { return stitching->speed == 0; }, kWait);
  EXPECT_TRUE(Find(InPopup("WoundAnimObj/Stitch1"))->Get<Image>()->color.a > 0.99f);
  EXPECT_TRUE(Find(InPopup("WoundAnimObj/Stitch2"))->Get<Image>()->color.a < 0.01f);
  // Three more segments, three more taps.
  EXPECT_EQ(Stitch(), 3);
  EXPECT_FALSE(Shows(InPopup("NeedleTapObj")));
  ASSERT_TRUE(StepUntil([&] { return DragOn(Tool("Bandage1")); }, kWait));
  EXPECT_TRUE(Shows("Canvas/BandageParentobj"));
  EXPECT_TRUE(Shows("Canvas/Hands/BandageHand1"));
  EXPECT_EQ(Clinic().HandIndications.size(), 3u);
}

// With n plasters, n go on (any plaster on any free place), n interstitials
// are asked for in the plaster step, and the last one ends the level.
TEST_F(ClinicLevel1, EachPlasterGoesOnAFreePlaceWithAnInterstitialAndTheLastEndsTheLevel) {
  for (size_t n : {1u, 2u, 3u}) {
    SCOPED_TRACE(std::to_string(n) + " plasters");
    if (n != 1) {
      TearDown();
      SetUp();
    }
    Clinic().BandageObj.resize(n);
    CheckUp();
    Carry(Tool("TweezerDragObj"), InPopup("ColliderTweezer1"));
    Carry(Tool("ScissorDragObj"), InPopup("ColliderScissor1"));
    Carry(Tool("PiodineBottoleDragObj"), InPopup("ColliderPaoidine1"));
    Carry(Tool("Cotton_BirdDragObj"), InPopup("ColliderPaoidine1"));
    Carry(Tool("NeedleDragObj"), InPopup("ColliderStitch1"));
    int before = game::ClinicFrame::interstitialsAsked;
    rr::App::logLines.clear();
    Stitch();
    for (size_t i = 1; i <= n; ++i) {
      std::string plaster = Tool("Bandage" + std::to_string(i));
      std::string place = FreePlace();
      Carry(plaster, place);
      EXPECT_FALSE(Shows(plaster));
      Image* on = Find(place)->Get<Image>();
      EXPECT_FLOAT_EQ(on->color.a, 1.f);
      EXPECT_FLOAT_EQ(on->color.r, 1.f);
      EXPECT_EQ(Find(place)->Get<BoxTrigger>(), nullptr);
      EXPECT_EQ(Logged("LevelDone"), i == n);
    }
    EXPECT_EQ(game::ClinicFrame::interstitialsAsked - before, int(n));
    EXPECT_TRUE(Clinic().BandageObj.empty());
    // The level end: the popup leaves, then the next button comes in.
    ASSERT_TRUE(StepUntil([&] { return Find(kNext)->anchoredPosition().x <= -199.5f; }, kWait));
    EXPECT_NEAR(Find(kPopup)->anchoredPosition().y, 2375, 0.5f);
  }
}

TEST_F(ClinicLevel1, TheNextButtonGoesBackToTheWorkshopToWash) {
  CheckUp();
  TreatUntilPlasters();
  for (int i = 1; i <= 3; ++i) Carry(Tool("Bandage" + std::to_string(i)), FreePlace());
  EXPECT_FALSE(Shows("Canvas/Patient/PatientWell"));
  ASSERT_TRUE(StepUntil([&] { return Find(kNext)->anchoredPosition().x <= -199.5f; }, kWait));
  EXPECT_TRUE(Shows("Canvas/Patient/PatientWell"));  // smiling, patched up
  EXPECT_FALSE(Logged("hint NextBtn"));  // never while it waited off the screen
  StepSeconds(4.5f);
  EXPECT_TRUE(Logged("hint NextBtn"));
  Tap(kNext);
  Tap(kNext);  // a second tap waits out its own half second, with the same effect
  StepSeconds(0.45f);
  EXPECT_EQ(World::Get().activeSceneName(), kScene);
  EXPECT_TRUE(game::GameManager::Instance().MakingWork);
  StepSeconds(0.1f);
  EXPECT_EQ(World::Get().activeSceneName(), "LoadingMenu");
  EXPECT_EQ(game::LoadingMenuScene::sceneName, "5.AmbulanceWorkingScene");
  EXPECT_FALSE(game::GameManager::Instance().MakingWork);
  EXPECT_TRUE(game::GameManager::Instance().CleaningWork);
}

}  // namespace
