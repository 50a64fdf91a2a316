// A clinic scene loaded for a test, with the check-up station played through
// the finger (each button tapped, each tool carried onto the patient, the
// machines switched on) so that a test can start at the level's treatment.
#pragma once
#include <algorithm>
#include <functional>
#include <string>

#include "clinic/ClinicFrame.h"
#include "draggable/GrageToolDrag.h"
#include "engine/audio.h"
#include "engine/components.h"
#include "shell/GameManager.h"
#include "shell/GameSetup.h"
#include "shell/LoadingMenuScene.h"
#include "shell/SoundManager.h"
#include "game_fixture.h"
#include "support.h"

namespace rrtest {

class ClinicTest : public GameSceneTest {
 protected:
  void Load(const char* scene, int level) {
    game::GameManager::Instance().SelectedLevel = level;
    rr::World::Get().LoadSceneNow(scene);
    rr::StepFrames(1);
  }

  bool Shows(const std::string& path) {
    rr::GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  bool ButtonOn(const std::string& path) {
    rr::GameObject* o = Find(path);
    auto* b = o ? o->Get<rr::Button>() : nullptr;
    return b && b->isActiveAndEnabled();
  }
  bool DragOn(const std::string& path) {
    rr::GameObject* o = Find(path);
    auto* d = o ? o->Get<game::GrageToolDrag>() : nullptr;
    return d && d->isActiveAndEnabled();
  }
  bool HasArea(const std::string& path) {
    rr::GameObject* o = Find(path);
    auto* a = o ? o->Get<rr::BoxTrigger>() : nullptr;
    return a && a->enabled() && !a->pendingDestroy();
  }
  float Alpha(const std::string& path) { return Find(path)->Get<rr::Image>()->color.a; }
  rr::Vec2 Anchored(const std::string& path) { return Find(path)->anchoredPosition(); }
  // The clip a loop channel is playing ("" when it is quiet).
  static std::string Looping(rr::AudioSource* src) { return src && src->isPlaying() ? src->clip.id : ""; }
  static std::string Loop() { return Looping(game::SoundManager::instance->loopSource); }
  static std::string OtherLoop1() { return Looping(game::SoundManager::instance->OtherloopSource1); }
  static int Plays(const std::string& clip) {
    return int(std::count_if(rr::Audio::events.begin(), rr::Audio::events.end(),
                             [&](const rr::AudioEvent& e) { return e.what == "play" && e.clip == clip; }));
  }
  // Tap a button once it is switched on.
  void TapWhenOn(const std::string& path) {
    ASSERT_TRUE(StepUntil([&] { return ButtonOn(path); })) << path;
    Tap(path);
  }
  // Carry a tool onto a place once it can be carried.
  void CarryWhenReady(const std::string& tool, const std::string& place) {
    ASSERT_TRUE(StepUntil([&] { return DragOn(tool); })) << tool;
    Drag(tool, At(place));
  }

  // The check-up station as a child plays it; returns once the treatment popup is in.
  void PassCheckUp() {
    const char* items[][4] = {
        {"Canvas/CheckUp/NebulizerBtn", "Canvas/Tools/NebulizerMachineParent", "Canvas/Patient/ColliderNebulizer1",
         "Canvas/Tools/NebulizerMachineParent/NebulizerOnBtn"},
        {"Canvas/CheckUp/ThermometerBtn", "Canvas/Tools/Thermometer", "Canvas/Patient/ColliderThermometer", nullptr},
        {"Canvas/CheckUp/BPBtn", "Canvas/Tools/BPMachineParent", "Canvas/Patient/ColliderBP1",
         "Canvas/Tools/BPMachineParent/BloodPressureOnBtn"},
    };
    for (auto& it : items) {
      TapWhenOn(it[0]);
      CarryWhenReady(it[1], it[2]);
      if (it[3]) TapWhenOn(it[3]);
    }
    ASSERT_TRUE(StepUntil([] {
      game::ClinicFrame* c = game::ClinicFrame::Current();
      return c && c->TreatmentPopUp && c->TreatmentPopUp->anchoredPosition().y <= 75.5f;
    }, 40));
    rr::StepFrames(1);
  }
};

}  // namespace rrtest
