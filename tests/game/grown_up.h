// A test of the shell's scenes with a grown-up at hand: the build table, a
// fresh ad service and play clock, and a grown-up who reads the gate's
// number in words (in whatever language it is written) and taps it.
#pragma once
#include <sstream>
#include <string>

#include "ads/AdsManager.h"
#include "engine/components.h"
#include "shell/ParentalGate.h"
#include "shell/PlayClock.h"
#include "game_fixture.h"

namespace rrtest {

class GrownUpTest : public GameSceneTest {
 protected:
  static inline const std::string kGate = "Canvas/ParentalGate/Shown";
  void SetUp() override {
    GameSceneTest::SetUp();
    rr::World::Get().buildScenes = rr::SceneLoader::LoadBuildTable();
    game::AdsManager::ResetClassState();
    game::PlayClock::ResetClassState();
    rr::App::dataDir = dataDir;
  }
  void TearDown() override {
    game::PlayClock::ResetClassState();
    GameSceneTest::TearDown();
  }
  bool Shows(const std::string& path) {
    rr::GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  // The digits the gate writes in words; a word that is no digit shows as '?'.
  std::string GateNumber() {
    std::string words = Find(kGate + "/Panel/Words")->Get<rr::Text>()->text, w, out;
    std::stringstream in(words);
    while (std::getline(in, w, ',')) {
      while (!w.empty() && w.front() == ' ') w.erase(0, 1);
      char digit = '?';
      for (int d = 0; d <= 9; ++d)
        if (w == game::ParentalGate::DigitWord(d)) digit = char('0' + d);
      out += digit;
    }
    return out;
  }
  // Tap the number on the gate's pad.
  void AnswerGate() {
    for (char d : GateNumber())
      if (d != '?') Tap(kGate + "/Panel/Key" + std::string(1, d));
  }
};

}  // namespace rrtest
