// Every scene survives a child hammering the screen: random taps, long
// presses and wild drags for half a minute of play, with scene changes
// allowed to happen along the way. Nothing may crash or throw.
#include <filesystem>
#include <random>

#include "engine/components.h"
#include "support.h"
#include "shell/GameManager.h"
#include "shell/GameSetup.h"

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

class TouchStorm : public rrtest::EngineTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(TouchStorm, RandomTouchesNeverBreakTheScene) {
  game::RegisterGame();
  game::GameManager::Instance().Reset();
  game::GameManager::Instance().SelectedLevel = 1;
  game::GameManager::Instance().MakingWork = true;
  std::string failed;
  World::Get().onLoadError = [&](const std::string& m) { failed = m; };
  ASSERT_NO_THROW(World::Get().LoadSceneNow(GetParam()));
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> x(-960, 960), y(-540, 540);
  std::uniform_int_distribution<int> kind(0, 9);
  for (int burst = 0; burst < 120; ++burst) {
    Vec2 p{x(rng), y(rng)};
    Input::PushCanvas(PointerInput::Type::Down, p);
    int moves = kind(rng) < 4 ? 0 : kind(rng) * 3;
    for (int m = 0; m < moves; ++m) {
      p = p + Vec2{x(rng) * 0.05f, y(rng) * 0.05f};
      Input::PushCanvas(PointerInput::Type::Move, p);
      StepFrames(1);
    }
    if (kind(rng) == 0) {
      // Two fingers at once: the second must be ignored.
      Input::PushCanvas(PointerInput::Type::Down, {x(rng), y(rng)});
    }
    Input::PushCanvas(PointerInput::Type::Up, p);
    StepFrames(1 + kind(rng));
  }
  StepSeconds(2);
  // The storm may have walked to other scenes; whichever runs now must be whole.
  EXPECT_NE(World::Get().activeScene(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(AllScenes, TouchStorm, ::testing::ValuesIn(SceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& i) {
                           std::string s;
                           for (char c : i.param) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return s;
                         });

}  // namespace
