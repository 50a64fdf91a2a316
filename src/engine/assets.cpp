/*
 * Turns scene, prefab, sprite and clip names into file paths under two shared folders, and tells
 * whether sprite and clip files exist. Locate settles the folders, so it comes before the path
 * calls unless they were set directly. Each path is built afresh, and a spoken clip's follows the
 * current language.
 */
#include "engine/assets.h"

#include <cstdlib>
#include <filesystem>

#include "engine/lang.h"

#ifndef RR_DATA_DIR
#define RR_DATA_DIR "assets"
#endif
#ifndef RR_GEN_DIR
#define RR_GEN_DIR "assets"
#endif

namespace rr {

namespace fs = std::filesystem;

void Assets::Locate(const char* argv0) {
  // An environment value replaces a folder already set; the built-in default only fills one still
  // empty.
  if (const char* d = std::getenv("RESCUE_RIDE_DATA")) dataDir = d;
  if (const char* g = std::getenv("RESCUE_RIDE_GEN")) genDir = g;
  if (dataDir.empty()) dataDir = RR_DATA_DIR;
  if (genDir.empty()) genDir = RR_GEN_DIR;
  // An installed layout keeps both next to the executable.
  if (argv0 && !fs::exists(fs::path(dataDir) / "scenes")) {
    fs::path here = fs::path(argv0).parent_path() / "assets";
    // Both folders move together, so a genDir taken from the environment is replaced too.
    if (fs::exists(here / "scenes")) dataDir = genDir = here.string();
  }
}

std::string Assets::ScenePath(const std::string& name) { return (fs::path(dataDir) / "scenes" / (name + ".json")).string(); }
std::string Assets::PrefabPath(const std::string& name) { return (fs::path(dataDir) / "prefabs" / (name + ".json")).string(); }
std::string Assets::SpritePath(const std::string& id) { return (fs::path(genDir) / "art" / (id + ".png")).string(); }
std::string Assets::SmallSpritePath(const std::string& id) {
  return (fs::path(genDir) / "art" / (id + ".small.png")).string();
}
bool Assets::HasSmallCopy(const std::string& id) {
  std::error_code ec;
  return fs::exists(SmallSpritePath(id), ec);
}
// A spoken line is recorded once per language, in sounds/<code>/.
std::string Assets::ClipPath(const std::string& id) {
  // With no language code, a spoken line uses the plain sounds folder.
  if (Lang::Spoken(id) && !Lang::code().empty())
    return (fs::path(genDir) / "sounds" / Lang::code() / (id + ".ogg")).string();
  return (fs::path(genDir) / "sounds" / (id + ".ogg")).string();
}
// A name too long for a file, or any other trouble asking, reads as "not there".
bool Assets::SpriteExists(const std::string& id) {
  // Logged before the check, so missing and repeated names are listed too.
  if (spriteLog) spriteLog->push_back(id);
  std::error_code ec;
  return !checkFiles || fs::exists(SpritePath(id), ec);
}
bool Assets::ClipExists(const std::string& id) {
  std::error_code ec;
  return !checkFiles || fs::exists(ClipPath(id), ec);
}

}  // namespace rr
