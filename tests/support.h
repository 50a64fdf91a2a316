// Shared test fixtures: a clean headless engine with a fresh data directory,
// scenes from JSON text, and a finger that taps and drags at screen places.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/app.h"
#include "engine/assets.h"
#include "engine/input.h"
#include "engine/loader.h"
#include "engine/player.h"
#include "engine/runner.h"
#include "engine/screen.h"
#include "engine/store.h"
#include "engine/world.h"

namespace rrtest {

// A test's name made of a case's description: its letters and digits.
inline std::string CaseName(const std::string& description) {
  std::string n;
  for (char ch : description)
    if (std::isalnum(static_cast<unsigned char>(ch))) n += ch;
  return n;
}

inline std::string TempDir(const std::string& tag) {
  static int n = 0;
  auto p = std::filesystem::temp_directory_path() /
           ("rr-test-" + std::to_string(::getpid()) + "-" + tag + "-" + std::to_string(n++));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p.string();
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rr::Assets::Locate(nullptr);
    dataDir = TempDir("data");
    rr::App::trace = false;
    rr::App::keepLog = true;
    rr::App::logLines.clear();
    rr::App::openedUrls.clear();
    rr::App::quitRequested = false;
    rr::InitHeadless(dataDir);
  }
  void TearDown() override {
    rr::ShutdownHeadless();
    std::filesystem::remove_all(dataDir);
  }
  // Load a scene from JSON text and start it.
  rr::Scene* LoadText(const std::string& json) {
    std::string text = json;
    rr::World::Get().sceneFactory = [text](const std::string&) { return rr::SceneLoader::LoadText(text, "test.json"); };
    rr::World::Get().LoadSceneNow("test");
    return rr::World::Get().activeScene();
  }
  rr::GameObject* Find(const std::string& path) { return rr::World::Get().Find(path); }
  // A finger at a world point (canvas units).
  void Down(rr::Vec2 w) { rr::Input::PushCanvas(rr::PointerInput::Type::Down, w); rr::StepFrames(1); }
  void MoveTo(rr::Vec2 w) { rr::Input::PushCanvas(rr::PointerInput::Type::Move, w); rr::StepFrames(1); }
  void Up(rr::Vec2 w) { rr::Input::PushCanvas(rr::PointerInput::Type::Up, w); rr::StepFrames(1); }
  rr::Vec2 At(const std::string& path) { return rr::Player::WorldCentre(Find(path)); }
  void Tap(const std::string& path) { auto p = At(path); Down(p); Up(p); }
  // Press on the object and drag it in steps to a world point, then let go.
  void Drag(const std::string& path, rr::Vec2 to, int steps = 10, bool release = true) {
    rr::Vec2 from = At(path);
    Down(from);
    for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (float(i) / float(steps)));
    if (release) Up(to);
  }
  // Step the game a frame at a time until `done` holds, for at most
  // `seconds` of game time (60 frames a second), with `each` after every
  // frame; whether it holds in the end.
  static bool StepUntil(const std::function<bool()>& done, float seconds = 30,
                        const std::function<void()>& each = {}) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      if (done()) return true;
      rr::StepFrames(1);
      if (each) each();
    }
    return done();
  }
  // How many frames, stepped one at a time, until `done` holds after one
  // (at most `limit`); -1 when it never does.
  static int FramesUntil(const std::function<bool()>& done, int limit = 600) {
    for (int f = 1; f <= limit; ++f) {
      rr::StepFrames(1);
      if (done()) return f;
    }
    return -1;
  }
  bool Logged(const std::string& needle) const {
    for (auto& l : rr::App::logLines)
      if (l.find(needle) != std::string::npos) return true;
    return false;
  }
  std::string dataDir;
};

}  // namespace rrtest
