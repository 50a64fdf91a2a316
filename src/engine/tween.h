// Tweens: one value of one object animated to a target over a duration.
//
//   MoveAnchored(NextBtn1, {-200, 180}, 0.5f).SetEase(EaseType::Linear)
//       .OnComplete([this] { ... });
//
// The start value is taken when the tween starts (after its delay). Kill
// stops a tween where it is, without running its completion.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/small_function.h"

namespace rr {

class GameObject;
class Image;

enum class EaseType {
  Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart, InExpo, OutExpo, InOutExpo, InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic, InBounce, OutBounce, InOutBounce
};
enum class LoopType { Restart, Yoyo };
enum class TweenProp { LocalPosition, AnchoredPosition, WorldPosition, Rotation, Scale, Alpha, Fill };

float Ease(EaseType e, float t);
bool ParseEase(const std::string& name, EaseType& out);

class Tween {
 public:
  Tween& SetEase(EaseType e) { ease_ = e; return *this; }
  Tween& SetDelay(float d) {
    delay_ = d;
    if (!started_) delayLeft_ = d;  // a tween not yet under way waits this long first
    return *this;
  }
  // Loop count (each way of a yoyo counts as one); -1 = for ever.
  Tween& SetLoops(int n, LoopType t = LoopType::Restart) { loops_ = n; loopType_ = t; return *this; }
  Tween& OnComplete(Callback fn) { onComplete_ = std::move(fn); return *this; }
  // Run on real time instead of game time.
  Tween& SetUpdate(bool realtime) { realtime_ = realtime; return *this; }
  Tween& SetRelative(bool r = true) { relative_ = r; return *this; }
  // Preset tweens keep their start value and are never freed on completion.
  Tween& SetAutoKill(bool k) { autoKill_ = k; return *this; }
  Tween& From(Vec3 v) { from_ = v; haveFrom_ = true; return *this; }
  // A move goes in whole pixels of the screen until it arrives (a scenery
  // sliding by keeps its pixels, so the renderer moves one picture of it).
  Tween& SetWholePixels(bool on = true) { wholePixels_ = on; return *this; }

  bool active() const { return alive_ && !complete_; }
  bool playing() const { return alive_ && !complete_ && !paused_; }
  float elapsed() const { return elapsed_; }
  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }
  // Back to the start value and play again.
  void Restart();
  void Kill();

  // Advance by dt seconds of its clock; returns false once finished.
  bool Step(float dt);

 private:
  friend class Tweens;
  void Apply(float eased);
  Vec3 Read() const;
  void Write(Vec3 v);

  GameObject* obj_ = nullptr;
  Image* image_ = nullptr;
  TweenProp prop_ = TweenProp::LocalPosition;
  Vec3 to_, from_;
  bool haveFrom_ = false, started_ = false, relative_ = false, wholePixels_ = false;
  float duration_ = 0, delay_ = 0, elapsed_ = 0, delayLeft_ = 0;
  EaseType ease_ = EaseType::OutQuad;
  int loops_ = 1, loopsDone_ = 0;
  LoopType loopType_ = LoopType::Restart;
  bool realtime_ = false, paused_ = false, complete_ = false, alive_ = false, autoKill_ = true;
  Callback onComplete_;
  uint32_t generation_ = 0;
};

// All running tweens. Slots are reused, so steady play allocates nothing.
class Tweens {
 public:
  static Tween& Create(GameObject* obj, Image* img, TweenProp prop, Vec3 to, float duration);
  // Kill the object's tweens (transform tweens; images too when asked).
  static void Kill(GameObject* obj, bool includeImages = false);
  static void Kill(Image* img);
  // Forget every tween that targets the object or its images (it is being destroyed).
  static void Forget(GameObject* obj);
  // Forget every tween of an image component that is being removed.
  static void Forget(Image* img);
  // The object's place in its parent moved by d (the screen changed shape):
  // its local-position tweens move their ends with it.
  static void Shift(GameObject* obj, Vec2 d);
  static void Update(float gameDt, float realDt);
  static void Clear();
  static int ActiveCount();
};

// The tween kinds of the game.
Tween& MoveLocal(GameObject* o, Vec3 to, float duration);
Tween& MoveAnchored(GameObject* o, Vec2 to, float duration);
Tween& MoveWorld(GameObject* o, Vec3 to, float duration);
Tween& RotateTo(GameObject* o, Vec3 eulerTo, float duration);
Tween& ScaleTo(GameObject* o, Vec3 to, float duration);
Tween& FadeTo(Image* img, float alpha, float duration);
Tween& FillTo(Image* img, float amount, float duration);

}  // namespace rr
