// Trigger areas: entry, stay and exit; an area removed inside a callback
// reports nothing more; the closest point of an area.
#include "probes.h"
#include "support.h"

#include "engine/physics.h"
#include "engine/tween.h"

using namespace rr;
using enginetest::ContactProbe;
using enginetest::Events;

namespace {

class ContactTest : public rrtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    enginetest::RegisterProbes();
    Load();
  }
  void Load() {
    const std::string probe = R"("behaviours": [{"type": "EngineContactProbe"}])";
    LoadText(R"({"name": "T", "objects": [
      {"name": "Canvas", "canvas": {}, "children": [
        {"name": "A", "rect": {"pos": [0, 400], "size": [100, 100]}, "trigger": {"size": [100, 100]}, )" + probe + R"(},
        {"name": "B", "rect": {"pos": [400, 400], "size": [100, 100]}, "trigger": {"size": [100, 100]}, )" + probe + R"(},
        {"name": "Wide", "rect": {"pos": [100, 50]}, "trigger": {"size": [200, 100]}},
        {"name": "Turned", "rect": {"pos": [100, 50]}, "rotation": 90, "trigger": {"size": [200, 100]}},
        {"name": "Big", "rect": {"pos": [-300, 0]}, "scale": 2, "trigger": {"size": [200, 100], "offset": [50, 0]}} ]} ]})");
    a = Find("Canvas/A");
    b = Find("Canvas/B");
    Step();
    Events().clear();
  }
  // Exactly one physics step per frame.
  static void Step(int n = 1) {
    for (int i = 0; i < n; ++i) World::Get().Frame(0.02f);
  }
  static int Count(const std::string& e) { return enginetest::Count(e); }
  GameObject* a = nullptr;
  GameObject* b = nullptr;
};

TEST_F(ContactTest, AnEntryThenStaysThenAnExit) {
  EXPECT_TRUE(Events().empty());
  b->setAnchoredPosition({60, 400});
  Step();
  EXPECT_EQ(Count("enter A B"), 1);
  EXPECT_EQ(Count("enter B A"), 1);
  EXPECT_EQ(Count("stay A B"), 0);
  Step(3);
  EXPECT_EQ(Count("stay A B"), 3);
  EXPECT_EQ(Count("stay B A"), 3);
  b->setAnchoredPosition({400, 400});
  Step(3);
  EXPECT_EQ(Count("exit A B"), 1);
  EXPECT_EQ(Count("exit B A"), 1);
  EXPECT_EQ(Count("stay A B"), 3);
  EXPECT_EQ(Count("enter A B"), 1);
}

