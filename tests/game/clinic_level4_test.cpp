// Level 4's clinic played through the finger: the scanner's sweep (its timing,
// where it ends, its sounds, a second tap), the bone pieces in any order and
// onto any gap, a wrong drop, the pause hint on a free gap, the two
// interstitials, the bandages and the level end.
#include <string>
#include <vector>

#include "clinic/Level4Treatment.h"
#include "draggable/PauseHint.h"
#include "clinic_checkup.h"

using namespace rr;
using game::AccidentLevel4ClinicScript;

namespace {

const std::string kPopup = "Canvas/HandTreatmentPopUpObj/";
const std::string kScanner = kPopup + "PopUp1/ScannerBtn";
const std::string kLaser = kPopup + "PopUp1/ScannerLaser";
const std::string kTray = kPopup + "PopUp2/BonesPlate";
std::string Piece(int i) { return kTray + "/Bone" + std::to_string(i); }
std::string Gap(int i) { return kPopup + "PopUp2/XRay/BonePlace" + std::to_string(i); }
std::string Bandage(int i) { return "Canvas/Treatment/Bandage" + std::to_string(i); }
std::string BandagePlace(int i) { return kPopup + "PopUp3/BandagePlace" + std::to_string(i); }

void ExpectNear(Vec2 got, Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 0.5f);
  EXPECT_NEAR(got.y, want.y, 0.5f);
}

class Clinic4 : public rrtest::ClinicTest {
 protected:
  // Carry a piece round the X-ray and into a gap from the side where no
  // other gap lies (the middle-finger and forearm gaps from the left, the
  // ring-finger gap from the right), so that it meets that gap first.
  void DropInGap(int piece, int gap) {
    Vec2 from = At(Piece(piece)), to = At(Gap(gap));
    float side = gap == 2 ? to.x + 260 : to.x - 380;
    std::vector<Vec2> path = {{from.x, 390}, {side, 390}, {side, to.y}, to};
    Down(from);
    Vec2 cur = from;
    for (Vec2 p : path) {
      for (int i = 1; i <= 8; ++i) MoveTo(cur + (p - cur) * (float(i) / 8));
      cur = p;
    }
    Up(to);
  }
  void SetUp() override {
    ClinicTest::SetUp();
    Load("14.Level4ClinicsScene", 4);
    PassCheckUp();
  }
  AccidentLevel4ClinicScript& Clinic() { return *AccidentLevel4ClinicScript::Instance; }
  int Filled() {
    int n = 0;
    for (int i = 1; i <= 3; ++i) n += Alpha(Gap(i)) == 1.f;
    return n;
  }
  // Tap the scanner and wait for the tray of pieces.
  void Scan() {
    TapWhenOn(kScanner);
    ASSERT_TRUE(StepUntil([&] { return DragOn(Piece(1)); }, 15));
  }
  // Seconds of game time until the condition holds, a frame at a time.
  float SecondsUntil(const std::function<bool()>& cond, float limit = 15) {
    int frames = 0;
    StepUntil(cond, limit, [&] { ++frames; });
    return float(frames) / 60.f;
  }
};

