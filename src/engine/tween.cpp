/*
 * Moves, turns, scales, fades and fills objects over time. Tweens::Create takes a slot from one
 * shared pool, and the short functions at the end are ways into it. Tweens::Update steps the live
 * tweens: Step turns elapsed time into a fraction, Ease shapes it, Apply blends start and target,
 * and Write stores the result on the object or image. Ending a tween only marks it dead; its slot
 * becomes free for another in the sweep that closes Update, so a Tween reference should not be
 * relied on past that point.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <vector>

#include "engine/components.h"
#include "engine/object.h"
#include "engine/screen.h"

namespace rr {

namespace {
constexpr float kPi = 3.14159265358979f;
// Four parabolas of the same steepness. As n is d squared, the first reaches 1 at t = 1/d; each
// later one is centred between two hits and raised so that it meets 1 at both. The second spans
// 1/d to 2/d with its low point of 0.75 at 1.5/d.
float OutBounce(float t) {
  const float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
  if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
}  // namespace

float Ease(EaseType e, float t) {
  // The ends are exact whatever the curve: InExpo's formula would give about 0.001 at 0. In
  // between, the Back and Elastic curves leave 0 to 1 on purpose; InBack at 0.5 is about -0.088.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1, c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5f;
  switch (e) {
    case EaseType::Linear: return t;
    case EaseType::InSine: return 1 - std::cos(t * kPi / 2);
    case EaseType::OutSine: return std::sin(t * kPi / 2);
    case EaseType::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case EaseType::InQuad: return t * t;
    case EaseType::OutQuad: return 1 - (1 - t) * (1 - t);
    case EaseType::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
    case EaseType::InCubic: return t * t * t;
    case EaseType::OutCubic: return 1 - std::pow(1 - t, 3.f);
    case EaseType::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
    case EaseType::InQuart: return t * t * t * t;
    case EaseType::OutQuart: return 1 - std::pow(1 - t, 4.f);
    case EaseType::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.f) / 2;
    case EaseType::InExpo: return std::pow(2.f, 10 * t - 10);
    case EaseType::OutExpo: return 1 - std::pow(2.f, -10 * t);
    case EaseType::InOutExpo:
      return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
    case EaseType::InBack: return c3 * t * t * t - c1 * t * t;
    case EaseType::OutBack: return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
    case EaseType::InOutBack:
      return t < 0.5f ? (std::pow(2 * t, 2.f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case EaseType::InElastic: return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
    case EaseType::OutElastic: return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    case EaseType::InOutElastic:
      return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                      : (std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
    case EaseType::InBounce: return 1 - OutBounce(1 - t);
    case EaseType::OutBounce: return OutBounce(t);
    // Each half is a bounce squeezed to half size, the first one mirrored. At t = 0.25 it is (1 -
    // OutBounce(0.5)) / 2 = (1 - 0.765625) / 2, about 0.117.
    case EaseType::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  return t;
}

// The name must match exactly, capitals included. An unknown one returns false and leaves out as
// it was, so a default set beforehand survives.
bool ParseEase(const std::string& name, EaseType& out) {
  static const std::map<std::string, EaseType> names = {
      {"Linear", EaseType::Linear},       {"InSine", EaseType::InSine},         {"OutSine", EaseType::OutSine},
      {"InOutSine", EaseType::InOutSine}, {"InQuad", EaseType::InQuad},         {"OutQuad", EaseType::OutQuad},
      {"InOutQuad", EaseType::InOutQuad}, {"InCubic", EaseType::InCubic},       {"OutCubic", EaseType::OutCubic},
      {"InOutCubic", EaseType::InOutCubic}, {"InQuart", EaseType::InQuart},     {"OutQuart", EaseType::OutQuart},
      {"InOutQuart", EaseType::InOutQuart}, {"InExpo", EaseType::InExpo},       {"OutExpo", EaseType::OutExpo},
      {"InOutExpo", EaseType::InOutExpo}, {"InBack", EaseType::InBack},         {"OutBack", EaseType::OutBack},
      {"InOutBack", EaseType::InOutBack}, {"InElastic", EaseType::InElastic},   {"OutElastic", EaseType::OutElastic},
      {"InOutElastic", EaseType::InOutElastic}, {"InBounce", EaseType::InBounce}, {"OutBounce", EaseType::OutBounce},
      {"InOutBounce", EaseType::InOutBounce}};
  auto it = names.find(name);
  if (it == names.end()) return false;
  out = it->second;
  return true;
}

// ------------------------------------------------------------ Tween
Vec3 Tween::Read() const {
  // Every property travels as a Vec3, so that one blend serves them all; alpha and fill use x
  // alone. Those two need image_ to be set.
  switch (prop_) {
    case TweenProp::LocalPosition: return obj_->localPosition();
    case TweenProp::AnchoredPosition: { Vec2 a = obj_->anchoredPosition(); return {a.x, a.y, 0}; }
    case TweenProp::WorldPosition: return obj_->worldPosition();
    case TweenProp::Rotation: return obj_->localEuler();
    case TweenProp::Scale: return obj_->localScale();
    case TweenProp::Alpha: return {image_->color.a, 0, 0};
    case TweenProp::Fill: return {image_->fillAmount, 0, 0};
  }
  return {};
}

void Tween::Write(Vec3 v) {
  switch (prop_) {
    case TweenProp::LocalPosition: obj_->setLocalPosition(v); break;
    case TweenProp::AnchoredPosition: obj_->setAnchoredPosition({v.x, v.y}); break;
    case TweenProp::WorldPosition: obj_->setWorldPosition(v); break;
    case TweenProp::Rotation: obj_->setLocalEuler(v); break;
    case TweenProp::Scale: obj_->setLocalScale(v); break;
    case TweenProp::Alpha: image_->color.a = v.x; break;
    // A curve that overshoots, such as OutBack, would otherwise push the fill past full or below
    // empty.
    case TweenProp::Fill: image_->fillAmount = std::clamp(v.x, 0.f, 1.f); break;
  }
}

void Tween::Apply(float eased) {
  // A relative target is an offset from the start: from 10 with to_ 5, the tween ends at 15.
  Vec3 target = relative_ ? from_ + to_ : to_;
  Vec3 v = Lerp(from_, target, eased);
  if (prop_ == TweenProp::AnchoredPosition) v.z = 0;
  const bool move = prop_ == TweenProp::LocalPosition || prop_ == TweenProp::AnchoredPosition;
  // The end is left unrounded so that the tween lands on its exact target even when that lies
  // between pixels.
  if (wholePixels_ && move && eased != 1.f && obj_) {
    // Pixels per unit of the parent's space.
    const float k = Screen::scale * (obj_->parent() ? obj_->parent()->worldScaleX() : 1.f);
    // The distance from the start is rounded, not the position, so a start between pixels causes
    // no jump. With k = 2, a travel of 3.3 units is 6.6 pixels, rounded to 7, which is 3.5 units.
    // A parent scaled to zero or mirrored skips this, which also avoids dividing by zero.
    if (k > 0) {
      v.x = from_.x + std::round((v.x - from_.x) * k) / k;
      v.y = from_.y + std::round((v.y - from_.y) * k) / k;
    }
  }
  Write(v);
}

void Tween::Restart() {
  // A killed tween cannot be revived, since its slot may be about to go to another.
  if (!alive_) return;
  complete_ = false;
  paused_ = false;
  loopsDone_ = 0;
  elapsed_ = 0;
  delayLeft_ = delay_;
  // started_ stays set, so the replay uses the first run's from_ instead of reading the object
  // again.
  if (started_) Apply(0);
}

// The value stays where it is and the completion is dropped without being called. The slot stays
// in the live list until Update sweeps it, so killing is possible while that list is being walked.
void Tween::Kill() {
  alive_ = false;
  onComplete_ = nullptr;
}

namespace {
constexpr float kTimeSlack = 1e-4f;  // of the duration
}  // namespace

// Returns false for a dead tween and on the step that finishes it; a paused one, or a finished one
// kept alive, gives true.
bool Tween::Step(float dt) {
  if (!alive_) return false;
  if (complete_ || paused_) return true;
  if (delayLeft_ > 0) {
    // A tween told where it starts (a restarted preset) waits there.
    if (haveFrom_ && !started_) Apply(0);
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return true;
    // The part of the frame beyond the delay counts as play: with 0.010 s of delay left and a
    // 0.016 s frame, the tween starts 0.006 s in.
    dt = -delayLeft_;
    delayLeft_ = 0;
  }
  if (!started_) {
    started_ = true;
    // The start is read only once the delay is over, so the tween sets off from wherever earlier
    // moves have left the object.
    if (!haveFrom_) from_ = Read();
  }
  elapsed_ += dt;
  for (;;) {
    // Frame times summed in floats fall a hair short of the duration (90
    // frames of 1/60 s make 1.4999998 s): that much short counts as there,
    // so a 1.5 s tween ends on its 90th frame and chained moves keep time.
    if (duration_ > 0 && elapsed_ < duration_ * (1 - kTimeSlack)) {
      float t = elapsed_ / duration_;
      // Odd loops of a yoyo run time backwards through the same curve, so the way back retraces
      // the way out.
      bool backwards = loopType_ == LoopType::Yoyo && (loopsDone_ % 2 == 1);
      Apply(Ease(ease_, backwards ? 1 - t : t));
      return true;
    }
    // One or more loops done: a long frame over a short loop finishes them
    // all at once rather than one by one, and a zero-length tween that loops
    // for ever finishes one loop a step instead of spinning the frame.
    long long n = duration_ > 0
                      ? static_cast<long long>(std::clamp(std::floor(double(elapsed_) / duration_ + kTimeSlack), 1.0, 1e18))
                      : 1;
    // A negative loops_ means for ever. Otherwise the count stops at what is left: with 3 loops of
    // 0.1 s, a frame reaching 0.45 s completes 4 but counts 3.
    if (loops_ >= 0) {
      long long left = loops_ - loopsDone_;
      loopsDone_ += static_cast<int>(duration_ > 0 ? std::min(n, left) : left);
    } else {
      loopsDone_ = static_cast<int>((loopsDone_ + n) % 2);  // only the direction matters
    }
    if (loops_ >= 0 && loopsDone_ >= loops_) {
      // Finish on the end value of the last loop.
      bool endBack = loopType_ == LoopType::Yoyo && (loops_ % 2 == 0);
      // A yoyo of 2 loops ends back at its start, one of 3 at its target.
      Apply(endBack ? 0.f : 1.f);
      complete_ = true;
      // The callback is moved out and all state settled before the call, so it may kill or restart
      // this very tween without destroying the function that is running.
      auto fn = std::move(onComplete_);
      onComplete_ = nullptr;
      if (autoKill_) alive_ = false;
      if (fn) fn();
      return false;
    }
    if (duration_ <= 0) {
      bool back = loopType_ == LoopType::Yoyo && (loopsDone_ % 2 == 1);
      Apply(back ? 0.f : 1.f);
      elapsed_ = 0;
      return true;
    }
    // What is left of the last loop (in double: a very short loop must not
    // leave the time where it was and spin here for ever).
    // A loop far shorter than a frame starts its next leg afresh.
    elapsed_ = n >= 1000000 ? 0.f : static_cast<float>(double(elapsed_) - double(n) * double(duration_));
    // Time accepted just short of the duration leaves a small negative remainder; the next loop
    // then starts at zero.
    if (!(elapsed_ >= 0) || elapsed_ >= duration_) elapsed_ = 0;
  }
}

// ------------------------------------------------------------ Tweens
namespace {
// Slots are named by index, and each index is in either free or live, apart from the moment Create
// moves it across.
struct Pool {
  // A deque does not move its elements when it grows at the end, so a Tween& stays valid while a
  // completion creates more tweens.
  std::deque<Tween> slots;
  std::vector<size_t> free;
  std::vector<size_t> live;  // indices of slots in play, in creation order
  // Slots made at once before the first tween: more than a busy scene runs
  // together, so that a scene never makes one while it plays.
  static constexpr size_t kFirstSlots = 256;
  Pool() { Prepare(); }
  void Prepare() {
    if (!slots.empty()) return;
    slots.resize(kFirstSlots);
    free.reserve(kFirstSlots);
    live.reserve(kFirstSlots);
    for (size_t i = kFirstSlots; i-- > 0;) free.push_back(i);  // the lowest first
  }
};
Pool& P() {
  static Pool p;
  return p;
}
Tween g_dummy;
}  // namespace

Tween& Tweens::Create(GameObject* obj, Image* img, TweenProp prop, Vec3 to, float duration) {
  if (!obj) {
    g_dummy = Tween();
    return g_dummy;  // a tween of nothing does nothing
  }
  Pool& p = P();
  size_t idx;
  if (!p.free.empty()) {
    idx = p.free.back();
    p.free.pop_back();
  } else {
    idx = p.slots.size();
    p.slots.emplace_back();
  }
  Tween& t = p.slots[idx];
  // Read before the reset below wipes it. The higher number tells this use of the slot from the
  // one before.
  uint32_t gen = t.generation_ + 1;
  t = Tween();
  t.generation_ = gen;
  t.obj_ = obj;
  t.image_ = img;
  t.prop_ = prop;
  t.to_ = to;
  t.duration_ = duration;
  t.alive_ = true;
  p.live.push_back(idx);
  return t;
}

// Moves the paths of obj's local moves by d, but not obj itself, which must not be null.
void Tweens::Shift(GameObject* obj, Vec2 d) {
  Vec3 by{d.x, d.y, 0};
  for (size_t idx : P().live) {
    Tween& t = P().slots[idx];
    if (!t.alive_ || t.obj_ != obj || t.prop_ != TweenProp::LocalPosition) continue;
    // A start not yet known is read from the object later, so it needs no shift. With d = 5, a
    // path from 10 to 50 becomes 15 to 55; a relative target of 40 stays 40 and also ends at 55.
    if (t.started_ || t.haveFrom_) t.from_ = t.from_ + by;
    if (!t.relative_) t.to_ = t.to_ + by;
  }
  if (auto* presets = obj->Get<TweenPresets>())
    for (TweenPresets::Preset& p : presets->presets) {
      if (p.prop != TweenProp::LocalPosition) continue;
      if (p.haveStart) p.start = p.start + by;
      if (!p.relative) p.to = p.to + by;
    }
}

void Tweens::Kill(GameObject* obj, bool includeImages) {
  for (size_t idx : P().live) {
    Tween& t = P().slots[idx];
    // Tweens with autoKill_ off are spared here, as are fades and fills unless includeImages is
    // set.
    if (t.alive_ && t.obj_ == obj && t.autoKill_ && (includeImages || !t.image_)) t.Kill();
  }
}

void Tweens::Kill(Image* img) {
  for (size_t idx : P().live) {
    Tween& t = P().slots[idx];
    if (t.alive_ && t.image_ == img && t.autoKill_) t.Kill();
  }
}

// Unlike Kill, this also ends tweens with autoKill_ off, so no later step touches obj through
// them.
void Tweens::Forget(GameObject* obj) {
  for (size_t idx : P().live) {
    Tween& t = P().slots[idx];
    if (t.alive_ && t.obj_ == obj) t.Kill();
  }
}

void Tweens::Forget(Image* img) {
  for (size_t idx : P().live) {
    Tween& t = P().slots[idx];
    if (t.alive_ && t.image_ == img) t.Kill();
  }
}

// Slots are freed only after all the steps. Freed earlier, one could be taken by a tween made in a
// completion while its index still stood in live, and be listed twice.
void Tweens::Update(float gameDt, float realDt) {
  Pool& p = P();
  // Tweens created by a completion join in on the next update.
  size_t n = p.live.size();
  for (size_t i = 0; i < n; ++i) {
    Tween& t = p.slots[p.live[i]];
    if (t.alive_) t.Step(t.realtime_ ? realDt : gameDt);
  }
  // Free the finished slots, keeping creation order.
  size_t w = 0;
  for (size_t i = 0; i < p.live.size(); ++i) {
    size_t idx = p.live[i];
    // Survivors close up in place, as w never passes i: live slots 4, 7, 2 with 7 dead become 4,
    // 2, and 7 goes to free.
    if (p.slots[idx].alive_) p.live[w++] = idx;
    else p.free.push_back(idx);
  }
  p.live.resize(w);
}

// Completions are dropped uncalled, and every Tween& handed out before is invalid afterwards.
void Tweens::Clear() {
  Pool& p = P();
  p.slots.clear();
  p.free.clear();
  p.live.clear();
  p.Prepare();
}

int Tweens::ActiveCount() {
  int n = 0;
  for (size_t idx : P().live)
    if (P().slots[idx].active()) ++n;
  return n;
}

Tween& MoveLocal(GameObject* o, Vec3 to, float d) { return Tweens::Create(o, nullptr, TweenProp::LocalPosition, to, d); }
Tween& MoveAnchored(GameObject* o, Vec2 to, float d) {
  return Tweens::Create(o, nullptr, TweenProp::AnchoredPosition, {to.x, to.y, 0}, d);
}
Tween& MoveWorld(GameObject* o, Vec3 to, float d) { return Tweens::Create(o, nullptr, TweenProp::WorldPosition, to, d); }
Tween& RotateTo(GameObject* o, Vec3 to, float d) { return Tweens::Create(o, nullptr, TweenProp::Rotation, to, d); }
Tween& ScaleTo(GameObject* o, Vec3 to, float d) { return Tweens::Create(o, nullptr, TweenProp::Scale, to, d); }
Tween& FadeTo(Image* img, float a, float d) {
  return Tweens::Create(img ? img->gameObject() : nullptr, img, TweenProp::Alpha, {a, 0, 0}, d);
}
// The amount is limited on writing, not here: a linear fill from 0 to 1.5 is full two thirds of
// the way through.
Tween& FillTo(Image* img, float a, float d) {
  return Tweens::Create(img ? img->gameObject() : nullptr, img, TweenProp::Fill, {a, 0, 0}, d);
}

}  // namespace rr
