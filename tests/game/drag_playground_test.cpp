// The tool playground, played by finger: each toy keeps to its own rules and
// stays clear of the banner strips at the top and bottom.
#include "engine/components.h"
#include "shell/GameSetup.h"
#include "shell/SmallBehaviours.h"
#include "support.h"

using namespace rr;

namespace {

// Each test gets the real ToolPlayground scene, read afresh through the scene loader. The
// registrations and the factory come before the load, because the scene is built during that call.
class PlaygroundTest : public rrtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterGame();
    game::RegisterSmallBehaviours();
    World::Get().sceneFactory = SceneLoader::LoadFile;
    World::Get().LoadSceneNow("ToolPlayground");
    StepFrames(1);
  }
  // The top and bottom edges of an object's picture, in world units.
  std::pair<float, float> Edges(const std::string& path) {
    GameObject* o = Find(path);
    Vec2 c = At(path);
    // Half the height comes from the rect and the object's own scale, so a tilt or a scaled parent
    // is not counted. A rect 200 high at scale 1.2 reaches 120 above and below its centre.
    float h = o->rectSize().y * o->localScale().y * 0.5f;
    return {c.y + h, c.y - h};
  }
};

TEST_F(PlaygroundTest, ToysStayClearOfTheBannerStripsWhereverTheyAreDragged) {
  struct Case {
    const char* path;
    Vec2 to;
  } cases[] = {
      {"Canvas/Pinwheel", {0, 900}},     {"Canvas/Pinwheel", {-2000, -900}},
      {"Canvas/Bird", {300, 900}},       {"Canvas/Bird", {2000, -900}},
      {"Canvas/SirenPart", {0, 900}},    {"Canvas/SirenPart", {-100, -900}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " to " + std::to_string(c.to.y));
    // The last argument leaves the finger down, so the edges are measured while the toy is still
    // held at its limit.
    Drag(c.path, c.to, 12, false);
    auto [top, bottom] = Edges(c.path);
    // The screen reaches from -540 to 540 and each strip takes 130, so a picture must stay between
    // -410 and 410, with half a unit to spare for rounding.
    EXPECT_LE(top, 540 - 130 + 0.5f);
    EXPECT_GE(bottom, -540 + 130 - 0.5f);
    EXPECT_LE(std::abs(At(c.path).x), 960.f);
    Up(c.to);
    // The same toy may be grabbed again in the next case, so a flight home gets time to finish
    // first.
    StepSeconds(0.3f);
  }
}

TEST_F(PlaygroundTest, PinwheelSparklesWhileHeldAndFliesHome) {
  Vec3 home = Find("Canvas/Pinwheel")->worldPosition();
  auto* sparkles = Find("Canvas/Pinwheel/Sparkles")->Get<ParticleSystem>();
  Drag("Canvas/Pinwheel", {400, 150}, 10, false);
  EXPECT_TRUE(sparkles->isPlaying());
  EXPECT_TRUE(Find("Canvas/Pinwheel/Glow")->activeSelf());
  Up({400, 150});
  StepSeconds(0.2f);
  EXPECT_FALSE(sparkles->isPlaying());
  EXPECT_FALSE(Find("Canvas/Pinwheel/Glow")->activeSelf());
  EXPECT_LT(Distance(Find("Canvas/Pinwheel")->worldPosition(), home), 0.01f);
}

TEST_F(PlaygroundTest, BirdStaysWhereItIsPutAndThePartGoesBackTilted) {
  Drag("Canvas/Bird", {-300, -100});
  StepSeconds(0.5f);
  EXPECT_NEAR(At("Canvas/Bird").x, -300, 1);
  EXPECT_NEAR(At("Canvas/Bird").y, -100, 1);

  GameObject* part = Find("Canvas/SirenPart");
  Vec3 home = part->worldPosition();
  // The tilt is read before the pick-up, because the part stands upright while it is held.
  float tilt = part->worldEuler().z;
  Drag("Canvas/SirenPart", {260, -300}, 10, false);
  EXPECT_TRUE(Find("Canvas/SirenMarker")->activeSelf());
  EXPECT_NEAR(part->worldEuler().z, 0, 1e-3f);
  Up({260, -300});
  StepSeconds(0.2f);
  EXPECT_FALSE(Find("Canvas/SirenMarker")->activeSelf());
  EXPECT_NEAR(part->worldEuler().z, tilt, 1e-3f);
  EXPECT_LT(Distance(part->worldPosition(), home), 0.01f);
}

}  // namespace

namespace {

TEST_F(PlaygroundTest, TheSignSwingsOnItsChainsAndStaysHung) {
  GameObject* link = Find("Canvas/LinkL");
  GameObject* sign = Find("Canvas/Sign");
  float lo = 360, hi = 0, minX = 1e9f, maxX = -1e9f;
  for (int i = 0; i < 240; ++i) {
    StepFrames(1);
    lo = std::min(lo, link->worldEuler().z);
    hi = std::max(hi, link->worldEuler().z);
    minX = std::min(minX, sign->worldPosition().x);
    maxX = std::max(maxX, sign->worldPosition().x);
    // Still hanging from the link's lower end.
    Vec2 end = link->worldMatrix().apply({0, 48});
    Vec2 eyelet = sign->worldMatrix().apply({-140, 0});
    ASSERT_LT((end - eyelet).length(), 3.f) << "frame " << i;
  }
  // A link hanging straight down reads 180 degrees, so these bounds allow 22 degrees of swing to
  // either side.
  EXPECT_GE(lo, 158.f);
  EXPECT_LE(hi, 202.f);
  EXPECT_GT(maxX - minX, 10.f);  // it did swing
  EXPECT_LT(sign->worldPosition().y + 26, 493);  // below its bar
}

}  // namespace
