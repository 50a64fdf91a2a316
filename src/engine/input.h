// Touch and mouse, unified into the pointer events of UI objects: pointer
// down, up, click, drag begin, drag and drag end (up before drag end). Every
// finger is a pointer of its own (its own press, drag and release); the mouse
// is one more. Tests and the built-in player feed the same queue.
#pragma once
#include <cstdint>
#include <string>

#include "engine/behaviour.h"
#include "engine/fifo.h"
#include "engine/math.h"
#include "engine/screen.h"

namespace rr {

class GameObject;
class DrawList;

// Keys the game hears: the phone's back key (Escape on the desktop).
enum class Key { Back };

struct PointerInput {
  enum class Type { Down, Move, Up };
  Type type;
  Vec2 screen;  // pixels, y down
  int64_t finger = 0;  // which finger (the mouse is one more)
};

// One finger's press, as Input follows it.
struct InputPointer {
  bool down = false, dragging = false;
  int64_t finger = 0;
  uint64_t since = 0;  // press order: the lowest down is the primary
  Vec2 pos, pressPos, last;
  GameObject *downTarget = nullptr, *clickTarget = nullptr, *dragTarget = nullptr, *hit = nullptr;
  uint64_t downId = 0, clickId = 0, dragId = 0;
};

class Input {
 public:
  // Fingers down at once that are heard (a further one is not).
  static constexpr int kMaxPointers = 10;
  // Queue a pointer event; it is handled at the start of the next frame.
  static void Push(PointerInput e) { queue_.push_back(e); }
  static bool pending() { return !queue_.empty() || !keys_.empty(); }
  // Queue a key press; every active key handler hears it in the next frame.
  static void PushKey(Key k) { keys_.push_back(k); }
  static void PushCanvas(PointerInput::Type t, Vec2 world, int64_t finger = 0);
  // Some finger (or the mouse button) is down.
  static bool held() { return held_ > 0; }
  // How many are down.
  static int fingersDown() { return held_; }
  // The primary pointer: the finger down longest (with none down, the last
  // one heard).
  static Vec2 position() { return pos_; }        // pixels
  static Vec2 worldPosition();                    // canvas units
  // Handle queued events against the current draw list.
  static void Process(const DrawList& list);
  static void Reset();
  // Let go of every held pointer where it is (a screen came over the game):
  // each press ends as a lift there, and queued events are dropped.
  static void Cancel();
  // Nothing a finger works (a press, tap or drag handler, or a button's
  // fingertip box) is at this screen point.
  static bool WorksNothingAt(Vec2 px);
  // Where a named object (a path in the active scene) shows on the screen.
  static bool ScreenPointOf(const GameObject* o, Vec2& px);
  // Some finger is carrying something.
  static bool dragging();
  // What the latest press hit.
  static GameObject* lastHit() { return lastHit_; }
  // How many times a finger has come down since start (a touch anywhere).
  static uint64_t touchCount() { return touches_; }
  // Whether a finger put on the object's centre now would reach it (or one of
  // its children, or the object it belongs to), not something lying on top.
  static bool Reachable(const GameObject* o);
  static inline float dragThreshold = 8;  // canvas units
  // The screen changed shape (it sat as `before`): a finger held down is
  // taken to be on the same point of the canvas, so what it drags carries on
  // from under it.
  static void ScreenChanged(const Screen::Fit& before);
  // The objects fingers are dragging now (into out); how many.
  static int Dragged(GameObject* out[kMaxPointers]);

 private:
  using Pointer = InputPointer;
  static Pointer* Of(int64_t finger);
  static void Down(const DrawList& list, int64_t finger, Vec2 px);
  static void Move(Pointer& p, Vec2 px);
  static void Up(const DrawList& list, Pointer& p, Vec2 px);
  static void UpdatePrimary();
  static PointerEvent EventOf(const Pointer& p, Vec2 px, Vec2 delta);
  static inline Fifo<PointerInput> queue_{64};
  static inline Fifo<Key> keys_{8};
  static inline Pointer pointers_[kMaxPointers];
  static inline int held_ = 0;
  static inline Vec2 pos_;
  static inline GameObject* lastHit_ = nullptr;
  static inline uint64_t touches_ = 0;
};

}  // namespace rr
