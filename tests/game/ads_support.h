// The ad service over the simulated ad network, in a clean headless engine.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "engine/render.h"
#include "engine/screen.h"
#include "engine/sdl_backend.h"
#include "platform/Device.h"
#include "platform/SimulatedAdNetwork.h"
#include "shell/GameSetup.h"
#include "support.h"

namespace adstest {

class AdsNetworkTest : public rrtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterGame();
    game::AdsManager::ResetClassState();
    rr::App::dataDir = dataDir;
    rr::App::offline = false;
    platform::SetChildDirected(false);
    // The ad steps as the game was first made: every request shown when an
    // ad is there (the families pacing has tests of its own).
    std::string why;
    game::AdPacing::ChooseMode(pacing, why);
    net = std::make_unique<platform::SimulatedAdNetwork>();
    platform::AdNetwork::Set(net.get());
  }
  void TearDown() override {
    platform::AdNetwork::Set(nullptr);
    platform::SetChildDirected(false);
    game::AdPacing::ClearChosenMode();
    rr::App::offline = false;
    EngineTest::TearDown();
    net.reset();
  }
  // The service in a scene of its own, past start-up and the first loads.
  game::AdsManager* StartService(float seconds = 3.f, const std::string& extra = "") {
    LoadText(R"({"objects": [ {"prefab": "AdsManager"}, {"prefab": "SoundManager"})" + extra + "]}");
    rr::StepSeconds(seconds);
    return game::AdsManager::Instance;
  }
  // The banner creatives on screen, with their anchors.
  std::vector<rr::GameObject*> ShownBanners() {
    std::vector<rr::GameObject*> out;
    if (rr::GameObject* b = Find("TestAds/Banners"))
      for (rr::GameObject* c : b->children())
        if (c->activeInHierarchy()) out.push_back(c);
    return out;
  }
  int Requests(const std::string& what) const {
    int n = 0;
    for (auto& r : net->requests()) n += r.what == what;
    return n;
  }
  int LinesWith(const std::string& needle) const {
    int n = 0;
    for (auto& l : rr::App::logLines) n += l.find(needle) != std::string::npos;
    return n;
  }

  // The frame as a picture in RR_SHOT_DIR, when set (to look at).
  void Shot(const std::string& name) {
    const char* dir = std::getenv("RR_SHOT_DIR");
    if (!dir || !*dir) return;
    rr::SdlRenderer r(nullptr, rr::Screen::pixelW, rr::Screen::pixelH);
    rr::DrawList list;
    list.Build();
    r.Draw(list);
    EXPECT_TRUE(r.SavePng((std::filesystem::path(dir) / (name + ".png")).string()));
  }

  const char* pacing = "spec";
  // A fresh network for each test (and each TearDown/SetUp).
  std::unique_ptr<platform::SimulatedAdNetwork> net;
};

}  // namespace adstest
