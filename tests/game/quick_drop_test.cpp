// A quick drop: the finger presses, carries the thing onto its place and
// lets go, all between two frames, on a fast machine and on a slow one. The
// drop is decided where the finger let go, even though no physics step saw
// the thing there; let go beside the place, it springs back.
#include <algorithm>
#include <string>

#include "clinic/ClinicFrame.h"
#include "engine/components.h"
#include "game/clinic_checkup.h"
#include "workshop/GrageScript.h"
#include "workshop/TruckToolsDragScript.h"

using namespace rr;

namespace {

// Press, carry and lift in one frame of `dt` seconds: a few moves on the way,
// as a fast finger gives.
void DropAtOnce(Vec2 from, Vec2 to, float dt) {
  Input::PushCanvas(PointerInput::Type::Down, from);
  for (int i = 1; i <= 3; ++i) Input::PushCanvas(PointerInput::Type::Move, from + (to - from) * (float(i) / 3.f));
  Input::PushCanvas(PointerInput::Type::Up, to);
  World::Get().Frame(dt);
}

struct Speed {
  const char* name;
  float dt;
};
const Speed kSpeeds[] = {{"60 frames a second", 1.f / 60.f}, {"10 frames a second", 0.1f}};

class QuickDrop : public rrtest::ClinicTest {
 protected:
  void OpenWorkshop() {
    auto& gm = game::GameManager::Instance();
    gm.SelectedLevel = 1;
    gm.MakingWork = true;
    World::Get().LoadSceneNow("5.AmbulanceWorkingScene");
    StepFrames(1);
  }
};

TEST_F(QuickDrop, APartLetGoOnItsPlaceAtOnceIsPlacedAndBesideItSpringsBack) {
  for (const Speed& s : kSpeeds)
    for (bool onPlace : {true, false}) {
      SCOPED_TRACE(std::string(s.name) + (onPlace ? ", on its place" : ", beside it"));
      OpenWorkshop();
      game::GrageScript& g = *game::GrageScript::instance;
      GameObject* part = g.AllTruckParts.front();
      GameObject* place = part->Get<game::TruckToolsDragScript>()->IndicationObj;
      ASSERT_NE(place, nullptr);
      Vec3 start = part->worldPosition();
      // Beside: just past the place's edge and the part's own reach.
      Vec2 to = At(place->path());
      if (!onPlace) to.x += place->rectSize().x * 0.5f + part->rectSize().x * 0.5f + 60;
      DropAtOnce(At(part->path()), to, s.dt);
      bool placed = std::find(g.AllTruckParts.begin(), g.AllTruckParts.end(), part) == g.AllTruckParts.end();
      EXPECT_EQ(placed, onPlace);
      StepSeconds(0.3f);
      if (onPlace) {
        EXPECT_NEAR(part->worldPosition().x, place->worldPosition().x, 0.5f);
        EXPECT_FALSE(place->activeInHierarchy());
      } else {
        EXPECT_NEAR(part->worldPosition().x, start.x, 0.5f);
        EXPECT_NEAR(part->worldPosition().y, start.y, 0.5f);
        EXPECT_NE(part->Get<BoxTrigger>(), nullptr);
      }
    }
}

TEST_F(QuickDrop, TheNebuliserLetGoOnThePatientAtOnceSettlesAndBesideItSpringsBack) {
  const std::string tool = "Canvas/Tools/NebulizerMachineParent", spot = "Canvas/Patient/ColliderNebulizer1";
  for (const Speed& s : kSpeeds)
    for (bool onPlace : {true, false}) {
      SCOPED_TRACE(std::string(s.name) + (onPlace ? ", on the patient" : ", beside"));
      Load("12.Level3ClinicsScene", 3);
      TapWhenOn("Canvas/CheckUp/NebulizerBtn");
      ASSERT_TRUE(StepUntil([&] { return DragOn(tool); }));
      Vec3 start = Find(tool)->worldPosition();
      Vec2 to = At(spot);
      // Beside it on the side it came from (going back it crosses nothing).
      if (!onPlace) to.x += Find(spot)->Get<BoxTrigger>()->size.x * 0.5f + Find(tool)->Get<BoxTrigger>()->size.x * 0.5f + 60;
      DropAtOnce(At(tool), to, s.dt);
      EXPECT_EQ(!DragOn(tool), onPlace);
      StepSeconds(0.8f);
      if (onPlace) {
        EXPECT_TRUE(ButtonOn(tool + "/NebulizerOnBtn"));
      } else {
        EXPECT_NEAR(Find(tool)->worldPosition().x, start.x, 0.5f);
        EXPECT_NEAR(Find(tool)->worldPosition().y, start.y, 0.5f);
        EXPECT_TRUE(DragOn(tool));
      }
    }
}

}  // namespace

namespace {

// The nebuliser's switch is drawn smaller than a fingertip: a tap just
// beside its picture, within a fingertip of its middle, still turns it on.
TEST_F(QuickDrop, TheNebulisersSmallSwitchTakesAFingertipBesideIt) {
  const std::string tool = "Canvas/Tools/NebulizerMachineParent", spot = "Canvas/Patient/ColliderNebulizer1";
  const std::string sw = tool + "/NebulizerOnBtn";
  const std::pair<const char*, int> clinics[] = {{"8.Level1ClinicsScene", 1}, {"10.Level2ClinicsScene", 2},
                                                 {"12.Level3ClinicsScene", 3}, {"14.Level4ClinicsScene", 4},
                                                 {"16.Level5ClinicsScene", 5}};
  int tried = 0;
  for (auto [scene, level] : clinics) {
    SCOPED_TRACE(scene);
    Load(scene, level);
    GameObject* b = Find(sw);
    if (!b || !Find(spot)) continue;
    float half = b->rectSize().x * b->worldScaleX() * 0.5f;
    if (half >= 58.f) continue;  // drawn big enough here
    ++tried;
    TapWhenOn("Canvas/CheckUp/NebulizerBtn");
    ASSERT_TRUE(StepUntil([&] { return DragOn(tool); }));
    DropAtOnce(At(tool), At(spot), 1.f / 60.f);
    ASSERT_TRUE(StepUntil([&] { return ButtonOn(sw); }));
    half = b->rectSize().x * b->worldScaleX() * 0.5f;
    Vec2 beside = At(sw) + Vec2{std::min(half + 4.f, 58.f), 0};
    Down(beside);
    Up(beside);
    StepFrames(2);
    EXPECT_FALSE(ButtonOn(sw)) << "a tap " << half + 4 << " beside its middle missed";
  }
  EXPECT_GT(tried, 0) << "no clinic draws the switch smaller than a fingertip";
}

}  // namespace
