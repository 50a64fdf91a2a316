// The whole game played by the built-in player while a second child keeps
// tapping and swiping all over the screen: through consent, splash, menu,
// level selection, workshop and fuel station, with the popups opened and
// closed at random along the way. Nothing may crash or throw, and a scene
// is always running.
#include <cstdlib>
#include <random>

#include "engine/components.h"
#include "engine/loader.h"
#include "engine/store.h"
#include "shell/GameManager.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "support.h"

using namespace rr;

namespace {

class Mashing : public rrtest::EngineTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(Mashing, TheGameSurvivesASecondChildTappingWhileItPlays) {
  game::RegisterGame();
  game::GameManager::Instance().Reset();
  game::LoadingMenuScene::sceneName.clear();
  World::Get().buildScenes = SceneLoader::LoadBuildTable();
  auto go = std::make_unique<GameObject>("AutoPlayer");
  go->Add<Player>();
  World::Get().DontDestroyOnLoad(World::Get().Instantiate(std::move(go)));
  World::Get().onSceneStarted.push_back([](const std::string& s) {
    if (Player::instance) Player::instance->SceneStarted(s);
  });
  std::vector<std::string> seen;
  World::Get().onSceneStarted.push_back([&](const std::string& s) {
    if (seen.empty() || seen.back() != s) seen.push_back(s);
  });
  std::string loadError;
  World::Get().onLoadError = [&](const std::string& m) { loadError = m; };  // the rescue scenes come later
  ASSERT_NO_THROW(World::Get().LoadSceneNow("0.ConsentScene"));

  std::mt19937 rng(GetParam());
  std::uniform_real_distribution<float> x(-960, 960), y(-540, 540);
  std::uniform_int_distribution<int> pause(1, 40), kind(0, 9);
  for (int t = 0; t < 60 * 150;) {
    int wait = pause(rng);
    StepFrames(wait);
    t += wait;
    Vec2 p{x(rng), y(rng)};
    Input::PushCanvas(PointerInput::Type::Down, p);
    if (kind(rng) < 3) {
      for (int m = 0; m < 8; ++m) {
        p = p + Vec2{x(rng) * 0.1f, y(rng) * 0.1f};
        Input::PushCanvas(PointerInput::Type::Move, p);
        StepFrames(1);
        ++t;
      }
    }
    Input::PushCanvas(PointerInput::Type::Up, p);
    ASSERT_NE(World::Get().activeScene(), nullptr) << "after " << t << " frames";
  }
  // The game went on past the start screens.
  EXPECT_GE(seen.size(), 3u) << "at " << Time::time << " s in " << World::Get().activeSceneName() << ", first " << (seen.empty() ? "" : seen[0]) << "; " << loadError;
  game::GameManager::Instance().Reset();
}

INSTANTIATE_TEST_SUITE_P(Seeds, Mashing, ::testing::Values(7u, 2024u));

}  // namespace
