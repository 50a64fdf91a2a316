// A headless engine with the game's behaviour types registered and a fresh
// game state: what a test of a real scene starts from.
#pragma once
#include "shell/GameManager.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "support.h"

namespace rrtest {

class GameSceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterGame();
    game::GameManager::Instance().Reset();
    game::LoadingMenuScene::sceneName.clear();
  }
  void TearDown() override {
    game::GameManager::Instance().Reset();
    EngineTest::TearDown();
  }
};

}  // namespace rrtest
