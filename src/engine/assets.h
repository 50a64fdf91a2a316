// Where the game's data lives: scene files and prefabs (source tree) and the
// generated art and sounds (build tree).
#pragma once
#include <set>
#include <string>
#include <vector>

namespace rr {

struct Assets {
  static inline std::string dataDir;  // scenes/, prefabs/, config.json
  static inline std::string genDir;   // art/*.png, sounds/*.ogg
  // Find the asset folders next to the executable or from the build.
  static void Locate(const char* argv0);
  static std::string ScenePath(const std::string& name);
  static std::string PrefabPath(const std::string& name);
  static std::string SpritePath(const std::string& id);  // "ui/play" -> .../art/ui/play.png
  static std::string ClipPath(const std::string& id);    // "buttonClick" -> .../sounds/buttonClick.ogg
  // The quarter-size copy of a start-up picture (".../art/shell/logo.small.png"), where there is one.
  static std::string SmallSpritePath(const std::string& id);
  static bool HasSmallCopy(const std::string& id);
  static bool SpriteExists(const std::string& id);
  static bool ClipExists(const std::string& id);
  // When false (some tests), sprites and clips are not checked on disk.
  static inline bool checkFiles = true;
  // When set, every sprite name checked (as scenes and prefabs load) is added
  // here: the renderer makes those textures before the scene's first frame.
  static inline std::vector<std::string>* spriteLog = nullptr;
  // Pictures made only when they are drawn, never ahead for a scene that
  // once showed them (the test ads' screens: a full-screen ad is 6.7 MiB
  // of textures at 720 lines that would otherwise ride along with every
  // later visit of each scene that ever showed one).
  static inline std::set<std::string> madeWhenDrawn;
};

}  // namespace rr
