// The canvas on screens of every shape: 16:9 and wider fit by height, down to
// 4:3 fit by width with more shown above and below, narrower still is
// letterboxed; a corner button keeps its distance to the screen's corner.
#include "engine/layout.h"
#include "engine/sdl_backend.h"
#include "engine/tween.h"
#include "picture.h"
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

// A background drawn for 16:9 and 20:9 (2400 x 1080) on a screen that
// changes shape while it shows: a 4:3 or 16:10 tablet gets its sky and
// ground carried on into the bands above and below, a 22:9 phone its sides
// carried on to the edges. No night-blue bar shows anywhere.
TEST_F(ScreenFit, AfterALiveResizeTheBackgroundReachesEveryEdge) {
  struct Shape {
    const char* name;
    int w, h;
  };
  const Shape shapes[] = {{"4:3", 1024, 768}, {"16:10", 1280, 800}, {"22:9", 2640, 1080}, {"20:9", 2400, 1080}};
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    Screen::Resize(1920, 1080);
    LoadText(R"({"name": "T", "objects": [
      {"name": "Canvas", "canvas": {}, "children": [
        {"name": "BG", "rect": {"anchor": "center", "size": [2400, 1080]}, "image": {"sprite": "shell/loading_bg", "raycast": false}},
        {"name": "Settings", "rect": {"anchor": "topright", "pos": [-140, -140], "size": [160, 160]}, "image": {"sprite": "ui/btn_settings"}} ]} ]})");
    StepFrames(2);
    Refit(s.w, s.h);
    StepFrames(1);
    SdlRenderer r(nullptr, s.w, s.h);
    enginetest::Picture pic = enginetest::Draw(r, dataDir);
    ASSERT_EQ(pic.w, s.w);
    // The bands: above and below the 16:9 middle, and beside the 2400 units drawn.
    int band = std::max(0, int((float(s.h) - 1080 * Screen::scale) / 2));
    int side = std::max(0, int((float(s.w) - 2400 * Screen::scale) / 2));
    // A bar would be the whole band; the art's own night-blue outlines are a few pixels.
    if (band > 0) {
      EXPECT_GT(band, 30);
      EXPECT_LT(pic.BlankShare(0, 0, s.w, band), 0.05f) << "top band";
      EXPECT_LT(pic.BlankShare(0, s.h - band, s.w, s.h), 0.05f) << "bottom band";
      // Carried on: the band is the colour of the picture's own edge row.
      for (int x : {40, s.w / 3, s.w / 2}) {
        EXPECT_TRUE(enginetest::Alike(pic.at(x, band / 2), pic.at(x, band + 2))) << "top, x " << x;
        EXPECT_TRUE(enginetest::Alike(pic.at(x, s.h - band / 2), pic.at(x, s.h - band - 3))) << "bottom, x " << x;
      }
    }
    if (s.w == 2640) {
      EXPECT_EQ(side, 120);
      EXPECT_LT(pic.BlankShare(0, 0, side, s.h), 0.05f) << "left side";
      EXPECT_LT(pic.BlankShare(s.w - side, 0, s.w, s.h), 0.05f) << "right side";
      // The side carries on the picture's own edge, turned over: the columns
      // either side of the edge of the 2400 drawn look alike.
      for (int y : {400, 540, 1000}) EXPECT_TRUE(enginetest::Alike(pic.at(s.w - side + 1, y), pic.at(s.w - side - 2, y))) << y;
    }
  }
}

}  // namespace
