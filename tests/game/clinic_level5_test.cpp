// Level 5's clinic played through the finger: rubbing a mud spot clean (after
// 1.82 s of rubbing and not before), only the current spot reacting, lifting
// the towel (the rubbing sound stops, the spot keeps its alpha), the nail,
// the antiseptic drop on the cotton, the wounds, the bandages and the level end.
#include <cmath>
#include <string>

#include "clinic/Level5Treatment.h"
#include "draggable/PauseHint.h"
#include "clinic_checkup.h"

using namespace rr;
using game::AccidentLevel5ClinicScript;

namespace {

const std::string kFoot = "Canvas/FeetTreatmentPopUpObj/Foot/";
const std::string kTools = "Canvas/Treatment/";
const std::string kTowel = kTools + "WipeTowelDragObj";
const std::string kTweezers = kTools + "TweezerDragObj";
const std::string kBottle = kTools + "PiodineBottoleDragObj";
const std::string kCotton = kTools + "Cotton_BirdDragObj";
std::string Mud(int i) { return kFoot + "Mud" + std::to_string(i); }
std::string Wound(int i) { return kFoot + "Wound" + std::to_string(i); }
std::string Marker(const std::string& spot) { return spot + "/Marker"; }

class Clinic5 : public rrtest::ClinicTest {
 protected:
  void SetUp() override {
    ClinicTest::SetUp();
    Load("16.Level5ClinicsScene", 5);
    PassCheckUp();
    ASSERT_TRUE(StepUntil([&] { return DragOn(kTowel); }, 3));
  }
  AccidentLevel5ClinicScript& Clinic() { return *AccidentLevel5ClinicScript::Instance; }

