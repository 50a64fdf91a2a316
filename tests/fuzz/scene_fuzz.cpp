// libFuzzer target: any bytes as a scene file. A mistake must be a SceneError
// (naming file, object and field); nothing may crash, hang or leak, and a
// scene that loads must play a few frames. Run by scripts/fuzz.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/assets.h"
#include "engine/loader.h"
#include "engine/runner.h"
#include "engine/world.h"
#include "shell/GameSetup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rr::Assets::Locate(nullptr);
  // The fuzz build does not rasterise art: a sprite's file is not looked for.
  rr::Assets::checkFiles = false;
  game::RegisterGame();
  auto dir = std::filesystem::temp_directory_path() / ("rr-fuzz-scene-" + std::to_string(::getpid()));
  rr::InitHeadless(dir.string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  rr::World& w = rr::World::Get();
  w.sceneFactory = [&text](const std::string&) { return rr::SceneLoader::LoadText(text, "fuzz.json"); };
  // Only a SceneError is an answer; anything else (a JSON library exception
  // for 1e999, a physics assertion) escapes and is a finding.
  try {
    w.LoadSceneNow("fuzz");
  } catch (const rr::SceneError&) {
    return 0;
  }
  rr::StepFrames(4);
  return 0;
}
