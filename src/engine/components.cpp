/*
 * Gives the built-in components their behaviour: clicks and drags, sound requests, particles,
 * keyed clips and preset tweens. Audio sources share one replaceable backend, with a recorder in
 * its place when none is set. ParticleSystem, Animator and OnOffAnimation advance by the time step
 * passed to Simulate or Tick, and both animation types write to their targets through SampleTrack.
 * TweenPresets leaves the motion to Tweens and keeps pointers to its live tweens to pause, restart
 * or kill them.
 */
#include "engine/components.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio.h"
#include "engine/screen.h"
#include "engine/world.h"

namespace rr {

// ------------------------------------------------------------ Canvas
float Canvas::scaleFactor() const { return Screen::scale; }

Vec2 Canvas::ScreenToLocal(Vec2 screen) const {
  Vec2 w = Screen::ToWorld(screen);
  return gameObject()->worldMatrix().inverse().apply(w);
}

// ------------------------------------------------------------ Button
void Button::OnPointerDown(const PointerEvent&) { pressed_ = interactable; }
void Button::OnPointerUp(const PointerEvent&) { pressed_ = false; }
void Button::OnPointerClick(const PointerEvent&) {
  if (!interactable || !isActiveAndEnabled()) return;
  // The handlers run from a copy (a handler may change the list, or load a
  // scene), held on the stack for a button's usual few.
  constexpr size_t kFew = 8;
  if (onClick.size() > kFew) {
    auto handlers = onClick;
    for (auto& fn : handlers) fn();
    return;
  }
  std::function<void()> handlers[kFew];
  // The count is taken before any handler runs, so a handler added during this click waits for the
  // next one.
  size_t n = onClick.size();
  for (size_t i = 0; i < n; ++i) handlers[i] = onClick[i];
  for (size_t i = 0; i < n; ++i) handlers[i]();
}

// ------------------------------------------------------------ ScrollView
void ScrollView::OnDrag(const PointerEvent& e) {
  if (!content || !isActiveAndEnabled()) return;
  // Pointer movement is in screen pixels; at a scale of 1.5, a drag of 30 pixels moves the content
  // 20 canvas units.
  Vec2 d = e.delta / Screen::scale;
  Vec2 p = content->anchoredPosition();
  if (horizontal) p.x += d.x;
  if (vertical) p.y -= d.y;  // screen y points down
  // Keep the content covering the view where it can.
  Vec2 view = gameObject()->rectSize();
  Vec2 size = content->rectSize();
  if (horizontal && size.x > view.x) {
    float slack = size.x - view.x;
    // The limits depend on the pivot: content 1000 wide in a view of 600 has 400 of slack, so x
    // may run from -200 to 200 with pivot 0.5, or from -400 to 0 with pivot 0.
    float lo = -slack * (1 - content->rect().pivot.x), hi = slack * content->rect().pivot.x;
    p.x = std::clamp(p.x, lo - view.x * 0.5f + view.x * 0.5f, hi);
  }
  content->setAnchoredPosition(p);
}

// ------------------------------------------------------------ AudioSource
namespace {
// Makes no sound: requests become notes through Audio::Note. Only looping voices are remembered,
// so a one-shot never counts as playing and stopping it leaves no note.
class RecorderBackend : public AudioBackend {
 public:
  RecorderBackend() { looping_.reserve(32); }
  int Play(const std::string& clip, bool loop, float volume) override {
    Audio::Note(loop ? "loop" : "play", clip, volume);
    int id = next_++;
    if (loop) looping_.push_back(id);
    return id;
  }
  void Stop(int voice) override {
    if (std::erase(looping_, voice)) Audio::Note("stop", "", 0);
  }
  void SetVolume(int, float v) override { Audio::Note("volume", "", v); }
  bool Playing(int voice) override { return std::find(looping_.begin(), looping_.end(), voice) != looping_.end(); }

