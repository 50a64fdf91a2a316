// The check-up machines reach the child in every clinic: once the nebulizer
// has settled its mask sits on the child's face with the hose laid from the
// machine to it and the smoke coming from it; once the blood-pressure
// machine has settled its cuff sits on the arm with its tube; the
// thermometer's reading bubble stays hidden until the reading starts and
// then stands upright. Played through the finger on the real scenes.
#include <cmath>

#include "clinic_checkup.h"

using namespace rr;

namespace {

struct Scene {
  const char* name;
  int level;
};
const Scene kScenes[] = {{"8.Level1ClinicsScene", 1},
                         {"10.Level2ClinicsScene", 2},
                         {"12.Level3ClinicsScene", 3},
                         {"14.Level4ClinicsScene", 4},
                         {"16.Level5ClinicsScene", 5}};

const char* kNebulizer = "Canvas/Tools/NebulizerMachineParent";
const char* kThermometer = "Canvas/Tools/Thermometer";
const char* kBP = "Canvas/Tools/BPMachineParent";

class ClinicReach : public rrtest::ClinicTest {
 protected:
  static float Distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }
  // Where the far end of a hose lies (its pivot is at the machine's end).
  static Vec3 HoseEnd(GameObject* hose) {
    const float len = hose->rectSize().x * hose->localScale().x;
    const float a = hose->localEuler().z * float(M_PI) / 180.f;
    const Vec3 start = hose->worldPosition();
    const float s = hose->parent()->worldScaleX();
    return {start.x + std::cos(a) * len * s, start.y + std::sin(a) * len * s, start.z};
  }
  // The machine's part is on its place on the child, with its hose to it.
  void ExpectOnTheChild(const std::string& tool, const char* part, const char* place) {
    GameObject* p = Find(tool + "/" + part);
    GameObject* at = Find(std::string("Canvas/Patient/") + place);
    GameObject* hose = Find(tool + "/Hose");
    ASSERT_TRUE(p && at && hose) << tool;
    EXPECT_LT(Distance(p->worldPosition(), at->worldPosition()), 2.f) << part << " is not on the child";
    EXPECT_TRUE(hose->activeInHierarchy()) << tool << "'s hose";
    EXPECT_LT(Distance(HoseEnd(hose), p->worldPosition()), 4.f) << tool << "'s hose does not reach the " << part;
  }
};

TEST_F(ClinicReach, TheMaskGoesOnTheFaceTheCuffOnTheArmAndTheBubbleWaitsForTheReading) {
  for (const Scene& sc : kScenes) {
    SCOPED_TRACE(sc.name);
    Load(sc.name, sc.level);
    // While it comes in, the mask lies by the machine and the hose is away.
    TapWhenOn("Canvas/CheckUp/NebulizerBtn");
    ASSERT_TRUE(StepUntil([&] { return DragOn(kNebulizer); }));
    GameObject* mask = Find(std::string(kNebulizer) + "/Mask");
    ASSERT_NE(mask, nullptr);
    EXPECT_LT(Distance(mask->worldPosition(), Find(kNebulizer)->worldPosition()), 200.f);
    EXPECT_FALSE(Shows(std::string(kNebulizer) + "/Hose"));

    Drag(kNebulizer, At("Canvas/Patient/ColliderNebulizer1"));
    TapWhenOn(std::string(kNebulizer) + "/NebulizerOnBtn");
    StepSeconds(0.5f);
    ExpectOnTheChild(kNebulizer, "Mask", "MaskPlace");
    auto* clinic = game::ClinicFrame::Current();
    ASSERT_TRUE(clinic && clinic->NebulizerSmokeParticle);
    EXPECT_LT(Distance(clinic->NebulizerSmokeParticle->gameObject()->worldPosition(), mask->worldPosition()), 2.f)
        << "the smoke comes from the mask";

    // The thermometer: no bubble to see until the reading runs, then upright.
    TapWhenOn("Canvas/CheckUp/ThermometerBtn");
    ASSERT_TRUE(StepUntil([&] { return DragOn(kThermometer); }));
    GameObject* bubble = clinic->ThermometerText->gameObject()->parent();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->Get<Image>()->color.a, 0.f) << "the bubble shows before the reading";
    Drag(kThermometer, At("Canvas/Patient/ColliderThermometer"));
    ASSERT_TRUE(StepUntil([&] { return !clinic->ThermometerText->text.empty(); }, 5));
    StepSeconds(0.5f);
    EXPECT_NEAR(bubble->Get<Image>()->color.a, 1.f, 0.01f);
    const float upright = std::fmod(bubble->worldEuler().z + 360.f, 360.f);
    EXPECT_TRUE(upright < 1.f || upright > 359.f) << "the bubble leans at " << upright;

    TapWhenOn("Canvas/CheckUp/BPBtn");
    ASSERT_TRUE(StepUntil([&] { return DragOn(kBP); }));
    Drag(kBP, At("Canvas/Patient/ColliderBP1"));
    TapWhenOn(std::string(kBP) + "/BloodPressureOnBtn");
    StepSeconds(0.5f);
    ExpectOnTheChild(kBP, "Cuff", "CuffPlace");
  }
}

}  // namespace
