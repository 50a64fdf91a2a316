// The real scenes "Level4" (the car accident) and "Level5" (the girl and the
// nail), played through the finger from their first frame: the cut scene's
// sounds and hooks, the girl falling through the nail rule, the phone, the
// dialling, the drive, the siren stopping at the pick-up, the stretcher and
// the hand-off to the level's clinic.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "draggable/GrageToolDrag.h"
#include "draggable/PauseHint.h"
#include "engine/audio.h"
#include "engine/components.h"
#include "engine/input.h"
#include "engine/loader.h"
#include "engine/store.h"
#include "rescue/AccidentLevelScript.h"
#include "rescue/ObjectMovement.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "shell/SoundManager.h"
#include "support.h"

using namespace rr;
using game::AccidentLevelScript;

namespace {

class RescueScene : public rrtest::EngineTest {
 protected:
  void Open(int n) {
    game::RegisterGame();
    game::LoadingMenuScene::sceneName.clear();
    World::Get().sceneFactory = [](const std::string& name) { return SceneLoader::LoadFile(name); };
    Audio::events.clear();
    World::Get().LoadSceneNow("Level" + std::to_string(n));
    StepFrames(1);
    c = AccidentLevelScript::Of(n);
    ASSERT_NE(c, nullptr);
  }
  // Frames until the condition holds (at most the given seconds of play).
  static bool Shows(const GameObject* o) { return o && o->activeInHierarchy(); }
  static GameObject* Below(GameObject* o, const std::string& name) {
    for (GameObject* k : o->children()) {
      if (k->name() == name) return k;
      if (GameObject* g = Below(k, name)) return g;
    }
    return nullptr;
  }
  static int Count(const std::string& what, const std::string& clip) {
    return int(std::count_if(Audio::events.begin(), Audio::events.end(),
                             [&](const AudioEvent& e) { return e.what == what && e.clip == clip; }));
  }
  static bool Looping(AudioSource* s, const std::string& clip) { return s && s->isPlaying() && s->clip.id == clip; }
  static game::SoundManager& Sound() { return *game::SoundManager::instance; }
  // After a pause of the child's: what the pause hand points at ("" for nothing).
  std::string HintAfterAPause() {
    StepSeconds(5);
    auto* h = game::PauseHint::Instance;
    return h && h->showing() ? h->target()->gameObject()->name() : "";
  }

  // The phone after the cut scene, then the four highlighted buttons in turn.
  void CallTheAmbulance() {
    ASSERT_TRUE(StepUntil([&] { return Shows(c->MobilePhone1); }, 20)) << "the phone comes up after the cut scene";
    Tap(c->MobilePhone1->path());
    ASSERT_EQ(c->AllDialBtns.size(), 4u);
    for (Button* b : c->AllDialBtns) {
      ASSERT_TRUE(StepUntil([&] { return b->enabled() && Shows(b->gameObject()); }, 2));
      if (b != c->AllDialBtns[0]) {
        EXPECT_EQ(HintAfterAPause(), b->gameObject()->name()) << "the next number to press";
      }
      Tap(b->gameObject()->path());
    }
    ASSERT_TRUE(StepUntil([&] { return Shows(c->ControllerOFAmbulanceObj); }, 10)) << "the drive buttons come";
    EXPECT_EQ(HintAfterAPause(), c->_carMovementScript->LeftBtn->gameObject()->name()) << "the button that drives on";
  }
  // Hold the forward button until the ambulance has reached the person.
  void DriveToThePerson() {
    Vec2 forward = At(c->_carMovementScript->LeftBtn->gameObject()->path());
    Down(forward);
    ASSERT_TRUE(StepUntil([&] { return !Shows(c->ControllerOFAmbulanceObj); }, 15)) << "the pick-up begins";
    afterPick = Looping(Sound().loopSource, "FireFighterCarHornSound");
    Up(forward);
  }
  // Carry the person onto the stretcher, then take the next button.
  void OntoTheStretcherAndAway() {
    GameObject* person = c->AccidentCharacter;
    ASSERT_TRUE(StepUntil([&] { return person->Get<game::GrageToolDrag>()->enabled(); }, 3)) << "the stretcher is out";
    GameObject* bed = Below(c->AmbulanceStretcher, "StretcherCharacter");
    ASSERT_NE(bed, nullptr);
    // A drop beside the stretcher: the person springs back to where they sat.
    Vec2 from = At(person->path());
    Drag(person->path(), from + Vec2{-250, 60});
    StepSeconds(0.4f);
    EXPECT_NEAR(At(person->path()).x, from.x, 1);
    EXPECT_NEAR(At(person->path()).y, from.y, 1);
    EXPECT_EQ(HintAfterAPause(), person->name()) << "the person to carry";
    Vec2 drop = At(bed->path());
    Drag(person->path(), drop);
    StepFrames(3);
    EXPECT_FALSE(Shows(person));
    EXPECT_EQ(bed->Get<Image>()->color.a, 1) << "the person lies on the stretcher";
    // The hearts burst where the child was put down, not where they lay at first
    // (hiding the child must not send them back, face animation and all).
    Vec3 burst = c->particleSystemTransform->worldPosition();
    EXPECT_TRUE(c->particleSystem->isPlaying());
    EXPECT_LT(std::hypot(burst.x - drop.x, burst.y - drop.y), 200) << "burst at " << burst.x << "," << burst.y;
    ASSERT_TRUE(StepUntil([&] { return c->NextBtn->anchoredPosition().x <= -199.5f; }, 8))
        << "the next button slides in";
    Tap(c->NextBtn->path());
    StepSeconds(0.6f);
  }