TEST_F(Clinic4, TheScanFadesInSweepsSixTimesAndStopsWithItsSoundsAtTheSixthArrival) {
  ASSERT_TRUE(StepUntil([&] { return ButtonOn(kScanner); }));
  Vec2 start = Anchored(kLaser);
  Audio::events.clear();
  Tap(kScanner);
  EXPECT_EQ(Plays("CheckUpItemSelectSound"), 1);
  EXPECT_EQ(Find(kPopup + "PopUp1/GreenLight2")->Get<Image>()->sprite.id, "clinic/lamp_green");
  EXPECT_EQ(Find(kPopup + "PopUp1/RedLight2")->Get<Image>()->sprite.id, "clinic/lamp_gray");

  // The laser fades in where it is, in silence.
  StepSeconds(0.5f);
  EXPECT_NEAR(Alpha(kLaser), 0.5f, 0.05f);
  ExpectNear(Anchored(kLaser), start);
  EXPECT_EQ(Loop(), "");
  float fade = 0.5f + SecondsUntil([&] { return Loop() == "LaserWorking"; });
  EXPECT_NEAR(fade, 1.0f, 0.05f);
  EXPECT_EQ(OtherLoop1(), "XraySound");
  EXPECT_EQ(Plays("LaserPickUp"), 1);

  // Down, up, down, up, down, up: 1.5 s each, each move started by the
  // arrival of the one before (a chained move may start a frame late).
  for (int move = 0; move < 6; ++move) {
    Vec2 to = move % 2 == 0 ? AccidentLevel4ClinicScript::kLaserLow : AccidentLevel4ClinicScript::kLaserHigh;
    float took = SecondsUntil([&] { return (Anchored(kLaser) - to).length() < 0.01f; });
    EXPECT_NEAR(took, 1.5f, 1.5f / 60) << "move " << move;
    if (move < 5) {
      EXPECT_EQ(Loop(), "LaserWorking") << "move " << move;
      StepFrames(1);
    }
  }
  // The sounds stop on the frame the sixth move ends, with the laser at the top.
  EXPECT_EQ(Loop(), "");
  ExpectNear(Anchored(kLaser), {37, 125});
  EXPECT_EQ(OtherLoop1(), "");
  EXPECT_FALSE(Shows(kPopup + "PopUp1"));
  EXPECT_TRUE(Shows(kPopup + "PopUp2"));
  EXPECT_EQ(Plays("CoolSound"), 1);
}

TEST_F(Clinic4, ASecondTapOnTheScannerIsIgnored) {
  ASSERT_TRUE(StepUntil([&] { return ButtonOn(kScanner); }));
  size_t hands = Clinic().HandIndications.size();
  Audio::events.clear();
  Tap(kScanner);
  double tapped = Time::time;
  StepSeconds(0.3f);
  Tap(kScanner);
  StepSeconds(2.0f);
  Tap(kScanner);
  EXPECT_EQ(Plays("CheckUpItemSelectSound"), 1);
  EXPECT_EQ(Clinic().HandIndications.size(), hands - 1);
  // The one sweep ends on time: 10 s from the first tap.
  ASSERT_TRUE(StepUntil([&] { return Shows(kPopup + "PopUp2"); }, 10));
  EXPECT_NEAR(Time::time - tapped, 10.0, 1.5 / 60);
  ExpectNear(Anchored(kLaser), {37, 125});
  EXPECT_EQ(Plays("LaserPickUp"), 1);
}

