// Every scene survives a storm of random touches: taps, drags, stray
// releases, two-finger bursts, a finger resting while another taps and
// drags, and the back key (which opens the scene's popup or closes it), all
// over the screen, with frames of random length in between, from three
// fixed seeds. Nothing may crash, throw or hang, and a scene is always
// running. Afterwards, wherever the storm left the game, popups left open
// included, the built-in player must still be able to finish that scene:
// no storm leaves a scene stuck.
//
// RR_STORM_EVENTS sets the touches per seed (the suite uses 1,000;
// the full storm is 10,000, run under the sanitizers); each seed also
// storms a tenth of that, which leaves more scenes half played. A failure names the
// scene and the seed; RR_STORM_SEED=N replays just that seed.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "engine/components.h"
#include "shell/GameManager.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "support.h"

using namespace rr;

namespace {

std::vector<std::string> SceneNames() {
  std::vector<std::string> names;
  Assets::Locate(nullptr);
  for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(Assets::dataDir) / "scenes")) {
    if (e.path().extension() != ".json" || e.path().stem() == "index") continue;
    names.push_back(e.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

int EnvInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : def;
}

// The level a scene belongs to ("Level3", "12.Level3ClinicsScene": 3), else 1.
int LevelOf(const std::string& scene) {
  auto at = scene.find("Level");
  if (at == std::string::npos || at + 5 >= scene.size()) return 1;
  int n = scene[at + 5] - '0';
  return n >= 1 && n <= 5 ? n : 1;
}

class TouchStorm : public rrtest::EngineTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterGame();
    World::Get().buildScenes = SceneLoader::LoadBuildTable();
    World::Get().sceneFactory = [](const std::string& name) { return SceneLoader::LoadFile(name); };
  }
  void TearDown() override {
    game::GameManager::Instance().Reset();
    EngineTest::TearDown();
  }
  // A fresh game at the scene, as the level flow would bring the child there.
  void Open(const std::string& scene) {
    TearDown();
    SetUp();
    auto& gm = game::GameManager::Instance();
    gm.Reset();
    game::LoadingMenuScene::sceneName.clear();
    gm.SelectedLevel = LevelOf(scene);
    gm.MakingWork = true;
    World::Get().onLoadError = [this](const std::string& m) { loadError = m; };
    World::Get().LoadSceneNow(scene);
  }
  std::string loadError;
};

// One storm: `events` random touches from `seed`.
void Storm(unsigned seed, int events) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> x(-1200, 1200), y(-560, 560), step(-60, 60), frame(0.f, 0.1f);
  std::uniform_int_distribution<int> kind(0, 11), moves(1, 30), frames(0, 6);
  auto frames_ = [&](int n) {
    for (int i = 0; i < n; ++i) World::Get().Frame(frame(rng));
  };
  auto at = [](Vec2 p) { return Screen::ToScreen(p); };
  for (int e = 0; e < events; ++e) {
    Vec2 p{x(rng), y(rng)};
    int k = kind(rng);
    if (k < 4) {  // a tap
      Input::Push({PointerInput::Type::Down, at(p), 1});
      frames_(frames(rng) / 3);
      Input::Push({PointerInput::Type::Up, at(p), 1});
    } else if (k < 7) {  // a drag
      Input::Push({PointerInput::Type::Down, at(p), 1});
      for (int m = moves(rng); m > 0; --m) {
        p = p + Vec2{step(rng), step(rng)};
        Input::Push({PointerInput::Type::Move, at(p), 1});
        frames_(1);
      }
      if (kind(rng) > 1) Input::Push({PointerInput::Type::Up, at(p), 1});  // or the finger stays down
    } else if (k < 8) {  // a release with no press
      Input::Push({PointerInput::Type::Up, at(p), 1 + kind(rng) % 3});
    } else if (k == 10) {  // the back key: the scene's popup opens (or closes)
      Input::PushKey(Key::Back);
    } else if (k == 11) {  // a palm rests while another finger taps and drags
      Vec2 q{x(rng), y(rng)};
      Input::Push({PointerInput::Type::Down, at(q), 3});
      frames_(1);
      Input::Push({PointerInput::Type::Down, at(p), 1});
      Input::Push({PointerInput::Type::Up, at(p), 1});
      frames_(1);
      Input::Push({PointerInput::Type::Down, at(p), 1});
      for (int m = moves(rng); m > 0; --m) {
        p = p + Vec2{step(rng), step(rng)};
        Input::Push({PointerInput::Type::Move, at(p), 1});
        frames_(1);
      }
      Input::Push({PointerInput::Type::Up, at(p), 1});
      if (kind(rng) > 3) Input::Push({PointerInput::Type::Up, at(q), 3});  // or the palm stays
    } else {  // two fingers at once, moving, lifted in either order
      Vec2 q{x(rng), y(rng)};
      Input::Push({PointerInput::Type::Down, at(p), 1});
      Input::Push({PointerInput::Type::Down, at(q), 2});
      for (int m = moves(rng) / 3; m > 0; --m) {
        p = p + Vec2{step(rng), step(rng)};
        q = q + Vec2{step(rng), step(rng)};
        Input::Push({PointerInput::Type::Move, at(p), 1});
        Input::Push({PointerInput::Type::Move, at(q), 2});
        frames_(1);
      }
      bool firstUp = kind(rng) < 5;
      Input::Push({PointerInput::Type::Up, at(firstUp ? p : q), firstUp ? 1 : 2});
      Input::Push({PointerInput::Type::Up, at(firstUp ? q : p), firstUp ? 2 : 1});
    }
    frames_(frames(rng));
    if (!World::Get().activeScene()) {
      ADD_FAILURE() << "no scene running after touch " << e;
      return;
    }
  }
  // Lift any finger still down.
  for (int64_t f : {1, 2, 3}) Input::Push({PointerInput::Type::Up, at({0, 0}), f});
  frames_(2);
}

