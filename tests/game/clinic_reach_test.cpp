// The check-up machines reach the child in every clinic: once the nebulizer
// has settled its mask sits on the child's face with its soft tube hanging
// from it to the machine and the smoke coming from it, and it is off again
// before the thermometer comes; once the blood-pressure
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
  // The machine's part is on its place on the child, with its hose shown.
  GameObject* ExpectOnTheChild(const std::string& tool, const char* part, const char* place) {
    GameObject* p = Find(tool + "/" + part);
    GameObject* at = Find(std::string("Canvas/Patient/") + place);
    GameObject* hose = Find(tool + "/Hose");
    if (!p || !at || !hose) {
      ADD_FAILURE() << tool << " has no " << part << ", " << place << " or hose";
      return nullptr;
    }
    EXPECT_LT(Distance(p->worldPosition(), at->worldPosition()), 2.f) << part << " is not on the child";
    EXPECT_TRUE(hose->activeInHierarchy()) << tool << "'s hose";
    return hose;
  }
  // The nebulizer's soft tube runs unbroken from the machine's socket (the
  // tube's own place) to the mask's (50 units below the mask's middle), in
  // both its outline and its fill, and hangs from the mask: no part of it
  // lies higher than the socket, across the face.
  void ExpectTubeFromMachineToMask(GameObject* tube, GameObject* mask) {
    const float s = mask->worldScaleX();
    const Vec3 m = mask->worldPosition(), socket{m.x, m.y - 50 * s, m.z};
    for (const char* row : {"Outline", "Fill"}) {
      SCOPED_TRACE(row);
      GameObject* bands = tube->Find(std::string(row) + "Bands");
      GameObject* joints = tube->Find(std::string(row) + "Joints");
      ASSERT_TRUE(bands && joints);
      const auto& b = bands->children();
      const auto& j = joints->children();
      ASSERT_EQ(j.size(), b.size() + 1);
      EXPECT_LT(Distance(j.front()->worldPosition(), tube->worldPosition()), 1.f) << "the tube leaves the machine";
      EXPECT_LT(Distance(j.back()->worldPosition(), socket), 1.f) << "the tube goes into the mask's socket";
      for (size_t i = 0; i < b.size(); ++i) {
        const Vec3 p = j[i]->worldPosition(), q = j[i + 1]->worldPosition();
        const Vec3 mid{(p.x + q.x) / 2, (p.y + q.y) / 2, p.z};
        EXPECT_LT(Distance(b[i]->worldPosition(), mid), 1.f) << "band " << i << " lies between its joints";
        EXPECT_NEAR(HoseLength(b[i]), Distance(p, q), 1.f) << "band " << i << " reaches both joints";
        EXPECT_LE(q.y, socket.y + 1.f) << "joint " << i + 1 << " lies over the face";
      }
    }
  }
  // A piece's length on the canvas, stretched as it is.
  static float HoseLength(GameObject* piece) {
    return piece->rectSize().x * piece->localScale().x * piece->parent()->worldScaleX();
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
    if (GameObject* tube = ExpectOnTheChild(kNebulizer, "Mask", "MaskPlace")) ExpectTubeFromMachineToMask(tube, mask);
    auto* clinic = game::ClinicFrame::Current();
    ASSERT_TRUE(clinic && clinic->NebulizerSmokeParticle);
    EXPECT_LT(Distance(clinic->NebulizerSmokeParticle->gameObject()->worldPosition(), mask->worldPosition()), 2.f)
        << "the smoke comes from the mask";

    // The thermometer: no bubble to see until the reading runs, then upright.
    // By the time it can be carried the mask is off the face, back by the
    // machine with its hose away, so the thermometer goes into a free mouth.
    TapWhenOn("Canvas/CheckUp/ThermometerBtn");
    ASSERT_TRUE(StepUntil([&] { return DragOn(kThermometer); }));
    EXPECT_GT(Distance(mask->worldPosition(), Find("Canvas/Patient/MaskPlace")->worldPosition()), 100.f)
        << "the mask is still on the face";
    EXPECT_LT(Distance(mask->worldPosition(), Find(kNebulizer)->worldPosition()), 200.f);
    EXPECT_FALSE(Shows(std::string(kNebulizer) + "/Hose"));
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
    if (GameObject* hose = ExpectOnTheChild(kBP, "Cuff", "CuffPlace")) {
      EXPECT_LT(Distance(HoseEnd(hose), Find(std::string(kBP) + "/Cuff")->worldPosition()), 4.f)
          << "the blood-pressure tube does not reach the cuff";
    }
  }
}

}  // namespace
