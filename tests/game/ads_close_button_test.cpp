// A full-screen ad's close button lies over nothing a finger works in the
// game beneath: a child's double tap on it, or a parent's, closes the ad and
// the second tap falls on nothing. Every scene, played by the built-in player
// under the test ads on screens from 4:3 to 22:9, is asked at every point of
// the close button while it plays; then an ad comes up over it, is closed by
// a finger and tapped again where it was.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/input.h"
#include "scenes_under_ads.h"

using namespace rr;
using namespace adstest;

namespace {

const Shape kShapes[] = {{"4:3", 1440, 1080}, {"16:9", 1920, 1080}, {"20:9", 2400, 1080}, {"22:9", 2640, 1080}};

class AdCloseButton : public ScenesUnderAds {
 protected:
  // Every ad screen has its close button in the same place; the app-open
  // ad's is the one that can come over any scene.
  static constexpr const char* kClose = "TestAds/FullScreen/AppOpen/CloseButton";

  // The screen points a finger on the close button can touch: its corners,
  // its edges and its inside, in pixels, a few dozen canvas units apart
  // (closer than anything a finger works is wide).
  std::vector<Vec2> ClosePoints() {
    constexpr int kSteps = 4;
    Box b = WorldBox(Find(kClose));
    std::vector<Vec2> out;
    for (int i = 0; i <= kSteps; ++i)
      for (int j = 0; j <= kSteps; ++j)
        out.push_back(Screen::ToScreen({b.x0 + 1 + (b.x1 - b.x0 - 2) * float(i) / kSteps,
                                        b.y0 + 1 + (b.y1 - b.y0 - 2) * float(j) / kSteps}));
    return out;
  }
  // What a finger at this point would work, for the message.
  static std::string WorkedAt(Vec2 px) {
    DrawList list;
    list.Build();
    const GameObject* w = rrtest::WorkedBy(list.Raycast(Screen::ToWorld(px)));
    return w ? w->path() : std::string("a button's fingertip box");
  }
  void AwayAndBack() {
    for (auto& fn : App::onPause) fn(true);
    StepFrames(2);
    for (auto& fn : App::onPause) fn(false);
    StepFrames(2);
  }
};

TEST_F(AdCloseButton, LiesOverNothingToTouchInAnySceneAtAnyShapeAndASecondTapThereWorksNothing) {
  for (const SceneCase& c : kScenes)
    for (const Shape& s : kShapes) {
      SCOPED_TRACE(std::string(c.scene) + (c.washing ? " (washing)" : "") + " at " + s.name);
      Start(c, s);
      ASSERT_TRUE(Find(kClose));
      std::vector<std::string> found;
      auto note = [&](const std::string& what) {
        if (std::find(found.begin(), found.end(), what) == found.end()) found.push_back(what);
      };
      // The scene as it plays: whatever comes and goes, none of it under
      // the close button (the banners neither).
      for (int i = 0; i < 2 * 150 && World::Get().activeSceneName() == c.scene; ++i) {
        StepSeconds(0.5f);
        if (World::Get().activeSceneName() != c.scene || net->fullScreenShowing()) continue;
        for (Vec2 px : ClosePoints())
          if (!Input::WorksNothingAt(px)) note(WorkedAt(px));
      }
      // Into the scene again, an ad over it, closed by a finger that taps
      // twice.
      Start(c, s);
      Player::instance->gameObject()->SetActive(false);  // a child's own finger now
      StepSeconds(2);
      AwayAndBack();
      ASSERT_TRUE(net->fullScreenShowing());
      if (std::string(c.scene) == "10.Level2ClinicsScene") Shot(std::string("ad_close_") + s.name);
      Vec2 px;
      ASSERT_TRUE(Input::ScreenPointOf(Find(kClose), px));
      Input::Push({PointerInput::Type::Down, px});
      Input::Push({PointerInput::Type::Up, px});
      StepFrames(2);
      ASSERT_FALSE(net->fullScreenShowing()) << "the first tap closes the ad";
      Input::Push({PointerInput::Type::Down, px});
      StepFrames(1);
      if (const GameObject* w = rrtest::WorkedBy(Input::lastHit())) note("the second tap: " + w->path());
      Input::Push({PointerInput::Type::Up, px});
      StepFrames(2);
      EXPECT_EQ(World::Get().activeSceneName(), c.scene);
      for (const std::string& f : found) ADD_FAILURE() << "under the close button: " << f;
    }
}

// The ad's backdrop is a finished picture on every shape: it covers the
// screen to all four edges (no bare band beside or above it) and some of its
// spots and dots show near each edge, none of them off the screen.
TEST_F(AdCloseButton, TheBackdropCoversEveryShapeWithItsSpotsNearEachEdge) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    Start(kScenes[2], s);
    Player::instance->gameObject()->SetActive(false);
    StepSeconds(2);
    AwayAndBack();
    ASSERT_TRUE(net->fullScreenShowing());
    GameObject* backdrop = Find("TestAds/FullScreen/AppOpen/Backdrop");
    ASSERT_TRUE(backdrop && backdrop->activeInHierarchy());
    const float w = Screen::canvasW / 2, h = Screen::canvasH / 2;
    const Box b = WorldBox(backdrop);
    EXPECT_TRUE(b.x0 <= -w && b.x1 >= w && b.y0 <= -h && b.y1 >= h)
        << "the backdrop covers x " << b.x0 << " to " << b.x1 << " and y " << b.y0 << " to " << b.y1;
    int left = 0, right = 0, top = 0, bottom = 0;
    for (const GameObject* spot : backdrop->children()) {
      const Vec3 p = spot->worldPosition();
      EXPECT_TRUE(std::abs(p.x) <= w && std::abs(p.y) <= h) << spot->name() << " is off the screen";
      left += p.x < -w + 300;
      right += p.x > w - 300;
      bottom += p.y < -h + 300;
      top += p.y > h - 300;
    }
    EXPECT_TRUE(left && right && top && bottom)
        << "spots near the left " << left << ", right " << right << ", top " << top << ", bottom " << bottom;
  }
}

}  // namespace