  // Press the tool and bring it onto the spot (the finger stays down).
  void PressOnto(const std::string& tool, const std::string& spot) {
    finger_ = At(tool);
    Down(finger_);
    Vec2 to = At(spot);
    for (int i = 1; i <= 6; ++i) MoveTo(finger_ + (to - finger_) * (float(i) / 6));
    finger_ = to;
  }
  // Keep rubbing round the spot, a frame at a time.
  void RubFrame() {
    ++rub_;
    MoveTo(finger_ + Vec2{12 * std::cos(rub_ * 0.7f), 9 * std::sin(rub_ * 0.7f)});
  }
  void Lift() { Up(finger_); }
  // Rub until the spot is clean (or the time runs out).
  void RubClean(const std::string& tool, const std::string& spot) {
    ASSERT_TRUE(StepUntil([&] { return HasArea(spot) && DragOn(tool); }, 5)) << spot;
    PressOnto(tool, spot);
    for (int i = 0; i < 240 && HasArea(spot); ++i) RubFrame();
    Lift();
    EXPECT_FALSE(HasArea(spot)) << spot;
  }
  Vec2 finger_;
  int rub_ = 0;
};

TEST_F(Clinic5, AMudSpotIsCleanAfter182SecondsOfRubbingAndNotBefore) {
  EXPECT_TRUE(Shows(Marker(Mud(1))));
  PressOnto(kTowel, Mud(1));
  // Count the physics steps of rubbing: each takes 0.5 x 0.02 of the spot's alpha.
  int steps = 0;
  float last = Alpha(Mud(1));
  while (HasArea(Mud(1)) && steps < 200) {
    RubFrame();
    float a = Alpha(Mud(1));
    if (a < last) {
      ++steps;
      if (HasArea(Mud(1))) {
        EXPECT_GT(a, 0.09f) << "never clean while above 0.09";
        EXPECT_EQ(Loop(), "PolishRemoverSound");
        EXPECT_NEAR(last - a, 0.01f, 1e-4f);
      }
    }
    last = a;
  }
  EXPECT_EQ(steps, 91) << "1.82 s of 0.02 s steps";
  EXPECT_FALSE(HasArea(Mud(1)));
  EXPECT_FALSE(Shows(Marker(Mud(1))));
  EXPECT_EQ(Loop(), "") << "a clean spot rubs no more";
  // The next spot is the one to rub now.
  EXPECT_TRUE(HasArea(Mud(2)));
  EXPECT_TRUE(Shows(Marker(Mud(2))));
  EXPECT_EQ(Find(Mud(1))->Get<Image>()->color.r, 1.f);
  Lift();
  StepSeconds(0.5f);
  EXPECT_EQ(Alpha(Mud(1)), 0.f) << "its last trace fades away";
}

TEST_F(Clinic5, OnlyTheCurrentSpotReacts) {
  float before1 = Alpha(Mud(1));
  PressOnto(kTowel, Mud(3));
  for (int i = 0; i < 180; ++i) RubFrame();
  EXPECT_EQ(Alpha(Mud(3)), 1.f);
  EXPECT_EQ(Alpha(Mud(1)), before1);
  EXPECT_TRUE(HasArea(Mud(1)));
  EXPECT_EQ(Loop(), "") << "rubbing a later spot makes no sound";
  Lift();
  // Once the earlier ones are clean, the same rubbing works.
  RubClean(kTowel, Mud(1));
  RubClean(kTowel, Mud(2));
  PressOnto(kTowel, Mud(3));
  for (int i = 0; i < 30; ++i) RubFrame();
  EXPECT_LT(Alpha(Mud(3)), 1.f);
  Lift();
}

TEST_F(Clinic5, AfterAPauseTheHintCarriesTheTowelToTheCurrentSpot) {
  // The scene's own hand points at the towel first; a touch sends it away.
  EXPECT_TRUE(Shows(kTowel + "/TowelHand"));
  Tap(kTowel);
  EXPECT_FALSE(Shows(kTowel + "/TowelHand"));
  for (int spot = 1; spot <= 2; ++spot) {
    SCOPED_TRACE(spot);
    StepSeconds(5);
    auto* hint = game::PauseHint::Instance;
    ASSERT_TRUE(hint && hint->showing());
    EXPECT_EQ(hint->target()->gameObject(), Find(kTowel));
    GameObject* place = nullptr;
    ASSERT_TRUE(hint->target()->Ready(place));
    EXPECT_EQ(place, Find(Mud(spot))) << "not a spot that waits its turn";
    RubClean(kTowel, Mud(spot));
  }
}

TEST_F(Clinic5, LiftingTheTowelStopsTheRubbingAndKeepsTheAlpha) {
  PressOnto(kTowel, Mud(1));
  for (int i = 0; i < 60; ++i) RubFrame();
  EXPECT_EQ(Loop(), "PolishRemoverSound");
  Lift();
  float rubbed = Alpha(Mud(1));
  EXPECT_LT(rubbed, 0.6f);
  EXPECT_EQ(Loop(), "");
  StepSeconds(2);
  EXPECT_EQ(Alpha(Mud(1)), rubbed);
  EXPECT_TRUE(HasArea(Mud(1)));
  // Sliding off the spot with the finger still down stops the sound too.
  PressOnto(kTowel, Mud(1));
  for (int i = 0; i < 10; ++i) RubFrame();
  EXPECT_EQ(Loop(), "PolishRemoverSound");
  for (int i = 1; i <= 6; ++i) MoveTo(finger_ + Vec2{0, -60.f * i});
  EXPECT_EQ(Loop(), "");
  float slid = Alpha(Mud(1));
  EXPECT_LT(slid, rubbed);
  StepSeconds(1);
  EXPECT_EQ(Alpha(Mud(1)), slid);
  Lift();
  // Rubbing again goes on from there.
  PressOnto(kTowel, Mud(1));
  int frames = 0;
  while (HasArea(Mud(1)) && frames < 200) {
    RubFrame();
    ++frames;
  }
  EXPECT_LT(frames, 70) << "the rest of the alpha only";
  Lift();
}

TEST_F(Clinic5, NailAntisepticWoundsAndBandagesEndTheLevel) {
  int asked = game::ClinicFrame::interstitialsAsked;
  for (int i = 1; i <= 3; ++i) RubClean(kTowel, Mud(i));
  EXPECT_EQ(game::ClinicFrame::interstitialsAsked, asked + 1) << "as the towel leaves";

  // The tweezers' tips go onto the nail: they disappear and the nail comes out.
  ASSERT_TRUE(StepUntil([&] { return DragOn(kTweezers); }, 4));
  Drag(kTweezers, At(kFoot + "NailAnim/NailObjPick") + Vec2{100, 0});
  EXPECT_FALSE(Shows(kTweezers));
  Vec2 bottleAway = Anchored(kBottle);
  // The animation calls NailObjMethod when the nail is out; the bottle starts 1 s later.
  ASSERT_TRUE(StepUntil([&] { return Anchored(kBottle).x != bottleAway.x; }, 5));

  // The bottle on the cotton tips over and lets a drop fall.
  ASSERT_TRUE(StepUntil([&] { return DragOn(kBottle); }, 4));
  Drag(kBottle, At(kCotton));
  StepSeconds(1.55f);
  EXPECT_NEAR(Find(kBottle)->localEuler().z, 160, 0.5f);
  EXPECT_NEAR(Find(kBottle + "/Drop")->localScale().x, 1, 0.05f);
  StepSeconds(0.5f);
  Vec2 drop = Anchored(kBottle + "/Drop");
  EXPECT_NEAR(drop.x, -20, 0.5f);
  EXPECT_NEAR(drop.y, 200, 0.5f);
  EXPECT_EQ(Find(kCotton)->Get<Image>()->color, AccidentLevel5ClinicScript::kCottonWet);
  EXPECT_FALSE(DragOn(kCotton));
  StepSeconds(1.05f);
  EXPECT_EQ(Alpha(kBottle + "/Drop"), 0.f);
  ASSERT_TRUE(StepUntil([&] { return DragOn(kCotton); }, 2));

  for (int i = 1; i <= 2; ++i) RubClean(kCotton, Wound(i));
  ASSERT_TRUE(StepUntil([&] { return DragOn(kTools + "Bandage1"); }, 3));
  EXPECT_EQ(game::ClinicFrame::interstitialsAsked, asked + 2) << "when the cotton has left";
  Drag(kTools + "Bandage1", At(kFoot + "BandagePlace1"));
  ASSERT_TRUE(StepUntil([&] { return DragOn(kTools + "Bandage2"); }, 2));
  Drag(kTools + "Bandage2", At(kFoot + "BandagePlace2"));
  EXPECT_EQ(Alpha(kFoot + "BandagePlace2"), 1.f);
  ASSERT_TRUE(StepUntil([&] { return Anchored("Canvas/NextBtn").x <= -199.5f; }, 4));
  EXPECT_TRUE(Shows("Canvas/Patient/HappyChild"));
  Tap("Canvas/NextBtn");
  StepSeconds(0.6f);
  EXPECT_EQ(game::LoadingMenuScene::sceneName, "5.AmbulanceWorkingScene");
}

}  // namespace
