// The finger against the screen: which object a touch hits, and the order of
// the events a press, a tap and a drag send.
#include "probes.h"
#include "support.h"

using namespace rr;
using enginetest::Count;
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
        {"name": "Far", "rect": {"pos": [-500, -350], "size": [150, 150]}, "image": {}, )" + probe + R"(},
        {"name": "Small", "rect": {"pos": [800, -150], "size": [60, 60]}, "image": {}, "button": {}, )" + probe + R"(},
        {"name": "Nextdoor", "rect": {"pos": [800, -65], "size": [100, 60]}, "image": {}, )" + probe + R"(} ]},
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

// Fingers by number, at world points.
void Finger(PointerInput::Type t, int64_t finger, Vec2 at) { Input::PushCanvas(t, at, finger); }

TEST_F(PointerTest, EveryFingerPressesDragsAndLiftsOnItsOwn) {
  Vec2 rest = At("Canvas/Under"), far = At("Canvas/Far"), note = At("Popup/Note");
  // A finger rests on one thing; the second drags another meanwhile.
  Finger(PointerInput::Type::Down, 1, rest);
  StepFrames(1);
  Finger(PointerInput::Type::Down, 2, far);
  Finger(PointerInput::Type::Move, 2, far + Vec2{100, 0});
  StepFrames(1);
  EXPECT_TRUE(Input::dragging());
  Finger(PointerInput::Type::Move, 2, far + Vec2{200, 0});
  Finger(PointerInput::Type::Up, 2, far + Vec2{200, 0});
  StepFrames(1);
  EXPECT_EQ(Story(), "down Under, down Far, begin Far, drag Far x2, up Far, end Far");
  // A third taps something else: a click, while the first still rests.
  Events().clear();
  Finger(PointerInput::Type::Down, 3, note);
  Finger(PointerInput::Type::Up, 3, note);
  StepFrames(1);
  EXPECT_EQ(Story(), "down Note, up Note, click Note");
  EXPECT_TRUE(Input::held());
  EXPECT_EQ(Input::fingersDown(), 1);
  // The resting finger lifts where it went down: its own click.
  Events().clear();
  Finger(PointerInput::Type::Up, 1, rest);
  StepFrames(1);
  EXPECT_EQ(Story(), "up Under, click Under");
  EXPECT_FALSE(Input::held());
}

TEST_F(PointerTest, TwoFingersDragTwoThingsAtOnceEachWithItsOwnSteps) {
  Vec2 a = At("Canvas/Far"), b = At("Canvas/Card");
  Finger(PointerInput::Type::Down, 1, a);
  Finger(PointerInput::Type::Down, 2, b);
  for (int i = 1; i <= 3; ++i) {
    Finger(PointerInput::Type::Move, 1, a + Vec2{50.f * float(i), 0});
    Finger(PointerInput::Type::Move, 2, b + Vec2{0, 40.f * float(i)});
    StepFrames(1);
  }
  // The first lifts first; the second goes on and lifts in its own time.
  Finger(PointerInput::Type::Up, 1, a + Vec2{150, 0});
  StepFrames(1);
  Finger(PointerInput::Type::Move, 2, b + Vec2{0, 200});
  Finger(PointerInput::Type::Up, 2, b + Vec2{0, 200});
  StepFrames(1);
  EXPECT_EQ(Count("drag Far"), 3);
  EXPECT_EQ(Count("drag Card"), 4);  // one step more, after the first finger lifted
  EXPECT_EQ(Count("end Far"), 1);
  EXPECT_EQ(Count("end Card"), 1);
  EXPECT_FALSE(Input::held());
}

TEST_F(PointerTest, ASecondFingerOnAThingAnotherCarriesNeitherStealsNorStopsIt) {
  Vec2 a = At("Canvas/Far");
  Finger(PointerInput::Type::Down, 1, a);
  Finger(PointerInput::Type::Move, 1, a + Vec2{20, 0});
  StepFrames(1);
  // A second finger lands on the carried thing, wanders and lifts: nothing
  // is heard from it, and the first finger carries on.
  Finger(PointerInput::Type::Down, 2, a + Vec2{20, 0});
  Finger(PointerInput::Type::Move, 2, a + Vec2{120, 50});
  Finger(PointerInput::Type::Up, 2, a + Vec2{120, 50});
  StepFrames(1);
  Finger(PointerInput::Type::Move, 1, a + Vec2{60, 0});
  Finger(PointerInput::Type::Up, 1, a + Vec2{60, 0});
  StepFrames(1);
  EXPECT_EQ(Story(), "down Far, begin Far, drag Far x2, up Far, end Far");
}

