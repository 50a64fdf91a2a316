// The built-in player: plays each scene through the same pointer path as a
// finger, from a small play script per scene.
//
//   Routine PlayMainMenu(Player& p) {
//     co_await p.Active("Canvas/PlayButton");
//     co_await p.Tap("Canvas/PlayButton");
//   }
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/input.h"

namespace rr {

class Player : public Behaviour {
 public:
  using Script = std::function<Routine(Player&)>;
  static void Register(const std::string& scene, Script s) { Scripts()[scene] = std::move(s); }
  static bool Has(const std::string& scene) { return Scripts().count(scene) > 0; }
  static inline Player* instance = nullptr;

  // The object at a path in the active scene (nullptr when missing).
  GameObject* Find(const std::string& path) const;
  // Wait until the object exists and shows.
  WaitUntil Active(const std::string& path);
  // Press and release on the object.
  WaitUntil Tap(const std::string& path);
  // Press the object, carry it to the target's place (or a world point) and let go.
  WaitUntil DragTo(const std::string& path, const std::string& targetPath, float seconds = 0.6f);
  WaitUntil DragToPoint(const std::string& path, Vec2 world, float seconds = 0.6f);
  // Press the object and move it through the world points, then let go.
  WaitUntil Rub(const std::string& path, std::vector<Vec2> points, float secondsPerLeg = 0.3f);
  // Press the object and keep the finger down for a while.
  WaitUntil Hold(const std::string& path, float seconds);
  // Where an object shows, in world canvas units (its rectangle's centre).
  static Vec2 WorldCentre(const GameObject* o);
  bool idle() const { return actions_.empty(); }
  // While the game is paused under a cover (a full-screen ad), the player
  // waits for an object tagged this to show, looks at it a moment and taps
  // it, as a child taps an ad's close button once it may.
  static constexpr const char* kCoverCloseTag = "CoverClose";

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void SceneStarted(const std::string& scene);
  void WhilePaused();

 private:
  static std::map<std::string, Script>& Scripts() {
    static std::map<std::string, Script> s;
    return s;
  }
  struct Action {
    int frames;  // frames to wait before this event
    PointerInput e;
  };
  WaitUntil Done();
  void Queue(int frames, PointerInput::Type t, Vec2 world);
  std::deque<Action> actions_;
  int coverFrames_ = 0;  // frames the cover's close button has shown
};

}  // namespace rr
