// rr-scene-check: loads every scene file against the game's behaviour types,
// the generated art and sounds, so a scene that names a missing sprite, sound,
// object or field fails the build instead of the game. It also holds every
// language catalogue to English's keys, and English to every key the scenes,
// prefabs and code use: a text missing in any language fails the build.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/loader.h"
#include "engine/world.h"
#include "shell/GameSetup.h"
#include "shell/Language.h"

int main(int argc, char** argv) {
  rr::Assets::Locate(argc > 0 ? argv[0] : nullptr);
  game::RegisterGame();
  namespace fs = std::filesystem;
  fs::path dir = fs::path(rr::Assets::dataDir) / "scenes";
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".json" && e.path().stem() != "index") names.push_back(e.path().stem().string());
  int bad = 0;
  for (const std::string& name : names) {
    try {
      auto scene = rr::SceneLoader::LoadFile(name);
    } catch (const rr::SceneError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      ++bad;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", rr::Assets::ScenePath(name).c_str(), e.what());
      ++bad;
    }
  }
  // Every scene of the build-index table must exist.
  try {
    for (const std::string& s : rr::SceneLoader::LoadBuildTable()) {
      std::error_code ec;
      if (!fs::exists(rr::Assets::ScenePath(s), ec)) {
        std::fprintf(stderr, "%s: build-index scene \"%s\" has no scene file\n", (dir / "index.json").c_str(), s.c_str());
        ++bad;
      }
    }
  } catch (const rr::SceneError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    ++bad;
  }
  if (bad) {
    std::fprintf(stderr, "rr-scene-check: %d of %zu scene files do not load\n", bad, names.size());
    return 1;
  }
  std::vector<std::string> wrong = game::CheckCatalogues(rr::Assets::dataDir);
  for (const std::string& w : wrong) std::fprintf(stderr, "%s\n", w.c_str());
  if (!wrong.empty()) {
    std::fprintf(stderr, "rr-scene-check: %zu problems in the language catalogues\n", wrong.size());
    return 1;
  }
  std::printf("rr-scene-check: all %zu scene files load\n", names.size());
  return 0;
}