  AccidentLevelScript* c = nullptr;
  bool afterPick = true;
};

// Gentle for a small child: the car bumps the pole and steams, dented, and
// nothing catches fire.
TEST_F(RescueScene, Level4TheCarHonksBrakesAndBumpsThePoleThenTheSirenStopsAtThePickUp) {
  Open(4);
  EXPECT_TRUE(Looping(Sound().loopSource, "CarMovingSound")) << "the car drives in";
  ASSERT_TRUE(StepUntil([&] { return Count("play", "CarExplosionSound") == 1; }, 12)) << "the bump";
  EXPECT_EQ(Count("play", "CarHornSound"), 1);
  EXPECT_EQ(Count("play", "CarBreakSound"), 1);
  EXPECT_FALSE(Looping(Sound().loopSource, "CarMovingSound")) << "the engine stops at the horn";
  StepSeconds(2.6f);
  EXPECT_TRUE(Shows(Find("Canvas/Part1/Accident/Car/Steam"))) << "the bonnet steams";
  ASSERT_TRUE(StepUntil([&] { return Shows(c->MobilePhone1); }, 20));
  EXPECT_EQ(Count("play", "CarExplosionSound"), 1) << "one soft bump, no explosion after it";
  EXPECT_FALSE(Looping(Sound().OtherloopSource1, "FireSound")) << "no fire";
  EXPECT_EQ(Find("Canvas/Part1/Accident/Car/Body")->Get<Image>()->sprite.id, "rescue4/car_crashed") << "dented";
  std::function<void(GameObject*)> noFlames = [&](GameObject* o) {
    if (auto* img = o->Get<Image>()) {
      EXPECT_EQ(img->sprite.id.find("flame"), std::string::npos) << o->path();
    }
    for (GameObject* k : o->children()) noFlames(k);
  };
  for (GameObject* r : World::Get().roots()) noFlames(r);
  CallTheAmbulance();
  EXPECT_TRUE(Looping(Sound().loopSource, "FireFighterCarHornSound")) << "the siren as the ambulance stops";
  DriveToThePerson();
  EXPECT_FALSE(afterPick) << "the siren stops as soon as the pick-up begins";
  OntoTheStretcherAndAway();
  EXPECT_EQ(World::Get().activeSceneName(), "LoadingMenu");
  EXPECT_EQ(game::LoadingMenuScene::sceneName, "14.Level4ClinicsScene");
}

TEST_F(RescueScene, Level5TheWalkingGirlStepsOnTheNailFallsAndIsTakenToTheClinic) {
  Open(5);
  auto* c5 = game::AccidentLevel5Script::Instance;
  GameObject* girl = Find("Canvas/Part1/Walk/GirlCharacrterObj");
  ASSERT_NE(girl, nullptr);
  ASSERT_NE(c5->GirlCharacter2, nullptr);
  GameObject* nail = World::Get().FindWithTag("NailTag");
  ASSERT_NE(nail, nullptr);
  EXPECT_TRUE(Looping(Sound().loopSource, "GirlWalkSound"));
  EXPECT_FALSE(Shows(c5->GirlCharacter2));
  // She walks on until her foot meets the nail.
  ASSERT_TRUE(StepUntil([&] { return Shows(c5->GirlCharacter2); }, 8)) << "the nail rule makes her fall";
  EXPECT_FALSE(Shows(girl));
  EXPECT_EQ(girl->Get<BoxTrigger>(), nullptr);
  EXPECT_EQ(nail->Get<BoxTrigger>(), nullptr);
  EXPECT_EQ(Count("play", "GirlSlipSound"), 1);
  EXPECT_FALSE(Looping(Sound().loopSource, "GirlWalkSound")) << "the footsteps stop";
  EXPECT_TRUE(c->particleSystem->isPlaying()) << "a burst where she stepped";
  CallTheAmbulance();
  DriveToThePerson();
  EXPECT_TRUE(afterPick) << "the siren goes on through the pick-up";
  OntoTheStretcherAndAway();
  EXPECT_EQ(World::Get().activeSceneName(), "LoadingMenu");
  EXPECT_EQ(game::LoadingMenuScene::sceneName, "16.Level5ClinicsScene");
}

// The stored sound setting holds from the first sound: the car's engine and the
// girl's footsteps start silent when the sound is off, and the popup that applies
// the setting stays hidden.
TEST_F(RescueScene, TheStartSoundHonoursTheStoredVolumeFromTheFirstFrame) {
  const struct {
    int level;
    const char* loop;
  } kLevels[] = {{4, "CarMovingSound"}, {5, "GirlWalkSound"}};
  for (const auto& l : kLevels) {
    for (int off : {0, 1}) {
      SCOPED_TRACE("Level" + std::to_string(l.level) + ", Volume " + std::to_string(off));
      TearDown();
      SetUp();
      Settings::SetInt("Volume", off);
      game::RegisterGame();
      World::Get().sceneFactory = [](const std::string& name) { return SceneLoader::LoadFile(name); };
      World::Get().LoadSceneNow("LoadingMenu");
      Audio::events.clear();
      // As the game changes scene: asked for during a frame, loaded at its end.
      World::Get().LoadScene("Level" + std::to_string(l.level));
      StepFrames(1);
      ASSERT_EQ(World::Get().activeSceneName(), "Level" + std::to_string(l.level));
      EXPECT_FALSE(Shows(Find("Canvas/SettingsPopup")));
      int loops = 0;
      for (const AudioEvent& e : Audio::events) {
        if ((e.what != "play" && e.what != "loop") || e.clip == "Music_Menu") continue;
        EXPECT_FLOAT_EQ(e.volume, off ? 0.f : 1.f) << e.clip;
        loops += e.what == "loop" && e.clip == l.loop;
      }
      EXPECT_EQ(loops, 1);
    }
  }
}

// The back key (Escape on the desktop) opens the settings popup as the settings
// button does, and closes it again, while the rescue waits on the phone.
TEST_F(RescueScene, TheBackKeyOpensAndClosesTheSettingsPopup) {
  for (int n : {4, 5}) {
    SCOPED_TRACE("Level" + std::to_string(n));
    TearDown();
    SetUp();
    Open(n);
    ASSERT_TRUE(StepUntil([&] { return Shows(c->MobilePhone1); }, 20));
    GameObject* popup = Find("Canvas/SettingsPopup");
    ASSERT_FALSE(Shows(popup));
    Input::PushKey(Key::Back);
    StepFrames(1);
    EXPECT_TRUE(Shows(popup));
    Input::PushKey(Key::Back);
    StepFrames(1);
    EXPECT_FALSE(Shows(popup));
    Tap(c->MobilePhone1->path());
    EXPECT_TRUE(Shows(c->MobilePhone2)) << "the phone still answers";
  }
}

}  // namespace
