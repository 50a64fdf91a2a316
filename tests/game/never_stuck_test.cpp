// A child is never stuck or startled: the back key does what the settings
// (or exit) button does, a scene that cannot be loaded leads back to level
// selection, and a scene starts without a flashing popup or a sound nobody
// made.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "ads/AdsManager.h"
#include "engine/audio.h"
#include "engine/components.h"
#include "engine/sdl_backend.h"
#include "shell/GameManager.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "game_fixture.h"
#include "support.h"

using namespace rr;
using game::LoadingMenuScene;

namespace {

class NeverStuck : public rrtest::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    World::Get().buildScenes = SceneLoader::LoadBuildTable();
    World::Get().sceneFactory = [](const std::string& name) { return SceneLoader::LoadFile(name); };
    game::AdsManager::ResetClassState();
  }
  void Open(const std::string& scene) {
    auto& gm = game::GameManager::Instance();
    gm.SelectedLevel = 1;
    gm.MakingWork = true;
    gm.CleaningWork = false;
    World::Get().LoadSceneNow(scene);
    StepFrames(1);
  }
  bool Shows(const std::string& path) {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  // A key as the window hears it from SDL.
  bool Key(SDL_Scancode code, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    bool meant = HandleWindowKey(e, nullptr);
    StepFrames(1);
    return meant;
  }
};

// ------------------------------------------------------------ the built-in player

// A popup a child left open (or opens while the player plays) is closed by
// the player, which then plays the scene to its end.
TEST_F(NeverStuck, TheBuiltInPlayerClosesAPopupItFindsOpenAndPlaysOn) {
  struct Case {
    const char* scene;
    const char* opener;
    float openAt;  // seconds after the player starts (0: before it starts)
    bool washing;
  };
  const Case cases[] = {
      {"2.MainMenuScene", "Canvas/SettingsButton", 0, false},
      {"2.MainMenuScene", "Canvas/ExitButton", 0, false},
      {"2.MainMenuScene", "Canvas/ParentsButton", 0, false},  // the grown-ups' gate
      {"4.LevelSelection", "Canvas/Scroll/Content/Card2/Lock", 0, false},
      {"6.PetrolPumpScene", "Canvas/SettingsBtn", 4, false},
      {"5.AmbulanceWorkingScene", "Canvas/SettingsBtn", 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + ", " + c.opener);
    TearDown();
    SetUp();
    Open(c.scene);
    auto& gm = game::GameManager::Instance();
    gm.MakingWork = !c.washing;
    gm.CleaningWork = c.washing;
    if (c.washing) World::Get().LoadSceneNow(c.scene);
    StepSeconds(1.5f);
    // The child's own finger opens the popup (another finger than the player's).
    auto tap = [&] {
      Vec2 p = At(c.opener);
      Input::PushCanvas(PointerInput::Type::Down, p, 7);
      Input::PushCanvas(PointerInput::Type::Up, p, 7);
      StepUntil([] { return Player::OpenPopupClose() != nullptr; }, 2);
      ASSERT_NE(Player::OpenPopupClose(), nullptr) << "the popup did not open";
    };
    if (c.openAt == 0) tap();
    auto go = std::make_unique<GameObject>("AutoPlayer");
    go->Add<Player>();
    World::Get().DontDestroyOnLoad(World::Get().Instantiate(std::move(go)));
    World::Get().onSceneStarted.push_back([](const std::string& s) {
      if (Player::instance) Player::instance->SceneStarted(s);
    });
    Player::instance->SceneStarted(c.scene);
    if (c.openAt > 0) {
      StepSeconds(c.openAt);
      tap();
    }
    for (int i = 0; i < 400 && World::Get().activeSceneName() == c.scene; ++i) StepSeconds(0.5f);
    EXPECT_NE(World::Get().activeSceneName(), c.scene) << "the player did not get past the popup";
    EXPECT_FALSE(Input::held());
  }
}

// ------------------------------------------------------------ the back key

TEST_F(NeverStuck, TheBackKeyOpensWhatTheSceneOffersAndClosesItAgain) {
  struct Case {
    const char* scene;
    const char* opens;  // the popup the key brings up
  };
  const Case cases[] = {
      {"5.AmbulanceWorkingScene", "Canvas/SettingsPopup"},
      {"6.PetrolPumpScene", "Canvas/SettingsPopup"},
      {"4.LevelSelection", "Canvas/SettingsPopup"},  // the watch-ad question waits off screen: not showing
      {"2.MainMenuScene", "Canvas/ExitPanel"},       // on the menu it asks before quitting
      {"Level1", "Canvas/SettingsPopup"},
      {"Level2", "Canvas/SettingsPopup"},
      {"Level3", "Canvas/SettingsPopup"},
      {"Level4", "Canvas/SettingsPopup"},
      {"Level5", "Canvas/SettingsPopup"},
      {"8.Level1ClinicsScene", "Canvas/SettingsPopup"},
      {"10.Level2ClinicsScene", "Canvas/SettingsPopup"},
      {"12.Level3ClinicsScene", "Canvas/SettingsPopup"},
      {"14.Level4ClinicsScene", "Canvas/SettingsPopup"},
      {"16.Level5ClinicsScene", "Canvas/SettingsPopup"},
  };
  for (const Case& c : cases) {
    for (SDL_Scancode code : {SDL_SCANCODE_AC_BACK, SDL_SCANCODE_ESCAPE}) {
      SCOPED_TRACE(std::string(c.scene) + (code == SDL_SCANCODE_ESCAPE ? ", Escape" : ", back"));
      TearDown();
      SetUp();
      Open(c.scene);
      ASSERT_FALSE(Shows(c.opens));
      EXPECT_TRUE(Key(code));
      EXPECT_TRUE(Shows(c.opens));
      // Held down the key repeats: still the one press.
      Key(code, KMOD_NONE, true);
      EXPECT_TRUE(Shows(c.opens));
      EXPECT_TRUE(Key(code));
      EXPECT_FALSE(Shows(c.opens));
      EXPECT_FALSE(App::quitRequested);
      EXPECT_EQ(World::Get().activeSceneName(), c.scene);
    }
  }
}

