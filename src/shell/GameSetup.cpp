#include "shell/GameSetup.h"

#include <filesystem>

#include "engine/app.h"
#include "engine/assets.h"
#include "engine/loader.h"
#include "engine/world.h"
#include "shell/GameManager.h"

namespace game {

void RegisterGame() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterShell();
  RegisterDraggable();
  RegisterAds();
  RegisterWorkshop();
  RegisterFuel();
  RegisterRescue();
  RegisterClinic();
}

// The objects a normal start creates in its first scenes and keeps for the
// whole run (the ad service, the background music), for starting elsewhere.
void CreateSurvivors() {
  for (const char* name : {"AdsManager", "BgMusic"}) {
    if (!std::filesystem::exists(rr::Assets::PrefabPath(name))) continue;
    std::string text = std::string(R"({"name": "survivors", "objects": [{"prefab": ")") + name + "\"}]}";
    auto scene = rr::SceneLoader::LoadText(text, rr::Assets::PrefabPath(name));
    for (auto& root : scene->roots) rr::World::Get().Instantiate(std::move(root));
  }
}

void ReturnFromMissingScene(const std::string& failed) {
  // Level selection is the way back into play; when that is what failed,
  // the main menu; when even that is broken there is nowhere left to go and
  // the running scene stays (its buttons still work).
  std::string to = failed == "4.LevelSelection" ? "2.MainMenuScene" : failed == "2.MainMenuScene" ? "" : "4.LevelSelection";
  if (to.empty() || rr::World::Get().activeSceneName() == to) return;
  rr::App::Log("scene \"" + failed + "\" could not be loaded: back to \"" + to + "\"");
  rr::World::Get().LoadScene(to);
}

rr::GameHooks Hooks() {
  rr::GameHooks h;
  h.registerTypes = RegisterGame;
  h.beforeStart = [](const rr::Options& opt) {
    if (opt.level >= 1) {
      GameManager& g = GameManager::Instance();
      g.SelectedLevel = opt.level;
      g.MakingWork = !opt.washing;
      g.CleaningWork = opt.washing;
    }
  };
  h.createSurvivors = CreateSurvivors;
  h.loadFailed = ReturnFromMissingScene;
  h.windowIcon = "ui/app_icon";
  return h;
}

}  // namespace game
