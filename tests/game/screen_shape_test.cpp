// Real scenes on a screen that changes shape while they play (a window
// resized, a tablet turned): laid out again in the same frame as if loaded at
// the new size, with a part held by the finger staying under the finger.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "engine/components.h"
#include "engine/layout.h"
#include "engine/picture.h"
#include "engine/render.h"
#include "engine/sdl_backend.h"
#include "game/game_fixture.h"
#include "game/touch_probe.h"
#include "shell/GameManager.h"
#include "shell/LoadingMenuScene.h"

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

// ------------------------------------------------------------ every shape

// A card of a scrolling list (level selection): a wider screen shows more of
// the list, and every card shown is there to be chosen.
bool InAList(const GameObject* o) {
  for (const GameObject* g = o; g; g = g->parent())
    if (auto* list = g->Get<ScrollView>())
      for (const GameObject* c = o; c && list->content; c = c->parent())
        if (c == list->content) return true;
  return false;
}

// What a finger put here now would work: the nearest object from the one hit
// upwards that takes touches, when it is switched on (a button that is off or
// not interactable works nothing). The cards of a list are left out.
const GameObject* Works(const GameObject* hit) { return InAList(hit) ? nullptr : rrtest::WorkedBy(hit); }

// Everything a finger can work anywhere on the screen now, by path (a grid of
// places 40 pixels apart, and the screen's last column and row).
std::set<std::string> Workable() {
  DrawList list;
  list.Build();
  std::set<std::string> out;
  auto probe = [&](float x, float y) {
    if (const GameObject* g = Works(list.Raycast(Screen::ToWorld({x, y})))) out.insert(g->path());
  };
  const float w = float(Screen::pixelW), h = float(Screen::pixelH);
  for (float y = 2; y < h; y += 40)
    for (float x = 2; x < w; x += 40) probe(x, y);
  for (float y = 2; y < h; y += 20) probe(w - 2, y);
  for (float x = 2; x < w; x += 20) probe(x, h - 2);
  return out;
}

struct SceneCase {
  const char* scene;
  int level;
  bool washing;
};

const SceneCase kScenes[] = {
    {"0.ConsentScene", 1, false},         {"1.SplashScene", 1, false},         {"2.MainMenuScene", 1, false},
    {"4.LevelSelection", 1, false},       {"5.AmbulanceWorkingScene", 1, false}, {"5.AmbulanceWorkingScene", 1, true},
    {"6.PetrolPumpScene", 1, false},      {"Level1", 1, false},                {"Level2", 2, false},
    {"Level3", 3, false},                 {"Level4", 4, false},                {"Level5", 5, false},
    {"8.Level1ClinicsScene", 1, false},   {"10.Level2ClinicsScene", 2, false}, {"12.Level3ClinicsScene", 3, false},
    {"14.Level4ClinicsScene", 4, false},  {"16.Level5ClinicsScene", 5, false},
};
// The moments looked at, in seconds from the scene's start.
const float kMoments[] = {0.3f, 1.2f, 2.5f, 4.5f, 7.5f};

class EveryShape : public ScreenShape {
 protected:
  void SetUp() override {
    ScreenShape::SetUp();
    World::Get().sceneFactory = [](const std::string& name) { return SceneLoader::LoadFile(name); };
  }
  // Start the scene as the game's start-up does: read for the reference
  // canvas, then laid out for the window it is shown in.
  void Start(const SceneCase& c, const Size& s) {
    TearDown();
    SetUp();
    game::AdsManager::ResetClassState();
    auto& gm = game::GameManager::Instance();
    gm.SelectedLevel = c.level;
    gm.MakingWork = !c.washing;
    gm.CleaningWork = c.washing;
    Screen::Resize(1920, 1080);
    ASSERT_TRUE(World::Get().Prepare(c.scene));
    Refit(s.w, s.h);
    World::Get().LoadSceneNow(c.scene);
  }
  // What can be worked at each moment, on this screen.
  std::vector<std::set<std::string>> Timeline(const SceneCase& c, const Size& s) {
    Start(c, s);
    std::vector<std::set<std::string>> out;
    float t = 0;
    for (float m : kMoments) {
      StepSeconds(m - t);
      t = m;
      out.push_back(World::Get().activeSceneName() == c.scene ? Workable() : std::set<std::string>{});
    }
    return out;
  }
};