 private:
  int next_ = 1;
  std::vector<int> looping_;  // the voices that loop, as they started
};
RecorderBackend g_recorder;
AudioBackend* g_backend = nullptr;
}  // namespace

// Chosen anew on each call, so SetBackend takes effect at once and a null pointer brings the
// recorder back.
AudioBackend& Audio::Backend() { return g_backend ? *g_backend : g_recorder; }
void Audio::SetBackend(AudioBackend* b) { g_backend = b; }

// The volume is stored even while muted, so unmuting brings back the latest value.
void AudioSource::setVolume(float v) {
  volume_ = v;
  if (voice >= 0) Audio::Backend().SetVolume(voice, mute_ ? 0.f : volume_);
}

void AudioSource::setMute(bool m) {
  mute_ = m;
  if (voice >= 0) Audio::Backend().SetVolume(voice, mute_ ? 0.f : volume_);
}

void AudioSource::Play() {
  if (!clip.valid()) return;
  // The source keeps a single handle, so the old voice must stop before its handle is overwritten
  // and lost.
  if (voice >= 0) Audio::Backend().Stop(voice);
  voice = Audio::Backend().Play(clip.id, loop, mute_ ? 0.f : volume_);
  playing_ = voice >= 0;
}

void AudioSource::Stop() {
  if (voice >= 0) Audio::Backend().Stop(voice);
  voice = -1;
  playing_ = false;
}

void AudioSource::PlayOneShot(const AudioClip& c) {
  if (!c.valid() || !isActiveAndEnabled()) return;
  // The returned handle is dropped, so a later Stop, volume or mute change on this source does not
  // reach the one-shot.
  Audio::Backend().Play(c.id, false, mute_ ? 0.f : volume_);
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

// ------------------------------------------------------------ ParticleSystem
namespace {
// Advances the caller's seed and scales its top 24 bits to a value from 0 up to, but not
// including, 1. Equal seeds give equal sequences.
float Rand01(uint32_t& s) {
  s = s * 1664525u + 1013904223u;
  return float((s >> 8) & 0xFFFFFF) / float(0x1000000);
}
}  // namespace

// Particles still in flight stay, and they count towards the limit in Emit.
void ParticleSystem::Play() {
  playing_ = true;
  emitTime_ = 0;
  emitAcc_ = 0;
  ReserveParticles();
  Emit(burst);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Emit(int n) {
  Vec3 wp = gameObject()->worldPosition();
  for (int i = 0; i < n && int(particles_.size()) < maxParticles; ++i) {
    Particle p;
    // The spread is centred on the direction: 90 with a spread of 60 gives angles from 60 to 120
    // degrees.
    float ang = (direction + (Rand01(seed_) - 0.5f) * spread) * kDegToRad;
    float sp = speed * (0.5f + Rand01(seed_) * 0.7f);
    p.pos = {wp.x + (Rand01(seed_) - 0.5f) * area.x, wp.y + (Rand01(seed_) - 0.5f) * area.y};
    p.vel = {std::cos(ang) * sp, std::sin(ang) * sp};
    p.life = lifetime * (0.7f + Rand01(seed_) * 0.6f);
    p.size = size * (0.7f + Rand01(seed_) * 0.6f);
    p.spin = spinSpeed * (Rand01(seed_) < 0.5f ? -1.f : 1.f) * (0.5f + Rand01(seed_));
    p.angle = Rand01(seed_) * 360.f;
    p.color = colors.empty() ? Color{} : colors[size_t(Rand01(seed_) * float(colors.size())) % colors.size()];
    p.spriteIndex = sprites.empty() ? 0 : int(Rand01(seed_) * float(sprites.size())) % int(sprites.size());
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (playing_) {
    emitTime_ += dt;
    if (rate > 0 && (loop || emitTime_ < duration)) {
      // Fractions carry over: a rate of 30 with a step of 0.05 owes 1.5 particles, so one is
      // emitted and 0.5 waits. The cap keeps a long step from building up a backlog.
      emitAcc_ = std::min(emitAcc_ + rate * dt, float(maxParticles));
      int n = int(emitAcc_);
      emitAcc_ -= float(n);
      Emit(n);
    }
  }
  // Survivors slide down over expired particles in place, keeping their order, so the resize never
  // needs new memory.
  size_t w = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.life) continue;
    p.vel.y += gravity * dt;
    p.pos = p.pos + p.vel * dt;
    p.angle += p.spin * dt;
    particles_[w++] = p;
  }
  particles_.resize(w);
  // A burst is playing until its duration has passed and its particles are gone.
  if (playing_ && !loop && emitTime_ >= duration && particles_.empty()) playing_ = false;
}

// ------------------------------------------------------------ Animation
namespace {
// Keys must be in ascending time, since the scan stops at the first one after t. Between keys at 0
// and 2 with values 10 and 20, a time of 0.5 gives 12.5; before the first key or after the last,
// that key's value holds.
void SampleTrack(const AnimTrack& tr, float t) {
  if (!tr.target || tr.keys.empty()) return;
  const AnimKey* a = &tr.keys.front();
  const AnimKey* b = a;
  for (size_t i = 0; i < tr.keys.size(); ++i) {
    if (tr.keys[i].t <= t) { a = &tr.keys[i]; b = a; }
    else { b = &tr.keys[i]; break; }
  }
  float u = (b->t > a->t) ? std::clamp((t - a->t) / (b->t - a->t), 0.f, 1.f) : 0.f;
  auto lerp = [&](int k) { return Lerp(a->v[k], b->v[k], u); };
  GameObject* o = tr.target;
  switch (tr.prop) {
    case AnimTrack::Prop::Position: o->setAnchoredPosition({lerp(0), lerp(1)}); break;
    case AnimTrack::Prop::Rotation: o->setLocalEuler({0, 0, lerp(0)}); break;
    case AnimTrack::Prop::Scale: o->setLocalScale({lerp(0), lerp(1), 1}); break;
    case AnimTrack::Prop::Alpha:
      if (auto* img = o->Get<Image>()) img->color.a = lerp(0);
      break;
    case AnimTrack::Prop::Sprite:
      // A sprite cannot be blended, so the earlier key's picture holds until the next key's time.
      if (auto* img = o->Get<Image>()) img->sprite.id = a->s;
      break;
    case AnimTrack::Prop::Active: o->SetActive(a->v[0] > 0.5f); break;
  }
}
}  // namespace

// An unknown name leaves the current clip as it is. Sampling comes before the events, so their
// handlers find the opening pose already applied.
void Animator::Play(const std::string& name) {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) {
      current_ = int(i);
      currentName_ = name;
      time_ = 0;
      finished_ = false;
      Sample();
      // Events at time 0 fire as the clip starts.
      for (auto& e : clips[i].events)
        if (e.t <= 0 && e.fn) e.fn();
      return;
    }
}

void Animator::OnEnable() {
  if (current_ < 0 && !defaultClip.empty()) Play(defaultClip);
}

void Animator::Sample() {
  if (current_ < 0) return;
  for (auto& tr : clips[size_t(current_)].tracks) SampleTrack(tr, time_);
}

void Animator::Tick(float dt) {
  if (current_ < 0 || finished_ || speed == 0) return;
  AnimClip& c = clips[size_t(current_)];
  float before = time_;
  time_ += dt * speed;
  // An event may start another clip, which sets time_ and its own pose; comparing with idx ends
  // this step before it overwrites them.
  int idx = current_;
  // Fire the events passed in this step, in time order.
  auto fire = [&](float from, float to) {
    for (auto& e : c.events)
      if (e.t > from && e.t <= to && e.fn) {
        e.fn();
        if (current_ != idx) return false;  // the event switched clips
      }
    return true;
  };
  if (time_ >= c.length) {
    if (!fire(before, c.length)) return;
    if (c.loop && c.length > 0) {
      // With length 2, a step of 0.3 from 1.9 fires events up to 2, wraps to 0.2, then fires from
      // the start. The lower bound of -1 lets events at time 0 take part.
      time_ = std::fmod(time_, c.length);
      if (!fire(-1.f, time_)) return;
    } else {
      time_ = c.length;
      finished_ = true;
    }
  } else if (!fire(before, time_)) {
    return;
  }
  Sample();
}

void OnOffAnimation::OnEnable() {
  GameObject* o = gameObject();
  // The rest pose is read on the first enable only, so later disables return to that same pose.
  if (!haveRest_) {
    restScale_ = o->localScale();
    restPos_ = o->localPosition();
    restEuler_ = o->localEuler();
    haveRest_ = true;
  }
  time_ = 0;
}

// Only what the clip moves on this object goes back: a person whose clip
// only swaps their face stays where the finger put them.
void OnOffAnimation::OnDisable() {
  if (!haveRest_) return;
  GameObject* o = gameObject();
  auto animates = [&](AnimTrack::Prop prop) {
    return std::any_of(clip.tracks.begin(), clip.tracks.end(),
                       [&](const AnimTrack& t) { return t.prop == prop && t.target == o; });
  };
  if (animates(AnimTrack::Prop::Scale)) o->setLocalScale(restScale_);
  if (animates(AnimTrack::Prop::Position)) o->setLocalPosition(restPos_);
  if (animates(AnimTrack::Prop::Rotation)) o->setLocalEuler(restEuler_);
}

void OnOffAnimation::Tick(float dt) {
  // This also keeps a zero length away from fmod, which would give NaN.
  if (clip.length <= 0) return;
  time_ = std::fmod(time_ + dt, clip.length);
  for (auto& tr : clip.tracks) SampleTrack(tr, time_);
}

// ------------------------------------------------------------ TweenPresets
namespace {
// Single values travel in x. Without an Image, alpha and fill read as 1.
Vec3 ReadProp(GameObject* o, TweenProp p) {
  switch (p) {
    case TweenProp::LocalPosition: return o->localPosition();
    case TweenProp::AnchoredPosition: { Vec2 a = o->anchoredPosition(); return {a.x, a.y, 0}; }
    case TweenProp::WorldPosition: return o->worldPosition();
    case TweenProp::Rotation: return o->localEuler();
    case TweenProp::Scale: return o->localScale();
    case TweenProp::Alpha: { auto* i = o->Get<Image>(); return {i ? i->color.a : 1.f, 0, 0}; }
    case TweenProp::Fill: { auto* i = o->Get<Image>(); return {i ? i->fillAmount : 1.f, 0, 0}; }
  }
  return {};
}
}  // namespace

void TweenPresets::OnEnable() {
  // A preset that still holds a tween is skipped, so enabling the object again does not start it
  // over.
  for (auto& p : presets)
    if (p.autoPlay && !p.live) Restart(p.id);
}

void TweenPresets::OnDestroy() { KillAll(); }

bool TweenPresets::Restart(const std::string& id) {
  bool any = false;
  for (auto& p : presets) {
    if (p.id != id) continue;
    any = true;
    GameObject* o = gameObject();
    // The start is read once, so a restart in mid-motion begins from the original value and not
    // from where the last tween had got to.
    if (!p.haveStart) {
      p.start = ReadProp(o, p.prop);
      p.haveStart = true;
    }
    if (p.live) p.live->Kill();
    Image* img = (p.prop == TweenProp::Alpha || p.prop == TweenProp::Fill) ? o->Get<Image>() : nullptr;
    if ((p.prop == TweenProp::Alpha || p.prop == TweenProp::Fill) && !img) continue;
    Tween& t = Tweens::Create(o, img, p.prop, p.to, p.duration);
    // Auto kill is turned off because p.live goes on pointing at the tween after it has run.
    t.SetEase(p.ease).SetDelay(p.delay).SetLoops(p.loops, p.loopType).SetRelative(p.relative).SetAutoKill(false);
    t.From(p.start);
    p.live = &t;
  }
  return any;
}

void TweenPresets::PauseAll() {
  for (auto& p : presets)
    if (p.live) p.live->Pause();
}

void TweenPresets::KillAll() {
  for (auto& p : presets)
    if (p.live) {
      p.live->Kill();
      // Clearing the pointer keeps later calls off the killed tween and lets OnEnable autoplay the
      // preset again.
      p.live = nullptr;
    }
}

}  // namespace rr
