// The canvas on screens of every shape: 16:9 and wider fit by height, down to
// 4:3 fit by width with more shown above and below, narrower still is
// letterboxed; a corner button keeps its distance to the screen's corner.
#include "engine/layout.h"
#include "engine/tween.h"
#include "support.h"

using namespace rr;

namespace {

struct Fit {
  const char* name;
  int w, h;
  float canvasW, canvasH, barPx;  // bar: letterbox above and below, pixels
};

class ScreenFit : public rrtest::EngineTest {
 protected:
  void TearDown() override {
    Screen::Resize(1920, 1080);
    EngineTest::TearDown();
  }
};

TEST_F(ScreenFit, EveryAspectFromFourThirdsToTwentyTwoNinthsFillsTheScreen) {
  const Fit fits[] = {
      {"4:3 tablet", 1024, 768, 1920, 1440, 0},   {"16:10", 1280, 800, 1920, 1200, 0},
      {"16:9", 1920, 1080, 1920, 1080, 0},        {"20:9 phone", 2400, 1080, 2400, 1080, 0},
      {"22:9 unfolded", 2640, 1080, 2640, 1080, 0},
      {"square: past 4:3", 1000, 1000, 1920, 1440, 125},
  };
  for (const Fit& f : fits) {
    SCOPED_TRACE(f.name);
    Screen::Resize(f.w, f.h);
    EXPECT_NEAR(Screen::canvasW, f.canvasW, 0.5f);
    EXPECT_NEAR(Screen::canvasH, f.canvasH, 0.5f);
    EXPECT_NEAR(Screen::offsetX, 0, 0.01f);
    EXPECT_NEAR(Screen::offsetY, f.barPx, 0.5f);
    // The canvas's corners are the screen's (inside the bars).
    Vec2 tl = Screen::ToScreen({-Screen::canvasW / 2, Screen::canvasH / 2});
    Vec2 br = Screen::ToScreen({Screen::canvasW / 2, -Screen::canvasH / 2});
    EXPECT_NEAR(tl.x, 0, 0.5f);
    EXPECT_NEAR(tl.y, f.barPx, 0.5f);
    EXPECT_NEAR(br.x, float(f.w), 0.5f);
    EXPECT_NEAR(br.y, float(f.h) - f.barPx, 0.5f);
    // And a finger there lands there.
    Vec2 back = Screen::ToWorld(Screen::ToScreen({300, -200}));
    EXPECT_NEAR(back.x, 300, 0.01f);
    EXPECT_NEAR(back.y, -200, 0.01f);
  }
}

TEST_F(ScreenFit, ACornerButtonKeepsItsDistanceToTheCornerOnEveryAspect) {
  const Fit fits[] = {{"4:3", 1024, 768, 1920, 1440, 0}, {"16:10", 1280, 800, 1920, 1200, 0},
                      {"16:9", 1920, 1080, 1920, 1080, 0}, {"20:9", 2400, 1080, 2400, 1080, 0}};
  for (const Fit& f : fits) {
    SCOPED_TRACE(f.name);
    Screen::Resize(f.w, f.h);
    LoadText(R"({"name": "T", "objects": [
      {"name": "Canvas", "canvas": {}, "children": [
        {"name": "Settings", "rect": {"anchor": "topright", "pos": [-140, -140], "size": [160, 160]}, "image": {}} ]} ]})");
    Vec2 at = Screen::ToScreen(Player::WorldCentre(Find("Canvas/Settings")));
    // 140 canvas units from the right and the top edge, in this screen's pixels.
    EXPECT_NEAR(float(f.w) - at.x, 140 * Screen::scale, 1.f);
    EXPECT_NEAR(at.y, 140 * Screen::scale, 1.f);
  }
}

const char* kCornerScene = R"({"name": "T", "objects": [
  {"name": "Canvas", "canvas": {}, "children": [
    {"name": "Settings", "rect": {"anchor": "topright", "pos": [-140, -140], "size": [160, 160]}, "image": {}},
    {"name": "Next", "rect": {"anchor": "bottomright", "pos": [200, 180], "size": [160, 160]}, "image": {}} ]} ]})";

// The first scene is read before the window exists (for the reference
// canvas); the window's real shape lays it out again before it starts.
TEST_F(ScreenFit, ASceneReadBeforeTheWindowOpensIsLaidOutForTheWindow) {
  std::string text = kCornerScene;
  World::Get().sceneFactory = [text](const std::string&) { return SceneLoader::LoadText(text, "test.json"); };
  ASSERT_TRUE(World::Get().Prepare("test"));
  Refit(2400, 1080);
  World::Get().LoadSceneNow("test");
  Vec2 at = Screen::ToScreen(Player::WorldCentre(Find("Canvas/Settings")));
  EXPECT_NEAR(2400 - at.x, 140 * Screen::scale, 1.f);
  EXPECT_NEAR(at.y, 140 * Screen::scale, 1.f);
}

// A button sliding in from beyond the right edge when the screen changes
// shape arrives where it would have on the new screen.
TEST_F(ScreenFit, AButtonSlidingInWhenTheScreenChangesArrivesByTheNewEdge) {
  struct Slide {
    const char* name;
    bool anchored;  // moved by its anchored position, or by its local one
  };
  for (const Slide& s : {Slide{"anchored", true}, Slide{"local", false}}) {
    SCOPED_TRACE(s.name);
    Screen::Resize(1920, 1080);
    LoadText(kCornerScene);
    GameObject* next = Find("Canvas/Next");
    if (s.anchored) {
      MoveAnchored(next, {-200, 180}, 1);
    } else {
      Vec3 to = next->localPosition() + Vec3{-400, 0, 0};
      MoveLocal(next, to, 1);
    }
    StepSeconds(0.5f);
    Refit(2400, 1080);
    StepSeconds(0.6f);
    EXPECT_NEAR(next->anchoredPosition().x, -200, 0.5f);
    EXPECT_NEAR(next->anchoredPosition().y, 180, 0.5f);
    Vec2 at = Screen::ToScreen(Player::WorldCentre(next));
    EXPECT_NEAR(2400 - at.x, 200 * Screen::scale, 1.f);
  }
}

}  // namespace
