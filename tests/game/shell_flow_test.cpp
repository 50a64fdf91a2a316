// The shell's scenes played through the finger: consent, splash, main menu,
// the loading hand-off, the settings popup and the background music.
#include <functional>

#include "ads/AdsManager.h"
#include "engine/audio.h"
#include "engine/components.h"
#include "platform/Device.h"
#include "shell/BgSoundController.h"
#include "shell/GameManager.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "shell/SoundManager.h"
#include "game_fixture.h"
#include "support.h"

using namespace rr;
using game::LoadingMenuScene;

namespace {

// The tests name objects by their path in the scene and act through taps and stepped time, so
// renaming an object in a scene breaks them. Results are read from the world, the stored settings
// and the audio event log.
class ShellFlow : public rrtest::GameSceneTest {
 protected:
  // Two table tests below also call TearDown and SetUp by hand for each row, so this has to stay
  // repeatable within one test.
  void SetUp() override {
    GameSceneTest::SetUp();
    World::Get().buildScenes = SceneLoader::LoadBuildTable();
    game::AdsManager::ResetClassState();
    App::dataDir = dataDir;
    App::offline = false;
  }
  void Start(const std::string& scene) {
    World::Get().LoadSceneNow(scene);
    StepFrames(1);
  }
  std::string Scene() const { return World::Get().activeSceneName(); }
  // A path that finds nothing counts as not shown, just like an inactive object. A false answer
  // therefore does not prove that the object exists.
  bool Shows(const std::string& path) {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  // Unlike Shows, this needs the path to exist and the object to carry an Image.
  Image* Img(const std::string& path) { return Find(path)->Get<Image>(); }
  // Looked up by tag on each call, so it follows whichever holder the current scene ends up with.
  // It gives null when there is none.
  AudioSource* Music() {
    GameObject* o = World::Get().FindWithTag("BGAudioSource");
    return o ? o->Get<AudioSource>() : nullptr;
  }
  // Needs a started scene that has set the SoundManager instance. The music source is not among
  // these four, which is why sound and music are checked separately.
  std::vector<AudioSource*> Channels() {
    auto* s = game::SoundManager::instance;
    return {s->effectSource, s->loopSource, s->OtherloopSource1, s->OtherloopSource2};
  }
};

TEST_F(ShellFlow, TheAppGoesFromConsentThroughTheSplashToTheMenu) {
  // A first run of the game published for a general audience: the consent
  // form comes up; the grown-up consents. (A child-directed game asks none.)
  platform::SetChildDirected(false);
  Start("0.ConsentScene");
  StepFrames(2);
  ASSERT_TRUE(Shows("ConsentForm/Panel/ConsentButton"));
  Tap("ConsentForm/Panel/ConsentButton");
  StepFrames(2);
  EXPECT_EQ(Scene(), "1.SplashScene");
  game::AdsManager* ads = game::AdsManager::Instance;
  ASSERT_NE(ads, nullptr);

  Image* bar = Img("Canvas/BarFrame/BarFill");
  StepSeconds(4);
  EXPECT_NEAR(bar->fillAmount, 0.5f, 0.03f);
  EXPECT_TRUE(Logged("VKT -> AdmobInitializing"));
  StepSeconds(3.8f);
  EXPECT_EQ(Scene(), "1.SplashScene");
  StepSeconds(0.4f);
  EXPECT_EQ(Scene(), "2.MainMenuScene");

  // The splash's own copy of the ad service removed itself; the first one serves on.
  EXPECT_EQ(game::AdsManager::Instance, ads);
  int services = 0;
  for (GameObject* r : World::Get().roots()) services += r->name() == "AdsManager";
  EXPECT_EQ(services, 1);
  EXPECT_EQ(Settings::GetInt("Game"), 1);
}

TEST_F(ShellFlow, TheMenuMarksTheFirstRunOnce) {
  EXPECT_FALSE(Settings::HasKey("Game"));
  Start("2.MainMenuScene");
  EXPECT_EQ(Settings::GetInt("Game"), 1);
  // A second visit must leave the value at 1: it is a mark, not a counter of visits.
  Start("2.MainMenuScene");
  EXPECT_EQ(Settings::GetInt("Game"), 1);
}

// Every way out of a shell scene: the tap, the wait, then the loading scene
// with the target handed over.
TEST_F(ShellFlow, EveryLeavingButtonHandsItsTargetToTheLoadingScene) {
  // The taps are made in order and the last one leaves the scene. The wait is the time in seconds
  // from that tap to the loading scene, and check looks at what else the way out must have set.
  struct Case {
    const char* scene;
    std::vector<const char*> taps;
    float wait;
    const char* target;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"2.MainMenuScene", {"Canvas/PlayButton"}, 0.5f, "4.LevelSelection", [] {}},
      {"2.MainMenuScene", {"Canvas/SettingsButton", "Canvas/SettingsPopup/Panel/HomeButton"}, 1.f, "2.MainMenuScene",
       [] { EXPECT_EQ(Settings::GetInt("showAds"), 5); }},
      {"4.LevelSelection", {"Canvas/Scroll/Content/Card1/PlayButton"}, 0.5f, "5.AmbulanceWorkingScene",
       [] {
         auto& g = game::GameManager::Instance();
         EXPECT_EQ(g.SelectedLevel, 1);
         EXPECT_TRUE(g.MakingWork);
         EXPECT_FALSE(g.CleaningWork);
       }},
      {"4.LevelSelection", {"Canvas/SettingsButton", "Canvas/SettingsPopup/Panel/HomeButton"}, 1.f, "2.MainMenuScene",
       [] { EXPECT_EQ(Settings::GetInt("showAds"), 5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " via " + c.taps.back());
    // Both values are reset for each row because two rows expect the same target and the same 5; a
    // leftover from an earlier row would otherwise pass for a result.
    Settings::SetInt("showAds", 0);
    LoadingMenuScene::sceneName.clear();
    Start(c.scene);
    StepSeconds(3.5f);  // level selection scrolls to its card first
    for (const char* t : c.taps) {
      ASSERT_TRUE(Shows(t)) << t;
      Tap(t);
    }
    // The change must fall between 0.2 s before and 0.1 s after the row's wait. With 0.5 the old
    // scene still stands after 0.3 s and the loading scene is there after 0.6 s.
    StepSeconds(c.wait - 0.2f);
    EXPECT_EQ(Scene(), c.scene);
    StepSeconds(0.3f);
    EXPECT_EQ(Scene(), "LoadingMenu");
    EXPECT_EQ(LoadingMenuScene::sceneName, c.target);
    c.check();
  }
}

TEST_F(ShellFlow, TheLoadingSceneRunsItsBarForEightSecondsThenLoadsTheTarget) {
  LoadingMenuScene::sceneName = "2.MainMenuScene";
  Start("LoadingMenu");
  Image* bar = Img("Canvas/Bar/BarFrame/BarFill");
  EXPECT_LT(bar->fillAmount, 0.05f);
  StepSeconds(4);
  EXPECT_NEAR(bar->fillAmount, 0.5f, 0.03f);
  StepSeconds(3.8f);
  EXPECT_EQ(Scene(), "LoadingMenu");
  StepSeconds(0.4f);
  EXPECT_EQ(Scene(), "2.MainMenuScene");

  // Reached with nothing handed over, it still ends in the menu.
  LoadingMenuScene::sceneName.clear();
  Start("LoadingMenu");
  // Half a second more than the bar's 8 seconds.
  StepSeconds(8.5f);
  EXPECT_EQ(Scene(), "2.MainMenuScene");
}

// The stored settings reach the scene's channels, buttons and music as it starts.
TEST_F(ShellFlow, ThePopupAppliesTheStoredSoundSettingsAtSceneStart) {
  struct Case {
    // Both settings are stored the wrong way round from what their names suggest: 1 means off and
    // 0 or nothing stored means on. So Volume 1 with Music 0 gives silent channels and audible
    // music.
    int volume, music;  // -1 = never stored
    float channelVolume;
    const char *soundSprite, *musicSprite;
    bool muted;
  };
  const Case cases[] = {
      {-1, -1, 1.f, "ui/btn_sound_on", "ui/btn_music_on", false},
      {1, 0, 0.f, "ui/btn_sound_off", "ui/btn_music_on", false},
      {0, 1, 1.f, "ui/btn_sound_on", "ui/btn_music_off", true},
      {1, 1, 0.f, "ui/btn_sound_off", "ui/btn_music_off", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Volume " + std::to_string(c.volume) + ", Music " + std::to_string(c.music));
    // Gives each row a fresh fixture. The framework's own SetUp and TearDown stand around the
    // loop, so the calls stay paired.
    TearDown();
    SetUp();
    // For -1 the key is left out altogether, which tests the default and not a stored -1.
    if (c.volume >= 0) Settings::SetInt("Volume", c.volume);
    if (c.music >= 0) Settings::SetInt("Music", c.music);
    Audio::events.clear();
    Start("2.MainMenuScene");
    // Setting the buttons' state is silent: no click plays by itself.
    int clicks = 0;
    for (const AudioEvent& e : Audio::events)
      if (e.clip == "buttonClick") ++clicks;
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(Shows("Canvas/SettingsPopup"));
    for (AudioSource* ch : Channels()) EXPECT_FLOAT_EQ(ch->volume(), c.channelVolume);
    EXPECT_EQ(Img("Canvas/SettingsPopup/Panel/SoundButton")->sprite.id, c.soundSprite);
    EXPECT_EQ(Img("Canvas/SettingsPopup/Panel/MusicButton")->sprite.id, c.musicSprite);
    ASSERT_NE(Music(), nullptr);
    EXPECT_EQ(Music()->mute(), c.muted);
    // Switched-off music is muted, not stopped, so it plays in every row.
    EXPECT_TRUE(Music()->isPlaying());
  }
}

TEST_F(ShellFlow, ThePopupTogglesStoresAndCloses) {
  // Starting from sound off makes the first tap switch it on and the second switch it off again.
  Settings::SetInt("Volume", 1);
  Start("2.MainMenuScene");
  Tap("Canvas/SettingsButton");
  ASSERT_TRUE(Shows("Canvas/SettingsPopup"));

  Tap("Canvas/SettingsPopup/Panel/SoundButton");
  EXPECT_EQ(Settings::GetInt("Volume"), 0);
  for (AudioSource* ch : Channels()) EXPECT_FLOAT_EQ(ch->volume(), 1.f);
  EXPECT_EQ(Img("Canvas/SettingsPopup/Panel/SoundButton")->sprite.id, "ui/btn_sound_on");
  Tap("Canvas/SettingsPopup/Panel/SoundButton");
  EXPECT_EQ(Settings::GetInt("Volume"), 1);
  for (AudioSource* ch : Channels()) EXPECT_FLOAT_EQ(ch->volume(), 0.f);

  // Muting leaves the music running; twice gives it back where it was.
  int voice = Music()->voice;
  Tap("Canvas/SettingsPopup/Panel/MusicButton");
  EXPECT_EQ(Settings::GetInt("Music"), 1);
  EXPECT_TRUE(Music()->mute());
  EXPECT_EQ(Img("Canvas/SettingsPopup/Panel/MusicButton")->sprite.id, "ui/btn_music_off");
  Tap("Canvas/SettingsPopup/Panel/MusicButton");
  EXPECT_EQ(Settings::GetInt("Music"), 0);
  EXPECT_FALSE(Music()->mute());
  // The voice is compared too, because music that was stopped and started again would also report
  // that it is playing.
  EXPECT_EQ(Music()->voice, voice);
  EXPECT_TRUE(Music()->isPlaying());

  Tap("Canvas/SettingsPopup/Panel/CloseButton");
  EXPECT_FALSE(Shows("Canvas/SettingsPopup"));
  EXPECT_EQ(Scene(), "2.MainMenuScene");
}

// On a slow phone every frame takes half a second; the game's own clock
// stops at a tenth of a second a frame, the splash's does not: it still
// lasts 8 s. An opening nobody touched (the consent check that asked
// nothing) is counted in those 8 s from the first frame.
TEST_F(ShellFlow, TheSplashLastsEightSecondsOfTheClockHoweverSlowTheFrames) {
  struct Case {
    const char* start;
    bool touched;  // a finger on the screen before the splash
  };
  for (const Case& c : {Case{"1.SplashScene", false}, Case{"0.ConsentScene", false}, Case{"0.ConsentScene", true}}) {
    SCOPED_TRACE(std::string(c.start) + (c.touched ? ", touched" : ""));
    World::Reset();
    Input::Reset();
    World::Get().buildScenes = SceneLoader::LoadBuildTable();
    platform::SetChildDirected(true);
    if (c.touched) {
      Input::PushCanvas(PointerInput::Type::Down, {0, 0});
      Input::PushCanvas(PointerInput::Type::Up, {0, 0});
    }
    World::Get().LoadSceneNow(c.start);
    double clock = 0;
    auto slowFrame = [&] {
      World::Get().Frame(0.1f, 0.5f);
      clock += 0.5;
    };
    while (Scene() != "1.SplashScene" && clock < 5) slowFrame();
    ASSERT_EQ(Scene(), "1.SplashScene");
    const double shown = clock, from = c.touched ? shown : 0;
    Image* bar = Img("Canvas/BarFrame/BarFill");
    while (clock < from + 3) slowFrame();
    EXPECT_NEAR(bar->fillAmount, 3.0 / 8, 0.07);
    while (Scene() == "1.SplashScene" && clock < 20) slowFrame();
    EXPECT_EQ(Scene(), "2.MainMenuScene");
    EXPECT_NEAR(clock, from + 8, 0.6);
  }
}

TEST_F(ShellFlow, TheMusicHolderSurvivesAndIsNeverDoubled) {
  Start("1.SplashScene");
  GameObject* holder = World::Get().FindWithTag("BGAudioSource");
  ASSERT_NE(holder, nullptr);
  int voice = holder->Get<AudioSource>()->voice;
  StepSeconds(8.5f);
  ASSERT_EQ(Scene(), "2.MainMenuScene");
  // The menu holds a holder of its own; go home through the popup for a second visit.
  Tap("Canvas/SettingsButton");
  Tap("Canvas/SettingsPopup/Panel/HomeButton");
  // Covers the home button's 1 s wait and the loading scene's 8 s, with a second to spare.
  StepSeconds(10);
  ASSERT_EQ(Scene(), "2.MainMenuScene");
  auto holders = World::Get().FindAllWithTag("BGAudioSource");
  // Has to stop the test on failure, since the next line reads the first element.
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(holders[0], holder);
  EXPECT_EQ(game::BgSoundController::Instance(), holder->Get<game::BgSoundController>());
  EXPECT_EQ(holder->Get<AudioSource>()->voice, voice);
  EXPECT_TRUE(holder->Get<AudioSource>()->isPlaying());
  int starts = 0;
  // The log is not cleared in this test, so it covers the splash and both menu visits. A second
  // holder that started the clip before being removed would raise the count above 1.
  for (const AudioEvent& e : Audio::events) starts += e.clip == "Music_Menu" && (e.what == "play" || e.what == "loop");
  EXPECT_EQ(starts, 1);
}

// The splash has no settings popup: the music holder itself starts the
// music at the stored setting, so not one note is heard when it is off.
TEST_F(ShellFlow, TheMusicIsSilentFromItsFirstNoteWhenSwitchedOff) {
  for (int music : {0, 1}) {
    SCOPED_TRACE("Music " + std::to_string(music));
    TearDown();
    SetUp();
    Settings::SetInt("Music", music);
    Audio::events.clear();
    Start("1.SplashScene");
    // Points into the event log, so no frame may be stepped between finding the event and reading
    // it.
    const AudioEvent* first = nullptr;
    for (const AudioEvent& e : Audio::events)
      if (e.clip == "Music_Menu" && (e.what == "play" || e.what == "loop")) {
        first = &e;
        break;
      }
    ASSERT_NE(first, nullptr);
    // The volume logged with the event itself is checked, because a mute set a moment later would
    // still let the start be heard.
    EXPECT_FLOAT_EQ(first->volume, music == 1 ? 0.f : 0.6f);
    EXPECT_EQ(Music()->mute(), music == 1);
  }
}

TEST_F(ShellFlow, TheMenuAsksBeforeQuitting) {
  Start("2.MainMenuScene");
  Tap("Canvas/ExitButton");
  ASSERT_TRUE(Shows("Canvas/ExitPanel"));
  Tap("Canvas/ParentsButton");  // covered by the question: nothing happens behind it
  EXPECT_FALSE(Shows("Canvas/ParentalGate/Shown"));
  EXPECT_TRUE(App::openedUrls.empty());
  Tap("Canvas/ExitPanel/Panel/NoButton");
  EXPECT_FALSE(Shows("Canvas/ExitPanel"));
  EXPECT_FALSE(App::quitRequested);
  Tap("Canvas/ExitButton");
  Tap("Canvas/ExitPanel/Panel/YesButton");
  EXPECT_TRUE(App::quitRequested);
}

TEST(WebAddress, OnlyPlainWebAddressesAreOpened) {
  struct Case {
    const char* url;
    bool ok;
  };
  // An http or https scheme is needed, but not enough: something must follow it, and a space,
  // quote, backtick, dollar sign or line break refuses an otherwise good address.
  const Case cases[] = {
      {"https://play.google.com/store/apps/details?id=com.rescueride.ambulance", true},
      {"http://example.com/privacy", true},
      {"", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https://", false},
      {"https://example.com/a b", false},
      {"https://example.com/\"; rm -rf ~", false},
      {"https://example.com/$(reboot)", false},
      {"https://example.com/`id`", false},
      {"https://example.com/\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::IsPlainWebAddress(c.url), c.ok) << c.url;
}

}  // namespace