// The game is made on a 16:9 canvas: a wider, narrower or taller screen shows
// more of the scene around it, but never something to touch before its
// step (a next button waiting beyond the edge, a tool not yet come in).
TEST_F(EveryShape, NothingCanBeTouchedBeforeItsStepOnAnyScreenFromFourThirdsToTwentyTwoNinths) {
  const Size reference{"16:9", 1920, 1080};
  const Size others[] = {{"4:3", 1024, 768}, {"20:9", 2400, 1080}, {"22:9", 2640, 1080}};
  for (const SceneCase& c : kScenes) {
    std::string name = std::string(c.scene) + (c.washing ? " (washing)" : "");
    auto want = Timeline(c, reference);
    for (const Size& s : others) {
      SCOPED_TRACE(name + " at " + s.name);
      auto got = Timeline(c, s);
      for (size_t i = 0; i < got.size(); ++i)
        for (const std::string& path : got[i])
          EXPECT_TRUE(want[i].count(path)) << path << " can be touched at " << kMoments[i] << " s";
    }
  }
}

// How a scene comes on a wide phone: the first one the game starts with
// (read before the window opens), reached in play through the loading
// scene, or already playing on a 16:9 screen that turns wide.
enum class WayIn { StartedFirst, ReachedInPlay, Resized };

// A child's hand resting on the right edge of a wide phone in the first
// seconds of a scene works nothing there, however the scene came on.
TEST_F(EveryShape, ATapAtTheRightEdgeOfAWidePhoneInTheFirstSecondsDoesNothing) {
  const Size wide[] = {{"20:9", 2400, 1080}, {"22:9", 2640, 1080}};
  const struct {
    WayIn way;
    const char* name;
  } ways[] = {{WayIn::StartedFirst, "started first"}, {WayIn::ReachedInPlay, "reached in play"},
              {WayIn::Resized, "resized while playing"}};
  for (const SceneCase& c : kScenes) {
    // The consent and splash scenes only ever open the game.
    bool opening = std::string(c.scene) == "0.ConsentScene" || std::string(c.scene) == "1.SplashScene";
    for (const Size& s : wide)
      for (const auto& w : ways) {
        if (opening && w.way == WayIn::ReachedInPlay) continue;
        SCOPED_TRACE(std::string(c.scene) + (c.washing ? " (washing)" : "") + " at " + s.name + ", " + w.name);
        if (w.way == WayIn::StartedFirst) {
          Start(c, s);
        } else if (w.way == WayIn::Resized) {
          Start(c, {"16:9", 1920, 1080});
          StepSeconds(0.5f);
          Refit(s.w, s.h);
        } else {
          Start({"LoadingMenu", c.level, c.washing}, s);
          game::LoadingMenuScene::sceneName = c.scene;
          StepUntil([&] { return World::Get().activeSceneName() == c.scene; }, 15);
          ASSERT_EQ(World::Get().activeSceneName(), c.scene);
        }
        for (int second = 0; second < 8; ++second) {
          StepSeconds(1);
          // Down the edge, under the corner button.
          for (float y = float(s.h) * 0.3f; y < float(s.h); y += 90) {
            Vec2 px{float(s.w) - 25, y};
            Input::Push({PointerInput::Type::Down, px, 7});
            StepFrames(1);
            const GameObject* hit = Works(Input::lastHit());
            EXPECT_EQ(hit, nullptr) << (hit ? hit->path() : "") << " at " << second + 1 << " s, y " << y;
            Input::Push({PointerInput::Type::Up, px, 7});
            StepFrames(1);
          }
          EXPECT_EQ(World::Get().activeSceneName(), c.scene);
        }
      }
  }
}

// Every dim behind a popup and the shield under a full-screen ad, shown or
// waiting, covers the whole screen, so nothing around a popup or an ad can
// be touched or looks undimmed.
void ExpectDimsCover(const GameObject* o) {
  if (o->name() == "Dim" || o->name() == "Shield") {
    Vec2 size = o->rectSize();
    EXPECT_GE(size.x, Screen::canvasW - 1) << o->path();
    EXPECT_GE(size.y, Screen::canvasH - 1) << o->path();
  }
  for (const GameObject* c : o->children()) ExpectDimsCover(c);
}