TEST_F(ContactTest, AnAreaRemovedInACallbackReportsNothingMore) {
  struct Case {
    const char* label;
    std::function<void(GameObject*)> remove;
    bool comesBack;  // can be shown again, and then enters afresh
  };
  const std::vector<Case> cases = {
      {"object destroyed", [](GameObject* o) { World::Get().Destroy(o); }, false},
      {"area destroyed", [](GameObject* o) { World::Get().Destroy(o->Get<BoxTrigger>()); }, false},
      {"object hidden", [](GameObject* o) { o->SetActive(false); }, true},
      {"area switched off", [](GameObject* o) { o->Get<BoxTrigger>()->setEnabled(false); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Load();
    GameObject* other = b;
    auto* probe = a->Get<ContactProbe>();
    probe->onEnter = [&](ContactProbe&, BoxTrigger* t) {
      if (t->gameObject() == other) c.remove(other);
    };
    other->setAnchoredPosition({40, 400});
    // One long frame: several physics steps.
    World::Get().Frame(0.1f);
    Step(3);
    probe->onEnter = nullptr;
    auto it = std::find(Events().begin(), Events().end(), "enter A B");
    ASSERT_NE(it, Events().end());
    for (++it; it != Events().end(); ++it) EXPECT_EQ(it->find(" B"), std::string::npos) << *it;
    EXPECT_EQ(Count("enter A B"), 1);
    if (c.comesBack) {
      other->SetActive(true);
      other->Get<BoxTrigger>()->setEnabled(true);
      Step(2);
      EXPECT_EQ(Count("enter A B"), 2);
      EXPECT_EQ(Count("stay A B"), 1);
    }
  }
}

TEST_F(ContactTest, AnAreaThatRemovesItselfOnEntryHearsNothingMore) {
  a->Get<ContactProbe>()->onEnter = [](ContactProbe& self, BoxTrigger*) { World::Get().Destroy(self.gameObject()); };
  b->setAnchoredPosition({40, 400});
  World::Get().Frame(0.1f);
  Step(2);
  EXPECT_EQ(Count("enter A B"), 1);
  EXPECT_EQ(Count("stay A B"), 0);
  EXPECT_EQ(Count("stay B A"), 0);
  EXPECT_EQ(Count("exit B A"), 0);
  EXPECT_EQ(Physics::TriggerCount(), 4u);  // B and the three areas that are only measured
}

TEST_F(ContactTest, AnAreaThatGrowsOrShrinksWhileTouchingStaysInContact) {
  b->setAnchoredPosition({60, 400});
  Step();
  ASSERT_EQ(Count("enter A B"), 1);
  // A pulse on the area's object changes its size at every step.
  ScaleTo(a, {1.5f, 1.5f, 1}, 0.2f).SetLoops(4, LoopType::Yoyo);
  Step(40);
  EXPECT_EQ(Count("exit A B"), 0);
  EXPECT_EQ(Count("enter A B"), 1);
  EXPECT_EQ(Count("stay A B"), 40);
  // Shrunk far enough, it does leave.
  ScaleTo(a, {0.1f, 0.1f, 1}, 0.02f);
  Step(2);
  EXPECT_EQ(Count("exit A B"), 1);
  // And grown again, it enters again.
  ScaleTo(a, {1, 1, 1}, 0.02f);
  Step(2);
  EXPECT_EQ(Count("enter A B"), 2);
}

TEST_F(ContactTest, AnAreaSwitchedOffInAnExitEntersAfreshWhenSwitchedOn) {
  // B leaves A and lands on C in the same step; A's exit switches B off.
  auto* c = Find("Canvas/Wide");
  c->setAnchoredPosition({400, 100});
  b->setAnchoredPosition({60, 400});
  Step(2);
  a->Get<ContactProbe>()->onExit = [](ContactProbe&, BoxTrigger* t) { t->setEnabled(false); };
  b->setAnchoredPosition({400, 120});
  Step(2);
  EXPECT_EQ(Count("exit A B"), 1);
  EXPECT_EQ(Count("enter B Wide"), 0);
  a->Get<ContactProbe>()->onExit = nullptr;
  b->Get<BoxTrigger>()->setEnabled(true);
  Step(2);
  EXPECT_EQ(Count("enter B Wide"), 1);
  EXPECT_TRUE(Physics::Touching(b->Get<BoxTrigger>(), c->Get<BoxTrigger>()));
}

TEST_F(ContactTest, TheClosestPointOfAnArea) {
  struct Case {
    const char* area;
    Vec2 from, expect;
  };
  const std::vector<Case> cases = {
      {"Wide", {400, 50}, {200, 50}},    {"Wide", {120, 60}, {120, 60}},  {"Wide", {100, 300}, {100, 100}},
      {"Wide", {-500, -500}, {0, 0}},    {"Turned", {400, 50}, {150, 50}}, {"Turned", {100, 400}, {100, 150}},
      {"Big", {100, 0}, {0, 0}},         {"Big", {-300, 500}, {-300, 100}}, {"Big", {-900, -900}, {-400, -100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.area) + " from " + std::to_string(c.from.x) + "," + std::to_string(c.from.y));
    Vec2 p = Find(std::string("Canvas/") + c.area)->Get<BoxTrigger>()->ClosestPoint(c.from);
    EXPECT_NEAR(p.x, c.expect.x, 0.01f);
    EXPECT_NEAR(p.y, c.expect.y, 0.01f);
  }
}

}  // namespace
