// The animation-event relay: a scene object whose operations ("hooks") the
// scenes' animations call by "AnimControllerScript.<Hook>". A hook forwards
// to the level's scene controller through its class-wide instance, or only
// plays a sound. The sound-only hooks and the rescue hooks are the relay's
// own; the clinic code adds its hooks with AddHook when the game registers
// its types, before any scene loads, and every scene's relay offers them.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/behaviour.h"

namespace game {

class AnimControllerScript : public rr::Behaviour {
 public:
  // The relay of the loaded scene.
  static inline AnimControllerScript* Instance = nullptr;

  // Add (or replace) a hook that every relay offers from now on.
  static void AddHook(const std::string& name, std::function<void()> fn);
  // Every hook a relay offers, by name (the relay's own and the added ones).
  static const std::map<std::string, std::function<void()>>& Hooks();

  void Describe(rr::Fields& f) override;
  void Start() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace game
