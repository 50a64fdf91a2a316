// Every scene of the game played by the built-in player under the test ads,
// on a screen of a chosen shape; and where things show on that screen, in
// world canvas units.
#pragma once
#include <algorithm>
#include <memory>
#include <string>

#include "ads/AdsManager.h"
#include "ads_support.h"
#include "engine/components.h"
#include "engine/layout.h"
#include "engine/loader.h"
#include "engine/player.h"
#include "engine/render.h"
#include "shell/GameManager.h"
#include "shell/LoadingMenuScene.h"
#include "touch_probe.h"

namespace adstest {

struct Box {
  float x0, y0, x1, y1;
  bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Where an object's rectangle shows, in world canvas units.
inline Box WorldBox(const rr::GameObject* o) {
  rr::Vec2 size = o->rectSize(), pv = o->rect().pivot;
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (float u : {0.f, 1.f})
    for (float v : {0.f, 1.f}) {
      rr::Vec2 p = o->worldMatrix().apply({(u - pv.x) * size.x, (v - pv.y) * size.y});
      b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    }
  return b;
}

inline Box CmdBox(const rr::DrawCmd& d) {
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (float x : {d.rectMin.x, d.rectMax.x})
    for (float y : {d.rectMin.y, d.rectMax.y}) {
      rr::Vec2 p = d.m.apply({x, y});
      b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    }
  return b;
}

inline bool HasArea(const Box& b) { return b.x1 - b.x0 > 1 && b.y1 - b.y0 > 1; }

inline bool InTestAds(const rr::GameObject* o) {
  for (; o; o = o->parent())
    if (o->name() == "TestAds") return true;
  return false;
}

struct Shape {
  const char* name;
  int w, h;
};

struct SceneCase {
  const char* scene;
  int level;
  bool washing;
};

// Every scene a child plays, the workshop in both of its modes.
inline const SceneCase kScenes[] = {
    {"1.SplashScene", 1, false},
    {"2.MainMenuScene", 1, false},
    {"4.LevelSelection", 1, false},
    {"LoadingMenu", 1, false},
    {"5.AmbulanceWorkingScene", 1, false},
    {"5.AmbulanceWorkingScene", 1, true},
    {"6.PetrolPumpScene", 1, false},
    {"Level1", 1, false},
    {"Level2", 2, false},
    {"Level3", 3, false},
    {"Level4", 4, false},
    {"Level5", 5, false},
    {"8.Level1ClinicsScene", 1, false},
    {"10.Level2ClinicsScene", 2, false},
    {"12.Level3ClinicsScene", 3, false},
    {"14.Level4ClinicsScene", 4, false},
    {"16.Level5ClinicsScene", 5, false},
};

class ScenesUnderAds : public AdsNetworkTest {
 protected:
  void SetUp() override {
    AdsNetworkTest::SetUp();
    game::GameManager::Instance().Reset();
    game::LoadingMenuScene::sceneName.clear();
    rr::World::Get().buildScenes = rr::SceneLoader::LoadBuildTable();
  }
  void TearDown() override {
    rr::Screen::Resize(1920, 1080);
    game::GameManager::Instance().Reset();
    AdsNetworkTest::TearDown();
  }
  // The scene on this screen, with the ad service that came before it and
  // the built-in player.
  void Start(const SceneCase& c, const Shape& s) {
    TearDown();
    SetUp();
    rr::Screen::Resize(s.w, s.h);
    game::AdsManager* ads = StartService(3.f);
    // After the splash, the main menu has asked for both banners.
    bool opening = std::string(c.scene) == "1.SplashScene";
    if (!opening) {
      ads->Show_BannerAd1();
      ads->Show_BannerAd2();
    }
    rr::World::Get().sceneFactory = [](const std::string& name) { return rr::SceneLoader::LoadFile(name); };
    auto& gm = game::GameManager::Instance();
    gm.SelectedLevel = c.level;
    gm.MakingWork = !c.washing;
    gm.CleaningWork = c.washing;
    if (std::string(c.scene) == "LoadingMenu") game::LoadingMenuScene::sceneName = "4.LevelSelection";
    auto go = std::make_unique<rr::GameObject>("AutoPlayer");
    go->Add<rr::Player>();
    rr::World::Get().DontDestroyOnLoad(rr::World::Get().Instantiate(std::move(go)));
    rr::World::Get().onSceneStarted.push_back([](const std::string& name) {
      if (rr::Player::instance) rr::Player::instance->SceneStarted(name);
    });
    rr::World::Get().LoadSceneNow(c.scene);
  }
};

}  // namespace adstest
