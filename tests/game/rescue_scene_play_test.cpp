// Every rescue scene that exists, played by the built-in player through the
// finger from its first frame: it must hand over, through the loading scene,
// to its own level's clinic. (A level whose scene has not been made yet is
// skipped and says so.)
#include <filesystem>
#include <string>

#include "engine/player.h"
#include "shell/GameManager.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "game/game_fixture.h"

using namespace rr;

namespace {

class RescueScenePlay : public rrtest::GameSceneTest, public ::testing::WithParamInterface<int> {
 protected:
};

TEST_P(RescueScenePlay, TheBuiltInPlayerRescuesThePersonAndHandsOverToTheLevelsClinic) {
  static const char* kClinic[] = {"", "8.Level1ClinicsScene", "10.Level2ClinicsScene", "12.Level3ClinicsScene",
                                  "14.Level4ClinicsScene", "16.Level5ClinicsScene"};
  int n = GetParam();
  std::string scene = "Level" + std::to_string(n);
  if (!std::filesystem::exists(Assets::ScenePath(scene))) GTEST_SKIP() << scene << " is not made yet";
  game::GameManager::Instance().SelectedLevel = n;
  auto go = std::make_unique<GameObject>("AutoPlayer");
  go->Add<Player>();
  World::Get().DontDestroyOnLoad(World::Get().Instantiate(std::move(go)));
  World::Get().onSceneStarted.push_back([](const std::string& s) {
    if (Player::instance) Player::instance->SceneStarted(s);
  });
  World::Get().LoadSceneNow(scene);
  for (int i = 0; i < 240 && World::Get().activeSceneName() == scene; ++i) StepSeconds(0.5f);
  EXPECT_EQ(World::Get().activeSceneName(), "LoadingMenu") << scene << " never handed over";
  EXPECT_EQ(game::LoadingMenuScene::sceneName, kClinic[n]);
}

INSTANTIATE_TEST_SUITE_P(Levels, RescueScenePlay, ::testing::Values(1, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
