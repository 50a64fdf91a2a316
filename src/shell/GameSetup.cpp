#include "shell/GameSetup.h"

#include <filesystem>

#include "ads/AdPacing.h"
#include "ads/AdsManager.h"
#include "engine/app.h"
#include "engine/assets.h"
#include "engine/loader.h"
#include "engine/world.h"
#include "platform/Consent.h"
#include "platform/SimulatedAdNetwork.h"
#include "shell/GameManager.h"
#include "shell/Language.h"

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
namespace {
std::string g_startScene;  // --scene, for the survivors made for it
}  // namespace

void CreateSurvivors() {
  for (const char* name : {"AdsManager", "BgMusic", "PlayClock"}) {
    if (!std::filesystem::exists(rr::Assets::PrefabPath(name))) continue;
    std::string text = std::string(R"({"name": "survivors", "objects": [{"prefab": ")") + name + "\"}]}";
    auto scene = rr::SceneLoader::LoadText(text, rr::Assets::PrefabPath(name));
    for (auto& root : scene->roots) rr::World::Get().Instantiate(std::move(root));
  }
  // A start past the main menu has the banners the menu asks for.
  bool opening = g_startScene == "0.ConsentScene" || g_startScene == "1.SplashScene";
  if (AdsManager* ads = AdsManager::Instance; ads && !opening) {
    ads->Show_BannerAd1();
    ads->Show_BannerAd2();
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

// The command-line flags of the ad network and the consent service.
std::vector<rr::GameFlag> AdFlags() {
  return {
      {"--ads", "test",
       "  --ads test|none    the simulated ad network (test ads, the default) or none at all\n",
       [](const std::string& v, std::string& why) {
         if (v == "test" || v == "none") return true;
         why = "\"" + v + "\" is not test or none";
         return false;
       },
       {{"none", "--ads-fail"}}},
      {"--ads-fail", "",
       std::string("  --ads-fail LIST    make these loads fail (comma-separated): ") + platform::AdFailureNames() + "\n",
       [](const std::string& v, std::string& why) {
         platform::AdFailures f;
         return platform::ParseAdFailures(v, f, why);
       }},
      {"--consent", "",
       "  --consent MODE     the consent service: required, not-required or error\n"
       "                     (default: the form on a first run, the answer remembered after)\n",
       [](const std::string& v, std::string& why) { return platform::UseConsent(v, why); }},
      {"--ad-pacing", "",
       "  --ad-pacing MODE   when full-screen ads may show: families (the default: only between\n"
       "                     steps, at most one per interstitialGapSeconds of play) or spec (whenever asked)\n",
       [](const std::string& v, std::string& why) {
         AdPacing::Mode m;
         return AdPacing::ModeNamed(v, m, why);
       }},
  };
}

void UseAdFlags(const rr::Options& opt) {
  auto flag = [&](const char* name) {
    auto it = opt.game.find(name);
    return it == opt.game.end() ? std::string() : it->second;
  };
  platform::AdFailures failures;
  std::string why;
  if (!flag("--ads-fail").empty()) platform::ParseAdFailures(flag("--ads-fail"), failures, why);
  std::string network = flag("--ads").empty() ? "test" : flag("--ads");
  platform::UseAdNetwork(network, failures);
  // Without an ad network there is nothing to consent to, unless asked.
  std::string consent = flag("--consent");
  if (consent.empty() && network == "none") consent = "not-required";
  platform::UseConsent(consent, why);
  AdPacing::ClearChosenMode();
  if (!flag("--ad-pacing").empty()) AdPacing::ChooseMode(flag("--ad-pacing"), why);
}

rr::GameHooks Hooks() {
  rr::GameHooks h;
  h.registerTypes = RegisterGame;
  h.flags = AdFlags();
  h.beforeStart = [](const rr::Options& opt) {
    UseAdFlags(opt);
    UseFamilyLanguage();
    g_startScene = opt.scene;
    if (opt.level >= 1) {
      GameManager& g = GameManager::Instance();
      g.SelectedLevel = opt.level;
      g.MakingWork = !opt.washing;
      g.CleaningWork = opt.washing;
    }
  };
  h.createSurvivors = CreateSurvivors;
  h.loadFailed = ReturnFromMissingScene;
  // On a first run the consent scene opens its form as it starts.
  h.shownAtStart = [](const std::string& scene) {
    return scene == "0.ConsentScene" ? std::vector<std::string>{"ConsentForm"} : std::vector<std::string>{};
  };
  h.windowIcon = "ui/app_icon";
  return h;
}

}  // namespace game
