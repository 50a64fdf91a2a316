// Real scenes on a screen that changes shape while they play (a window
// resized, a tablet turned): laid out again in the same frame as if loaded at
// the new size, with a part held by the finger staying under the finger.
#include <map>
#include <string>

#include "engine/layout.h"
#include "game/game_fixture.h"
#include "shell/GameManager.h"

using namespace rr;

namespace {

const char* kWorkshop = "5.AmbulanceWorkingScene";
const char* kPart = "Canvas/BG1/TruckStand/FireTruck/Light";

struct Size {
  const char* name;
  int w, h;
};

// Whether the object or one above it is placed from the screen's corners or
// edges rather than from its centre.
bool ByTheEdges(const GameObject* o) {
  for (; o; o = o->parent()) {
    const RectData& r = o->rect();
    if (r.anchorMin != Vec2{0.5f, 0.5f} || r.anchorMax != Vec2{0.5f, 0.5f}) return true;
  }
  return false;
}

void Collect(const GameObject* o, const GameObject* skip, std::map<std::string, Vec2>& out) {
  if (o == skip || !o->activeInHierarchy()) return;
  if (ByTheEdges(o)) out[o->path()] = Player::WorldCentre(o);
  for (const GameObject* c : o->children()) Collect(c, skip, out);
}

class ScreenShape : public rrtest::GameSceneTest {
 protected:
  void TearDown() override {
    Screen::Resize(1920, 1080);
    GameSceneTest::TearDown();
  }
  void OpenWorkshop() {
    auto& gm = game::GameManager::Instance();
    gm.SelectedLevel = 1;
    gm.MakingWork = true;
    gm.CleaningWork = false;
    World::Get().LoadSceneNow(kWorkshop);
  }
  // Where everything placed by the screen's edges is (the held part aside).
  std::map<std::string, Vec2> EdgePlaced(const GameObject* skip = nullptr) {
    std::map<std::string, Vec2> out;
    for (GameObject* r : World::Get().roots()) Collect(r, skip, out);
    return out;
  }
  // The workshop as it is after this many frames, loaded at this size.
  std::map<std::string, Vec2> LoadedAt(const Size& s, int frames) {
    Screen::Resize(s.w, s.h);
    OpenWorkshop();
    StepFrames(frames);
    return EdgePlaced();
  }
};

TEST_F(ScreenShape, AResizeWhileAPartIsHeldLaysTheSceneOutAsIfLoadedAtThatSize) {
  const Size wide{"20:9", 2400, 1080}, tablet{"4:3", 1024, 768};
  const int kFrames = 40;
  std::map<std::string, Vec2> loaded[2] = {LoadedAt(tablet, kFrames), LoadedAt(wide, 2 * kFrames)};
  ASSERT_GT(loaded[0].count("Canvas/SettingsBtn"), 0u);

  Screen::Resize(wide.w, wide.h);
  OpenWorkshop();
  StepFrames(kFrames - 12);
  GameObject* part = Find(kPart);
  ASSERT_NE(part, nullptr);
  Vec2 finger = At(kPart);
  Down(finger);
  finger = finger + Vec2{60, 40};
  MoveTo(finger);
  Vec2 grip = At(kPart) - finger;  // where the part sits from the finger
  ASSERT_TRUE(Input::dragging());

  int frames = kFrames - 10;
  const Size order[] = {tablet, wide};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(order[k].name);
    Refit(order[k].w, order[k].h);
    // The finger goes on from where it was on the canvas, and the part with it.
    finger = finger + Vec2{-30, 20};
    MoveTo(finger);
    ++frames;
    Vec2 now = At(kPart) - finger;
    EXPECT_NEAR(now.x, grip.x, 1.f);
    EXPECT_NEAR(now.y, grip.y, 1.f);
    while (frames < kFrames * (k + 1)) {
      MoveTo(finger);
      ++frames;
    }
    // Corner buttons and edge bars where a fresh load at this size puts them.
    std::map<std::string, Vec2> got = EdgePlaced(part);
    for (const auto& [path, at] : loaded[k]) {
      SCOPED_TRACE(path);
      auto it = got.find(path);
      if (it == got.end()) {
        ADD_FAILURE() << "not shown after the resize";
        continue;
      }
      EXPECT_NEAR(it->second.x, at.x, 3.f);
      EXPECT_NEAR(it->second.y, at.y, 3.f);
    }
  }
  Up(finger);
}

}  // namespace
