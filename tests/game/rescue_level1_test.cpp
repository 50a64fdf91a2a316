// The motorbike accident ("Level1") played through the finger on the real
// scene: the cut scene's sounds at their moments, the phone and the dial pad,
// driving to the boy, the stretcher, and the hand-off to the level 1 clinic.
#include <algorithm>
#include <string>

#include "draggable/GrageToolDrag.h"
#include "engine/audio.h"
#include "engine/components.h"
#include "rescue/AccidentLevelScript.h"
#include "rescue/ObjectMovement.h"
#include "shell/GameManager.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "game_fixture.h"
#include "support.h"

using namespace rr;

namespace {

const char* kPhone = "Canvas/Phone";
const char* kDrive = "Canvas/Part2/Drive/ControllerOFAmbulanceObj";
const char* kForward = "Canvas/Part2/Drive/ControllerOFAmbulanceObj/ForwardBtn";
const char* kBoy = "Canvas/Part2/LevelObj/Street/CharacterFront";
const char* kStretcher = "Canvas/Part2/Ambulance/StretcherRail/Stretcher/Level/StretcherCharacter";
const char* kNext = "Canvas/NextBtn";

class RescueLevel1 : public rrtest::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    game::GameManager::Instance().SelectedLevel = 1;
    World::Get().LoadSceneNow("Level1");
  }
  bool Shows(const std::string& path) {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  static bool Heard(const char* what, const std::string& clip) {
    return std::any_of(Audio::events.begin(), Audio::events.end(),
                       [&](const AudioEvent& e) { return e.what == what && e.clip == clip; });
  }
  void ToThePhone() {
    StepUntil([&] { return Shows(kPhone); }, 15);
    ASSERT_TRUE(Shows(kPhone));
  }
  void DialTheNumber() {
    Tap(kPhone);
    for (const char* b : {"Canvas/DialPad/B0", "Canvas/DialPad/B1", "Canvas/DialPad/B2", "Canvas/DialPad/B3"}) {
      StepSeconds(0.3f);
      Tap(b);
    }
  }
  void DriveToTheBoy() {
    StepUntil([&] { return Shows(kDrive); }, 20);
    ASSERT_TRUE(Shows(kDrive));
    Vec2 at = At(kForward);
    Down(at);
    StepUntil([&] { return !Shows(kDrive); }, 10);
    Up(at);
    ASSERT_FALSE(Shows(kDrive));
  }
};

TEST_F(RescueLevel1, TheCutSceneShowsTheCrashWithItsSoundsThenThePhone) {
  StepFrames(1);
  EXPECT_TRUE(Heard("loop", "MotorBikeSound"));
  StepSeconds(1.9f);
  EXPECT_FALSE(Heard("play", "CarBreakSound"));
  StepSeconds(0.2f);  // the car brakes: the engine stops and the tyres screech
  EXPECT_TRUE(Heard("play", "CarBreakSound"));
  EXPECT_FALSE(Heard("play", "handHitFryPan"));
  StepSeconds(0.5f);  // the bike bumps into the car
  EXPECT_TRUE(Heard("play", "handHitFryPan"));
  EXPECT_TRUE(Shows("Canvas/Part1/Boom"));
  StepSeconds(1.0f);  // the boy lands and cries out
  EXPECT_TRUE(Heard("play", "CharacterInjurySound"));
  EXPECT_TRUE(Shows("Canvas/Part1/Hurt1"));
  EXPECT_FALSE(Shows("Canvas/Part1/Rider1"));
  // While the accident plays there is nothing to touch: no hint, not even
  // at the next button waiting off the screen.
  EXPECT_FALSE(Logged("hint "));
  ToThePhone();
  EXPECT_FALSE(Shows("Canvas/Part1"));
  EXPECT_TRUE(Shows("Canvas/Part2"));
  EXPECT_TRUE(Shows("Canvas/Hand0"));
  // A child who waits is shown the phone.
  Find("Canvas/Hand0")->SetActive(false);
  StepSeconds(5);
  EXPECT_TRUE(Logged("hint Phone"));
}

