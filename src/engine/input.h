// Touch and mouse, unified into the pointer events of UI objects: pointer
// down, up, click, drag begin, drag and drag end (up before drag end). One
// finger makes one drag. Tests and the built-in player feed the same queue.
#pragma once
#include <cstdint>
#include <string>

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
  int64_t finger = 0;  // which finger (or the mouse): while one is down the others are not heard
};

class Input {
 public:
  // Queue a pointer event; it is handled at the start of the next frame.
  static void Push(PointerInput e) { queue_.push_back(e); }
  static bool pending() { return !queue_.empty() || !keys_.empty(); }
  // Queue a key press; every active key handler hears it in the next frame.
  static void PushKey(Key k) { keys_.push_back(k); }
  static void PushCanvas(PointerInput::Type t, Vec2 world);
  // The primary pointer.
  static bool held() { return held_; }
  static Vec2 position() { return pos_; }        // pixels
  static Vec2 worldPosition();                    // canvas units
  // Handle queued events against the current draw list.
  static void Process(const DrawList& list);
  static void Reset();
  // Let go of a held pointer where it is (a screen came over the game):
  // the press ends as a lift there, and queued events are dropped.
  static void Cancel();
  // Where a named object (a path in the active scene) shows on the screen.
  static bool ScreenPointOf(const GameObject* o, Vec2& px);
  static bool dragging() { return dragging_; }
  static GameObject* lastHit() { return lastHit_; }
  // How many times a finger has come down since start (a touch anywhere).
  static uint64_t touchCount() { return touches_; }
  // Whether a finger put on the object's centre now would reach it (or one of
  // its children, or the object it belongs to), not something lying on top.
  static bool Reachable(const GameObject* o);
  static inline float dragThreshold = 8;  // canvas units
  // The screen changed shape (it sat as `before`): a finger held down is
  // taken to be on the same point of the canvas, so what it drags carries on
  // from under it. The object being dragged, or null.
  static void ScreenChanged(const Screen::Fit& before);
  static GameObject* dragged();

 private:
  static void Down(const DrawList& list, Vec2 px);
  static void Move(Vec2 px);
  static void Up(const DrawList& list, Vec2 px);
  static inline Fifo<PointerInput> queue_{64};
  static inline Fifo<Key> keys_{8};
  static inline bool held_ = false, dragging_ = false;
  static inline Vec2 pos_, pressPos_, last_;
  static inline GameObject *downTarget_ = nullptr, *clickTarget_ = nullptr, *dragTarget_ = nullptr, *lastHit_ = nullptr;
  static inline uint64_t downId_ = 0, clickId_ = 0, dragId_ = 0;
  static inline int64_t finger_ = 0;
  static inline uint64_t touches_ = 0;
};

}  // namespace rr
