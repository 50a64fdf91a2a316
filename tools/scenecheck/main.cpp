// rr-scene-check: loads every scene file against the game's behaviour types,
// the generated art and sounds, so a scene that names a missing sprite, sound,
// object or field fails the build instead of the game. It also holds every
// language catalogue to English's keys, and English to every key the scenes,
// prefabs and code use: a text missing in any language fails the build.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/lang.h"
#include "engine/loader.h"
#include "engine/world.h"
#include "shell/GameSetup.h"
#include "shell/Language.h"

namespace {

namespace fs = std::filesystem;

// Every "key" of a text block in the file.
void TextKeys(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    if (j.contains("text") && j["text"].is_object() && j["text"].contains("key") && j["text"]["key"].is_string())
      out.insert(j["text"]["key"].get<std::string>());
    for (auto& [k, v] : j.items()) TextKeys(v, out);
  } else if (j.is_array()) {
    for (auto& v : j) TextKeys(v, out);
  }
}

// The catalogues against English, and English against what the game uses.
int CheckLanguages() {
  int bad = 0;
  fs::path dir = fs::path(rr::Assets::dataDir) / "lang";
  rr::Lang::Catalogue en;
  std::string why;
  if (!rr::Lang::Read((dir / "en.json").string(), en, why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  std::set<std::string> used(game::TextKeysUsedByCode().begin(), game::TextKeysUsedByCode().end());
  for (const char* folder : {"scenes", "prefabs"})
    for (auto& e : fs::directory_iterator(fs::path(rr::Assets::dataDir) / folder)) {
      if (e.path().extension() != ".json") continue;
      std::ifstream in(e.path());
      try {
        TextKeys(nlohmann::json::parse(in), used);
      } catch (const std::exception& ex) {
        std::fprintf(stderr, "%s: %s\n", e.path().c_str(), ex.what());
        ++bad;
      }
    }
  for (const std::string& key : used)
    if (!en.texts.count(key)) {
      std::fprintf(stderr, "%s: no text \"%s\" (the game shows it)\n", (dir / "en.json").c_str(), key.c_str());
      ++bad;
    }
  for (const std::string& code : rr::Lang::Available()) {
    rr::Lang::Catalogue c;
    std::string path = (dir / (code + ".json")).string();
    if (!rr::Lang::Read(path, c, why)) {
      std::fprintf(stderr, "%s\n", why.c_str());
      ++bad;
      continue;
    }
    auto compare = [&](const auto& mine, const auto& ref,
                       const char* part) {
      for (auto& [k, v] : ref)
        if (!mine.count(k)) {
          std::fprintf(stderr, "%s: %s \"%s\" is missing\n", path.c_str(), part, k.c_str());
          ++bad;
        }
      for (auto& [k, v] : mine)
        if (!ref.count(k)) {
          std::fprintf(stderr, "%s: %s \"%s\" is not in English's catalogue\n", path.c_str(), part, k.c_str());
          ++bad;
        }
    };
    compare(c.texts, en.texts, "text");
    compare(c.spoken, en.spoken, "spoken line");
  }
  return bad;
}

}  // namespace

int main(int argc, char** argv) {
  rr::Assets::Locate(argc > 0 ? argv[0] : nullptr);
  game::RegisterGame();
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
  if (int wrong = CheckLanguages()) {
    std::fprintf(stderr, "rr-scene-check: %d problems in the language catalogues\n", wrong);
    return 1;
  }
  std::printf("rr-scene-check: all %zu scene files load\n", names.size());
  return 0;
}