TEST_F(RescueLevel1, TheChildDrivesToTheBoyAndCarriesHimOntoTheStretcher) {
  ToThePhone();
  DialTheNumber();
  EXPECT_TRUE(Heard("play", "Sound911Emergency"));
  StepUntil([&] { return Shows(kDrive); }, 20);
  EXPECT_TRUE(Heard("loop", "FireFighterCarHornSound"));
  EXPECT_FALSE(Find(kBoy)->Get<game::GrageToolDrag>()->enabled());
  DriveToTheBoy();
  StepSeconds(1.2f);
  EXPECT_TRUE(Shows("Canvas/Part2/LevelObj/Street/CharacterFront/Hand2"));
  // The boy can be picked up once the stretcher is out, and springs back
  // when he is put down anywhere else.
  Vec2 from = At(kBoy);
  Drag(kBoy, from + Vec2{-300, 200});
  StepSeconds(0.3f);
  EXPECT_NEAR(At(kBoy).x, from.x, 1);
  EXPECT_NEAR(At(kBoy).y, from.y, 1);
  EXPECT_FALSE(Shows("Canvas/Part2/LevelObj/Street/CharacterFront/Hand2"));
  Drag(kBoy, At(kStretcher));
  EXPECT_FALSE(Shows(kBoy));
  EXPECT_EQ(Find(kStretcher)->Get<Image>()->color.a, 1);
  EXPECT_TRUE(Heard("play", "EvenComplete2"));
  StepUntil([&] { return Find(kNext)->anchoredPosition().x <= -199.f; }, 10);
  EXPECT_TRUE(Heard("play", "LevelCompleteSound2"));
  Tap(kNext);
  StepSeconds(0.6f);
  EXPECT_EQ(World::Get().activeSceneName(), "LoadingMenu");
  EXPECT_EQ(game::LoadingMenuScene::sceneName, "8.Level1ClinicsScene");
}

TEST_F(RescueLevel1, ThePickUpStopsTheDrivingAndTheLateReleaseStillClicks) {
  ToThePhone();
  DialTheNumber();
  StepUntil([&] { return Shows(kDrive); }, 20);
  Vec2 at = At(kForward);
  Down(at);
  StepUntil([&] { return !Shows(kDrive); }, 10);
  ASSERT_FALSE(Shows(kDrive));
  GameObject* street = Find("Canvas/Part2/LevelObj/Street");
  float x = street->anchoredPosition().x;
  StepSeconds(0.5f);
  EXPECT_EQ(street->anchoredPosition().x, x);
  Audio::events.clear();
  Up(at);
  EXPECT_TRUE(Heard("play", "OtherButton"));
  EXPECT_EQ(Find("Canvas/Part2/Ambulance/Tire1")->localEuler().z, 0);
  EXPECT_EQ(Find(kForward)->Get<Image>()->sprite.id, "fuel/btn_forward");
}

TEST_F(RescueLevel1, TheEngineSoundStartsAtTheStoredVolumeAndThePopupStaysHidden) {
  for (int volume : {0, 1}) {
    SCOPED_TRACE("Volume " + std::to_string(volume));
    TearDown();
    SetUp();
    Settings::SetInt("Volume", volume);
    World::Get().LoadSceneNow("LoadingMenu");
    Audio::events.clear();
    // As the game changes scene: asked for during a frame, loaded at its end.
    World::Get().LoadScene("Level1");
    StepFrames(1);
    ASSERT_EQ(World::Get().activeSceneName(), "Level1");
    EXPECT_FALSE(Shows("Canvas/SettingsPopup"));
    int engine = 0;
    for (const AudioEvent& e : Audio::events) {
      if ((e.what != "play" && e.what != "loop") || e.clip == "Music_Menu") continue;
      EXPECT_FLOAT_EQ(e.volume, volume == 1 ? 0.f : 1.f) << e.clip;
      engine += e.what == "loop" && e.clip == "MotorBikeSound";
    }
    EXPECT_EQ(engine, 1);
  }
}

}  // namespace