// A full-screen ad takes every touch on every shape: a tablet's bands and a
// wide phone's sides too, where the scene's corner buttons sit under it.
TEST_F(ScreenShape, AFullScreenAdTakesTouchesToTheScreensEdges) {
  auto scene = SceneLoader::LoadText(R"({"name": "T", "objects": [{"prefab": "TestAds"}]})", Assets::PrefabPath("TestAds"));
  World::Get().sceneFactory = [&](const std::string&) { return std::move(scene); };
  World::Get().LoadSceneNow("T");
  GameObject* ad = Find("TestAds/FullScreen/Interstitial");
  ASSERT_NE(ad, nullptr);
  ad->SetActive(true);
  for (const Size& s : {Size{"4:3", 1024, 768}, Size{"22:9", 2640, 1080}}) {
    SCOPED_TRACE(s.name);
    Refit(s.w, s.h);
    DrawList list;
    list.Build();
    for (Vec2 px : {Vec2{float(s.w) - 20, 20}, Vec2{20, float(s.h) - 20}, Vec2{float(s.w) - 20, float(s.h) / 2}}) {
      const GameObject* hit = list.Raycast(Screen::ToWorld(px));
      bool onAd = false;
      for (const GameObject* g = hit; g; g = g->parent()) onAd = onAd || g == ad;
      EXPECT_TRUE(onAd) << px.x << " " << px.y << ": " << (hit ? hit->path() : "nothing");
    }
  }
}

// The picture after the screen changed shape while a scene played: a 4:3
// or 16:10 tablet shows art in the bands above and below the 16:9 middle, a
// 22:9 phone art out to its sides; no night-blue bar shows, and every dim
// covers the new screen.
TEST_F(EveryShape, AfterALiveResizeArtFillsTheBandsAndDimsCoverTheScreen) {
  const Size shapes[] = {{"4:3", 1024, 768}, {"16:10", 1280, 800}, {"22:9", 2640, 1080}};
  // One renderer a shape, kept from scene to scene as the game's window keeps its art.
  std::vector<std::unique_ptr<SdlRenderer>> renderers;
  for (const Size& s : shapes) renderers.push_back(std::make_unique<SdlRenderer>(nullptr, s.w, s.h));
  for (const SceneCase& c : kScenes) {
    Start(c, {"16:9", 1920, 1080});
    StepSeconds(1.2f);
    for (size_t k = 0; k < std::size(shapes); ++k) {
      const Size& s = shapes[k];
      SCOPED_TRACE(std::string(c.scene) + (c.washing ? " (washing)" : "") + " resized to " + s.name);
      Refit(s.w, s.h);
      StepFrames(1);
      for (GameObject* r : World::Get().allRoots()) ExpectDimsCover(r);
      if (std::getenv("FRESH")) renderers[k] = std::make_unique<SdlRenderer>(nullptr, s.w, s.h);
      enginetest::Picture pic = enginetest::Draw(*renderers[k], dataDir);
      ASSERT_EQ(pic.w, s.w);
      int band = std::max(0, int((float(s.h) - 1080 * Screen::scale) / 2));
      int side = std::max(0, int((float(s.w) - 2400 * Screen::scale) / 2));
      // A bar would be the whole band; the art's own night-blue outlines are a few pixels.
      if (band > 0) {
        EXPECT_LT(pic.BlankShare(0, 0, s.w, band), 0.1f) << "top band";
        EXPECT_LT(pic.BlankShare(0, s.h - band, s.w, s.h), 0.1f) << "bottom band";
      }
      if (side > 0) {
        EXPECT_LT(pic.BlankShare(0, 0, side, s.h), 0.1f) << "left side";
        EXPECT_LT(pic.BlankShare(s.w - side, 0, s.w, s.h), 0.1f) << "right side";
      }
      if (const char* dir = std::getenv("RR_SHOT_DIR"))
        renderers[k]->SavePng(std::string(dir) + "/" + c.scene + (c.washing ? "-washing" : "") + "-" + std::to_string(s.w) + ".png");
    }
  }
}

}  // namespace