TEST_F(NeverStuck, TheBackKeyAndTheFingerShareThePopup) {
  Open("5.AmbulanceWorkingScene");
  Tap("Canvas/SettingsBtn");
  ASSERT_TRUE(Shows("Canvas/SettingsPopup"));
  Key(SDL_SCANCODE_AC_BACK);
  EXPECT_FALSE(Shows("Canvas/SettingsPopup"));
  Key(SDL_SCANCODE_AC_BACK);
  ASSERT_TRUE(Shows("Canvas/SettingsPopup"));
  Tap("Canvas/SettingsPopup/Panel/CloseButton");
  EXPECT_FALSE(Shows("Canvas/SettingsPopup"));
}

TEST_F(NeverStuck, FullScreenKeysAreTheWindowsAndOtherKeysAreNobodys) {
  Open("5.AmbulanceWorkingScene");
  EXPECT_TRUE(Key(SDL_SCANCODE_F11));
  EXPECT_TRUE(Key(SDL_SCANCODE_RETURN, KMOD_LALT));
  EXPECT_FALSE(Key(SDL_SCANCODE_RETURN));
  EXPECT_FALSE(Key(SDL_SCANCODE_A));
  EXPECT_FALSE(Shows("Canvas/SettingsPopup"));  // none of them is the back key
}

// ------------------------------------------------------------ no dead end

TEST_F(NeverStuck, ASceneThatCannotBeLoadedLeadsBackInsteadOfAFullBarForEver) {
  struct Case {
    const char* broken;  // the scene whose file is missing or broken
    const char* handOff; // where the leaving scene sends the child
    const char* endsIn;
  };
  const Case cases[] = {
      {"5.AmbulanceWorkingScene", "5.AmbulanceWorkingScene", "4.LevelSelection"},
      {"6.PetrolPumpScene", "6.PetrolPumpScene", "4.LevelSelection"},
      {"4.LevelSelection", "4.LevelSelection", "2.MainMenuScene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.broken);
    TearDown();
    SetUp();
    std::string broken = c.broken;
    World::Get().sceneFactory = [broken](const std::string& name) {
      if (name == broken) return SceneLoader::LoadText("{\"name\": \"" + name + "\", \"objects\": [", name + ".json");
      return SceneLoader::LoadFile(name);
    };
    int reports = 0;
    World::Get().onLoadError = [&](const std::string&) { ++reports; };
    World::Get().onLoadFailed = game::ReturnFromMissingScene;
    Open("2.MainMenuScene");
    LoadingMenuScene::HandOff(c.handOff);
    StepSeconds(9);
    EXPECT_EQ(World::Get().activeSceneName(), c.endsIn);
    EXPECT_EQ(reports, 1);
    StepSeconds(5);
    EXPECT_EQ(reports, 1);  // said once, not every frame
  }
}

TEST_F(NeverStuck, AMissingSceneFileIsReportedAndTheGameGoesBack) {
  int reports = 0;
  World::Get().onLoadError = [&](const std::string&) { ++reports; };
  World::Get().onLoadFailed = game::ReturnFromMissingScene;
  Open("6.PetrolPumpScene");
  LoadingMenuScene::HandOff("Level9");  // no such file
  StepSeconds(9);
  EXPECT_EQ(World::Get().activeSceneName(), "4.LevelSelection");
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(Logged("\"Level9\" could not be loaded"));
}

// ------------------------------------------------------------ scene start

int Plays(const std::string& clip) {
  return int(std::count_if(Audio::events.begin(), Audio::events.end(),
                           [&](const AudioEvent& e) { return e.what == "play" && e.clip == clip; }));
}

TEST_F(NeverStuck, APlayingSceneStartsWithItsPopupHiddenAndNoSoundNobodyMade) {
  for (const char* scene : {"5.AmbulanceWorkingScene", "6.PetrolPumpScene", "4.LevelSelection", "2.MainMenuScene"}) {
    for (int volume : {0, 1}) {
      SCOPED_TRACE(std::string(scene) + ", Volume " + std::to_string(volume));
      TearDown();
      SetUp();
      Settings::SetInt("Volume", volume);
      Open("LoadingMenu");
      Audio::events.clear();
      // As the game changes scene: asked for during a frame, loaded at its end.
      World::Get().LoadScene(scene);
      StepFrames(1);
      ASSERT_EQ(World::Get().activeSceneName(), scene);
      // What is drawn next is the started scene: the popup has hidden itself.
      EXPECT_FALSE(Shows("Canvas/SettingsPopup"));
      EXPECT_EQ(Plays("buttonClick"), 0);
      // Whatever the scene plays as it starts comes at the stored volume.
      for (const AudioEvent& e : Audio::events)
        if (e.what == "play" && e.clip != "Music_Menu") {
          EXPECT_FLOAT_EQ(e.volume, volume == 1 ? 0.f : 1.f) << e.clip;
        }
    }
  }
}

}  // namespace
