// The finger against the screen: which object a touch hits, and the order of
// the events a press, a tap and a drag send.
#include "probes.h"
#include "support.h"

using namespace rr;
using enginetest::Events;

namespace {

class PointerTest : public rrtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    enginetest::RegisterProbes();
    const std::string probe = R"("behaviours": [{"type": "EnginePointerProbe"}])";
    LoadText(R"({"name": "T", "objects": [
      {"name": "Canvas", "canvas": {}, "children": [
        {"name": "Back", "rect": {"anchor": "stretch"}, "image": {"color": "#A8DADC"}, )" + probe + R"(},
        {"name": "Under", "rect": {"size": [300, 300]}, "image": {}, )" + probe + R"(},
        {"name": "Glass", "rect": {"size": [300, 300]}, "image": {}, "canvasGroup": {"blocks": false}, )" + probe + R"(,
         "children": [{"name": "GlassKid", "rect": {"pos": [0, -100], "size": [100, 100]}, "image": {}, )" + probe + R"(}]},
        {"name": "Ghost", "active": false, "rect": {"size": [300, 300]}, "image": {}, )" + probe + R"(,
         "children": [{"name": "GhostKid", "rect": {"size": [100, 100]}, "image": {}, )" + probe + R"(}]},
        {"name": "Off", "rect": {"size": [300, 300]}, "image": {"enabled": false}, )" + probe + R"(},
        {"name": "Deco", "rect": {"pos": [0, 300], "size": [300, 200]}, "image": {"raycast": false}, )" + probe + R"(},
        {"name": "Lifted", "rect": {"pos": [500, 0], "size": [200, 200]}, "image": {}, "canvas": {"override": true, "order": 5}, )" + probe + R"(},
        {"name": "Cover", "rect": {"pos": [500, 0], "size": [200, 200]}, "image": {}, )" + probe + R"(},
        {"name": "Card", "rect": {"pos": [-500, 0], "size": [200, 200]}, )" + probe + R"(,
         "children": [{"name": "Face", "rect": {"size": [200, 200]}, "image": {}}]},
        {"name": "Far", "rect": {"pos": [-500, -350], "size": [150, 150]}, "image": {}, )" + probe + R"(} ]},
      {"name": "Popup", "canvas": {"layer": "Popup"}, "children": [
        {"name": "Note", "rect": {"pos": [-800, 400], "size": [200, 150]}, "image": {}, )" + probe + R"(}]},
      {"name": "Beneath", "canvas": {"order": -1}, "children": [
        {"name": "Hidden", "rect": {"pos": [-800, 400], "size": [200, 150]}, "image": {}, )" + probe + R"(}]} ]})");
  }
  std::string HitAt(Vec2 p) {
    Events().clear();
    Down(p);
    std::string hit = Input::lastHit() ? Input::lastHit()->name() : "nothing";
    std::string down = Events().empty() ? "no down" : Events()[0];
    Up(p);
    return hit + " / " + down;
  }
  std::string Story() const {
    std::string s;
    std::string last;
    int repeat = 0;
    // Runs of drags fold into "drag xN" so the order reads at a glance.
    auto flush = [&] {
      if (last.empty()) return;
      s += (s.empty() ? "" : ", ") + last + (repeat > 1 ? " x" + std::to_string(repeat) : "");
    };
    for (auto& e : Events()) {
      if (e == last) { ++repeat; continue; }
      flush();
      last = e;
      repeat = 1;
    }
    flush();
    return s;
  }
};

