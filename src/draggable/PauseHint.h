// The hand that shows a child who has stopped what to do next.
//
// A scene marks each thing the child may have to touch with a HintTarget
// (and, for things to carry, the places they go to). When nobody has touched
// the screen for a few seconds, the PauseHint on the "HintHand" prefab points
// its hand at the first target that is ready: shown, reachable by a finger
// (not covered by a popup or another object), with its button or draggable
// switched on, and, for a drag, with a place to go that is shown. A tap
// target gets a pressing hand; a drag target gets a hand that carries from
// the thing to its place, again and again. The next touch hides the hand and
// the wait starts over, so the hint comes back after every further pause.
// A popup is a step of its own: its way out (its close, or its yes where
// that is the only way on) carries a target of a negative order, so while
// it shows the hand points there, before anything of the scene.
#pragma once
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace game {

class HintTarget : public rr::Behaviour {
 public:
  // Lower first; the same order: the one that woke first. Below zero: a
  // popup's way out, which comes before the scene's own tutorial hands.
  int order = 0;
  // Where the thing goes: the first of these that is shown (none: a tap).
  std::vector<rr::GameObject*> to;
  // The places count while hidden too (a slot that shows only during the drag).
  bool toHidden = false;
  // The places count only while their trigger area is there and switched on
  // (a place that has taken its thing, or a spot not yet current, is skipped).
  bool toFree = false;
  // Only while this object is shown (empty: always).
  rr::GameObject* when = nullptr;

  void Describe(rr::Fields& f) override;
  void OnEnable() override;
  void OnDestroy() override;

  // Ready to be pointed at now; dest is the place to carry it to (or null).
  bool Ready(rr::GameObject*& dest) const;
  bool popup() const { return order < 0; }
  static const std::vector<HintTarget*>& all() { return all_; }

 private:
  static inline std::vector<HintTarget*> all_;
};

class PauseHint : public rr::Behaviour {
 public:
  static inline PauseHint* Instance = nullptr;
  // Seconds of game time without a touch before the hand comes.
  float Delay = 4;
  // The hand picture (its pivot is the fingertip).
  rr::GameObject* Hand = nullptr;
  // The scene's own tutorial hands: while one of them shows, no second hand.
  std::vector<rr::GameObject*> SceneHands;

  void Describe(rr::Fields& f) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  bool showing() const { return target_ != nullptr; }
  const HintTarget* target() const { return target_; }
  // Where the hand carries the target to (null for a tap).
  const rr::GameObject* destination() const { return dest_; }
  // Counts each time the hand starts to show a carry (or a tap) anew: a
  // scene with several places left may move the place on at each.
  unsigned carries() const { return carries_; }
  // The ready target that comes first (null: nothing to point at); with
  // popupsOnly, only a popup's way out.
  static HintTarget* Current(rr::GameObject*& dest, bool popupsOnly = false);

 private:
  void Show(HintTarget* t, rr::GameObject* dest);
  void Hide();
  void Place();
  bool SceneHandShowing() const;

  uint64_t touches_ = 0;
  float idle_ = 0, since_ = 0, recheck_ = 0;
  unsigned screenShape_ = 0;  // Screen::changes when last looked at
  HintTarget* target_ = nullptr;
  rr::GameObject* dest_ = nullptr;
  rr::Vec3 restScale_{1, 1, 1};
  unsigned carries_ = 0, cycle_ = 0;
};

}  // namespace game
