// Scene files: JSON descriptions of objects, their components and
// behaviours. Loading checks everything against the behaviour registry and
// reports the file, the object path and the field of anything that does not
// fit; a scene with errors is never started half-built.
#pragma once
#include <memory>
#include <string>

#include "engine/object.h"

namespace rr {

class SceneLoader {
 public:
  // Load assets/scenes/<name>.json. Throws SceneError.
  static std::unique_ptr<Scene> LoadFile(const std::string& name);
  // Load a scene from JSON text (tests); file names the source in errors.
  static std::unique_ptr<Scene> LoadText(const std::string& text, const std::string& file = "<text>");
  // A scene name a file may be looked up by (no folders, no "..").
  static bool ValidSceneName(const std::string& name);
  // Read the build-index table (assets/scenes/index.json).
  static std::vector<std::string> LoadBuildTable();
};

}  // namespace rr