TEST_F(Clinic4, BonePiecesGoInAnyOrderOntoAnyGapAndTheLastSendsTheTrayAway) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> moves;  // piece, gap
  };
  const Case cases[] = {
      {"tray order, each onto its own gap", {{1, 1}, {2, 2}, {3, 3}}},
      {"last piece first, onto other gaps", {{3, 1}, {1, 2}, {2, 3}}},
      {"middle first", {{2, 3}, {3, 2}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load("14.Level4ClinicsScene", 4);
    PassCheckUp();
    Scan();
    ExpectNear(Anchored(kTray), {772, -106});
    int asked = game::ClinicFrame::interstitialsAsked;
    for (size_t i = 0; i < c.moves.size(); ++i) {
      auto [piece, gap] = c.moves[i];
      DropInGap(piece, gap);
      StepFrames(2);
      EXPECT_FALSE(Shows(Piece(piece)));
      EXPECT_EQ(Alpha(Gap(gap)), 1.f) << "the gap shows its bone";
      EXPECT_FALSE(HasArea(Gap(gap)));
      EXPECT_EQ(Filled(), int(i) + 1) << "one gap a piece";
      EXPECT_EQ(Clinic().BOnesObj.size(), c.moves.size() - i - 1);
      if (i + 1 < c.moves.size()) {
        StepSeconds(2);
        ExpectNear(Anchored(kTray), {772, -106});
      }
    }
    StepSeconds(1.55f);
    ExpectNear(Anchored(kTray), {2772, -106});
    EXPECT_FALSE(Shows(kPopup + "PopUp2"));
    EXPECT_TRUE(Shows(kPopup + "PopUp3"));
    EXPECT_EQ(game::ClinicFrame::interstitialsAsked, asked + 1) << "one when the tray has left";
    StepSeconds(1.05f);
    ExpectNear(Anchored(Bandage(1)), {535, -351});
    EXPECT_TRUE(DragOn(Bandage(1)));
  }
}

TEST_F(Clinic4, AWrongDropSpringsBackAndTheHintPointsAtAFreeGap) {
  Scan();
  Vec3 home = Find(Piece(2))->worldPosition();
  Drag(Piece(2), {700, -330});
  StepSeconds(0.3f);
  EXPECT_NEAR(Find(Piece(2))->worldPosition().x, home.x, 1.f);
  EXPECT_NEAR(Find(Piece(2))->worldPosition().y, home.y, 1.f);
  EXPECT_TRUE(DragOn(Piece(2)));

  DropInGap(1, 1);
  StepSeconds(5);
  auto* hint = game::PauseHint::Instance;
  ASSERT_TRUE(hint && hint->showing());
  GameObject* place = nullptr;
  ASSERT_TRUE(hint->target()->Ready(place));
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(Filled(), 1);
  EXPECT_NE(place->Get<BoxTrigger>(), nullptr) << "the hint carries to a gap that is still free";
  EXPECT_EQ(place->Get<Image>()->color.a, 0.f);
}

TEST_F(Clinic4, TwoInterstitialsAndTheBandagesEndTheLevel) {
  int asked = game::ClinicFrame::interstitialsAsked;
  TapWhenOn(kScanner);
  ASSERT_TRUE(StepUntil([&] { return Shows(kPopup + "PopUp2"); }, 12));
  EXPECT_EQ(game::ClinicFrame::interstitialsAsked, asked + 1) << "as the tray starts to come in";
  ASSERT_TRUE(StepUntil([&] { return DragOn(Piece(1)); }));
  for (int i = 1; i <= 3; ++i) DropInGap(i, i);
  ASSERT_TRUE(StepUntil([&] { return Shows(kPopup + "PopUp3"); }, 3));
  EXPECT_EQ(game::ClinicFrame::interstitialsAsked, asked + 2) << "when the tray has left";

  CarryWhenReady(Bandage(1), BandagePlace(1));
  StepFrames(2);
  EXPECT_FALSE(Shows(Bandage(1)));
  EXPECT_EQ(Alpha(BandagePlace(1)), 1.f);
  ASSERT_TRUE(StepUntil([&] { return DragOn(Bandage(2)); }, 2));
  ExpectNear(Anchored(Bandage(2)), {535, -351});
  Drag(Bandage(2), At(BandagePlace(2)));
  StepFrames(2);
  EXPECT_EQ(Alpha(BandagePlace(2)), 1.f);
  // The popup leaves, the child smiles and the next button takes the ambulance to be washed.
  EXPECT_FALSE(Shows("Canvas/Patient/HappyChild"));
  StepSeconds(2.6f);
  ExpectNear(Anchored("Canvas/HandTreatmentPopUpObj"), {0, 2375});
  EXPECT_TRUE(Shows("Canvas/Patient/HappyChild"));
  ExpectNear(Anchored("Canvas/NextBtn"), {-200, 180});
  EXPECT_EQ(game::ClinicFrame::interstitialsAsked, asked + 2);
  Tap("Canvas/NextBtn");
  StepSeconds(0.6f);
  EXPECT_EQ(game::LoadingMenuScene::sceneName, "5.AmbulanceWorkingScene");
  EXPECT_TRUE(game::GameManager::Instance().CleaningWork);
}

}  // namespace
