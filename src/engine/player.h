// The built-in player: plays each scene through the same pointer path as a
// finger, from a small play script per scene. While it carries something,
// a second finger rests on a spot of the screen that works nothing, as a
// child's other hand does.
//
//   Routine PlayMainMenu(Player& p) {
//     co_await p.Active("Canvas/PlayButton");
//     co_await p.Tap("Canvas/PlayButton");
//   }
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/fifo.h"
#include "engine/input.h"

namespace rr {

class Player : public Behaviour {
 public:
  using Script = std::function<Routine(Player&)>;
  static void Register(const std::string& scene, Script s) { Scripts()[scene] = std::move(s); }
  static bool Has(const std::string& scene) { return Scripts().count(scene) > 0; }
  static inline Player* instance = nullptr;
  // Where its finger's steps go: the game's pointer queue, unless set (the
  // browser hands them to the page, which touches the screen there).
  static inline std::function<void(const PointerInput&)> finger;

  // The object at a path in the active scene (nullptr when missing).
  GameObject* Find(std::string_view path) const;
  // Wait until the object exists and shows.
  WaitUntil Active(const std::string& path);
  // Press and release on the object.
  WaitUntil Tap(std::string_view path);
  // Press the object, carry it to the target's place (or a world point) and let go.
  WaitUntil DragTo(std::string_view path, std::string_view targetPath, float seconds = 0.6f);
  WaitUntil DragToPoint(std::string_view path, Vec2 world, float seconds = 0.6f);
  // Press the object and move it through the world points, then let go.
  WaitUntil Rub(std::string_view path, const std::vector<Vec2>& points, float secondsPerLeg = 0.3f);
  // Press the object and keep the finger down for a while.
  WaitUntil Hold(std::string_view path, float seconds);
  // Where an object shows, in world canvas units (its rectangle's centre).
  static Vec2 WorldCentre(const GameObject* o);
  bool idle() const { return actions_.empty(); }
  // How many pointer steps it has queued since it was made: a frame in which
  // this grows is one where it began a move.
  uint64_t stepsQueued() const { return stepsQueued_; }
  // The player's own code runs now (its update, its play script, the wait
  // its script is in): what it does then is its work, not the game's.
  static bool Working();
  // While the game is paused under a cover (a full-screen ad), the player
  // waits for an object tagged this to show, looks at it a moment and taps
  // it, as a child taps an ad's close button once it may.
  static constexpr const char* kCoverCloseTag = "CoverClose";
  // A popup left open (settings, the exit question, the watch-an-ad
  // question, the parents' gate) shows its way out tagged this. The player
  // lets go of what it holds, taps it as a child would, and plays the scene
  // on from where it stands.
  static constexpr const char* kPopupCloseTag = "PopupClose";
  // The way out of a popup that shows now and that a finger can reach (null: none).
  static GameObject* OpenPopupClose();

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
  WaitUntil Stroke(std::string_view path, const Vec2* points, size_t count, float secondsPerLeg);
  void Queue(int frames, PointerInput::Type t, Vec2 world, int64_t finger = 0);
  static bool RestingSpot(Vec2& world);
  void LiftFingers();
  static constexpr int64_t kRestingFinger = 9;  // the other hand, resting during a drag
  // Closing a popup that is in the way; true while that goes on.
  bool ClosePopup();
  static void Press(const PointerInput& e);
  Fifo<Action> actions_{256};  // a long rub is a few hundred steps
  uint64_t stepsQueued_ = 0;
  int coverFrames_ = 0;  // frames the cover's close button has shown
  int popupLook_ = 0;     // frames since the player last looked for a popup
  int popupSeen_ = 0;     // looks in a row that found one open
  int popupClosing_ = 0;  // frames left until the play goes on after a close
  bool fingerDown_ = false;  // the player's finger is down (a press not yet lifted)
  Vec2 fingerAt_;            // where it last was, in screen pixels
  bool restDown_ = false;    // the resting finger is down, at restAt_
  Vec2 restAt_;
  static inline int working_ = 0;
  struct AtWork {
    AtWork() { ++working_; }
    ~AtWork() { --working_; }
  };
};

}  // namespace rr