TEST_F(PointerTest, TheTouchHitsTheTopmostObjectThatTakesTheFinger) {
  struct Case {
    const char* label;
    Vec2 at;
    std::string expect;  // "hit / first event"
  };
  const std::vector<Case> cases = {
      {"a group that does not block lets the touch through", {0, 50}, "Under / down Under"},
      {"so do its children", {0, -100}, "Under / down Under"},
      {"a sorting canvas lifts an object over later ones", {500, 0}, "Lifted / down Lifted"},
      {"a child without a handler passes the event up", {-500, 0}, "Face / down Card"},
      {"an image that does not take the finger is skipped", {0, 300}, "Back / down Back"},
      {"the background catches the rest", {800, -400}, "Back / down Back"},
      {"a later layer is on top", {-800, 400}, "Note / down Note"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(HitAt(c.at), c.expect);
  }
  // Hidden and switched-off things never hear the finger.
  for (const char* name : {"Ghost", "GhostKid", "Off", "Glass", "GlassKid", "Deco", "Hidden"})
    for (auto& e : Events()) EXPECT_EQ(e.find(std::string(" ") + name), std::string::npos) << e;
}

TEST_F(PointerTest, ShowingAndHidingChangesWhatIsHit) {
  Find("Canvas/Ghost")->SetActive(true);
  EXPECT_EQ(HitAt({0, 0}), "GhostKid / down GhostKid");
  Find("Canvas/Ghost")->SetActive(false);
  Find("Canvas/Lifted")->SetActive(false);
  EXPECT_EQ(HitAt({500, 0}), "Cover / down Cover");
}

TEST_F(PointerTest, PressAndReleaseInPlaceIsAClick) {
  Tap("Canvas/Under");
  EXPECT_EQ(Story(), "down Under, up Under, click Under");
}

TEST_F(PointerTest, AWobbleBelowTheDragThresholdIsStillAClick) {
  Vec2 p = At("Canvas/Under");
  Down(p);
  MoveTo(p + Vec2{3, 2});
  Up(p + Vec2{3, 2});
  EXPECT_EQ(Story(), "down Under, up Under, click Under");
}

TEST_F(PointerTest, ADragSendsDownBeginDragsUpThenEndAndNoClick) {
  struct Case {
    const char* label;
    Vec2 to;
    int steps;  // each far enough to pass the drag threshold
  };
  for (const Case& c : std::vector<Case>{{"ending on the object", {-440, -350}, 5}, {"ending off it", {300, 200}, 10},
                                         {"ending over another handler", {0, 0}, 10}}) {
    SCOPED_TRACE(c.label);
    Events().clear();
    Drag("Canvas/Far", c.to, c.steps);
    EXPECT_EQ(Story(), "down Far, begin Far, drag Far x" + std::to_string(c.steps) + ", up Far, end Far");
  }
}

TEST_F(PointerTest, ADragThatStopsAndGoesOnIsStillOneDrag) {
  Vec2 p = At("Canvas/Far");
  Down(p);
  MoveTo(p + Vec2{100, 0});
  StepFrames(10);  // the finger rests
  MoveTo(p + Vec2{100, 100});
  MoveTo(p + Vec2{200, 100});
  Up(p + Vec2{250, 100});  // the release has moved on: one last drag first
  EXPECT_EQ(Story(), "down Far, begin Far, drag Far x4, up Far, end Far");
}

TEST_F(PointerTest, ASecondFingerMakesNoSecondPressOrDrag) {
  Vec2 a = At("Canvas/Far"), b = At("Canvas/Under");
  Input::Push({PointerInput::Type::Down, Screen::ToScreen(a), 1});
  Input::Push({PointerInput::Type::Down, Screen::ToScreen(b), 2});
  StepFrames(1);
  // The second finger wanders off and lifts; the first one's press is untouched.
  Input::Push({PointerInput::Type::Move, Screen::ToScreen(b + Vec2{200, 0}), 2});
  Input::Push({PointerInput::Type::Up, Screen::ToScreen(b + Vec2{200, 0}), 2});
  StepFrames(1);
  EXPECT_TRUE(Input::held());
  EXPECT_EQ(Story(), "down Far");
  // The first finger drags and lifts.
  Input::Push({PointerInput::Type::Move, Screen::ToScreen(a + Vec2{100, 0}), 1});
  Input::Push({PointerInput::Type::Move, Screen::ToScreen(a + Vec2{200, 0}), 1});
  Input::Push({PointerInput::Type::Up, Screen::ToScreen(a + Vec2{200, 0}), 1});
  StepFrames(1);
  EXPECT_FALSE(Input::held());
  EXPECT_EQ(Story(), "down Far, begin Far, drag Far x2, up Far, end Far");
  // Then any finger may start the next press.
  Events().clear();
  Input::Push({PointerInput::Type::Down, Screen::ToScreen(b), 2});
  Input::Push({PointerInput::Type::Up, Screen::ToScreen(b), 2});
  StepFrames(1);
  EXPECT_EQ(Story(), "down Under, up Under, click Under");
}

TEST_F(PointerTest, AnObjectRemovedDuringItsDragHearsNothingMore) {
  Vec2 p = At("Canvas/Far");
  Down(p);
  MoveTo(p + Vec2{100, 0});
  World::Get().Destroy(Find("Canvas/Far"));
  MoveTo(p + Vec2{200, 0});
  Up(p + Vec2{200, 0});
  EXPECT_EQ(Story(), "down Far, begin Far, drag Far");
  Events().clear();
  Tap("Canvas/Under");  // and the finger works on
  EXPECT_EQ(Story(), "down Under, up Under, click Under");
}

}  // namespace