TEST_P(TouchStorm, RandomTouchesNeverBreakTheSceneAndThePlayerCanStillFinishIt) {
  const std::string scene = GetParam();
  int events = EnvInt("RR_STORM_EVENTS", 1000);
  std::vector<unsigned> seeds = {1234u, 77u, 20261223u};
  if (int only = EnvInt("RR_STORM_SEED", 0)) seeds = {unsigned(only)};
  // A long storm mostly walks on out of the scene; a short one (a tenth of
  // the touches) more often leaves the scene half played.
  std::vector<std::pair<unsigned, int>> storms;
  for (unsigned seed : seeds)
    for (int n : {events, std::max(1, events / 10)}) storms.push_back({seed, n});
  for (auto [seed, n] : storms) {
    SCOPED_TRACE("scene " + scene + ", seed " + std::to_string(seed) + " (replay: RR_STORM_SEED=" +
                 std::to_string(seed) + " RR_STORM_EVENTS=" + std::to_string(n) +
                 " rr_tests --gtest_filter='*TouchStorm*" + scene + "*')");
    Open(scene);
    ASSERT_EQ(World::Get().activeSceneName(), scene) << loadError;
    ASSERT_NO_THROW(Storm(seed, n));
    if (HasFatalFailure() || HasNonfatalFailure()) return;
    StepSeconds(1);
    ASSERT_NE(World::Get().activeScene(), nullptr);

    // The player takes over wherever the storm left the game (the scene
    // itself, or the one it walked on to, maybe with a popup open) and
    // plays that scene to its end.
    std::string left = World::Get().activeSceneName();
    if (!Player::Has(left)) continue;
    auto go = std::make_unique<GameObject>("AutoPlayer");
    go->Add<Player>();
    World::Get().DontDestroyOnLoad(World::Get().Instantiate(std::move(go)));
    World::Get().onSceneStarted.push_back([](const std::string& s) {
      if (Player::instance) Player::instance->SceneStarted(s);
    });
    Player::instance->SceneStarted(left);
    for (int i = 0; i < 600 && World::Get().activeSceneName() == left; ++i) StepSeconds(0.5f);
    EXPECT_NE(World::Get().activeSceneName(), left)
        << "the player could not finish " << left << " after the storm; the game stood at " << Time::time << " s"
        << (Player::OpenPopupClose() ? ", a popup open" : "");
  }
}

INSTANTIATE_TEST_SUITE_P(AllScenes, TouchStorm, ::testing::ValuesIn(SceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& i) {
                           std::string s;
                           for (char c : i.param) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return s;
                         });

}  // namespace