TEST_F(PointerTest, TheMouseIsOnePointerAndStrayEventsOfAFingerNotDownAreNotHeard) {
  Vec2 a = At("Canvas/Under");
  // A second press of the mouse (or a finger) already down is the same press.
  Finger(PointerInput::Type::Down, -1, a);
  Finger(PointerInput::Type::Down, -1, a);
  StepFrames(1);
  EXPECT_EQ(Input::fingersDown(), 1);
  Finger(PointerInput::Type::Up, -1, a);
  Finger(PointerInput::Type::Up, -1, a);  // and a second release is nothing
  Finger(PointerInput::Type::Up, 7, a);   // nor is one of a finger never down
  Finger(PointerInput::Type::Move, 8, a + Vec2{300, 0});
  StepFrames(1);
  EXPECT_EQ(Story(), "down Under, up Under, click Under");
  EXPECT_FALSE(Input::held());
  // With no finger down, the mouse moving about is the primary position.
  EXPECT_NEAR(Input::worldPosition().x, a.x + 300, 0.5f);
}

TEST_F(PointerTest, ThePrimaryPointerIsTheFingerDownLongest) {
  Vec2 a = At("Canvas/Under"), b = At("Popup/Note");
  Finger(PointerInput::Type::Down, 1, a);
  Finger(PointerInput::Type::Down, 2, b);
  Finger(PointerInput::Type::Move, 2, b + Vec2{0, -30});
  StepFrames(1);
  EXPECT_NEAR(Input::worldPosition().x, a.x, 0.5f);
  Finger(PointerInput::Type::Up, 1, a);
  StepFrames(1);
  EXPECT_NEAR(Input::worldPosition().y, b.y - 30, 0.5f);  // the other finger leads now
  // A screen coming over the game lifts every finger where it is.
  Input::Cancel();
  EXPECT_FALSE(Input::held());
  EXPECT_EQ(Count("up Note"), 1);
  EXPECT_EQ(Count("click Note"), 0);
}

// A tap on something that moves on from under the finger (a button sliding
// in) is still its tap while the finger stays put; a finger that wanders
// off it, or a press lifted because a screen came over the game, is not.
TEST_F(PointerTest, AFingerThatStaysPutTapsWhatItPressedEvenIfThatMovedAway) {
  GameObject* note = Find("Popup/Note");
  Vec2 at = At("Popup/Note");
  Down(at);
  note->setLocalPosition(note->localPosition() + Vec3{0, -400, 0});
  Up(at);
  EXPECT_EQ(Count("click Note"), 1);
  // Wandered off: no tap.
  Events().clear();
  at = At("Popup/Note");
  Down(at);
  MoveTo(at + Vec2{300, 0});
  Up(at + Vec2{300, 0});
  EXPECT_EQ(Count("click Note"), 0);
  // Lifted by a screen coming over the game: no tap.
  Down(at);
  Input::Cancel();
  StepFrames(1);
  EXPECT_EQ(Count("up Note"), 2);
  EXPECT_EQ(Count("click Note"), 0);
}

// A button drawn smaller than a fingertip takes a press within a
// fingertip-sized box (120 canvas units) round its middle, over what lies
// under it (here the background); a neighbour drawn over it keeps its own
// edge, and beyond the box it is a miss.
TEST_F(PointerTest, ASmallButtonTakesAFingertipRoundItsMiddle) {
  Vec2 c = At("Canvas/Small");
  struct Case {
    Vec2 off;
    const char* hit;
  };
  const Case cases[] = {
      {{0, 0}, "Small"},    {{55, 0}, "Small"},   {{-55, -55}, "Small"},
      {{0, 58}, "Nextdoor"},  // the neighbour's own rectangle, inside the box
      {{70, 0}, "Back"},    {{0, -70}, "Back"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.off.x) + ", " + std::to_string(k.off.y));
    EXPECT_EQ(HitAt(c + k.off).substr(0, std::string(k.hit).size()), k.hit);
  }
  Events().clear();
  Tap("Canvas/Small");
  Down(c + Vec2{50, 50});
  Up(c + Vec2{50, 50});
  EXPECT_EQ(Count("click Small"), 2);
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
