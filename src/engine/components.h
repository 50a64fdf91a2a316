// Built-in components: UI (images, texts, canvases, buttons, scroll views),
// audio sources, particle effects, animation, preset tweens and physics.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/object.h"
#include "engine/tween.h"

class b2Body;
class b2Fixture;
class b2Joint;

namespace rr {

// ---------------------------------------------------------------- UI
class Image : public Component {
 public:
  enum class Fill { None, Horizontal, Vertical, Radial360 };
  const char* typeName() const override { return "Image"; }
  // Room for any art name from the start: a step that shows another
  // picture in play takes no new memory.
  Image() { sprite.id.reserve(kSpriteNameRoom); }
  static constexpr size_t kSpriteNameRoom = 47;
  Sprite sprite;
  Color color;
  bool raycastTarget = true;
  Fill fill = Fill::None;
  int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom..3 left
  float fillAmount = 1.f;
  bool preserveAspect = false;
};

class Text : public Component {
 public:
  enum class Align { Left, Center, Right };
  const char* typeName() const override { return "Text"; }
  std::string text;
  // The catalogue key the text came from (engine/lang.h); set again in the
  // new language when the language changes. Empty: the text is the scene's own.
  std::string key;
  float fontSize = 56;
  Color color{0.169f, 0.176f, 0.259f, 1};
  Align align = Align::Center;
  bool bold = true;
  bool raycastTarget = false;
};

// A canvas with its own sorting. The root canvas of a scene covers the
// screen; a nested canvas with overrideSorting draws in its own slot.
class Canvas : public Component {
 public:
  const char* typeName() const override { return "Canvas"; }
  bool isCanvas() const override { return true; }
  bool overrideSorting = false;
  int sortingOrder = 0;
  std::string sortingLayer = "Default";
  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // A screen point as a point in this canvas object's local space.
  Vec2 ScreenToLocal(Vec2 screen) const;
};

class CanvasGroup : public Component {
 public:
  const char* typeName() const override { return "CanvasGroup"; }
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Lets the pointer reach a canvas's objects. Root canvases carry one.
class PointerRaycaster : public Component {
 public:
  const char* typeName() const override { return "PointerRaycaster"; }
};

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  const char* typeName() const override { return "Button"; }
  bool interactable = true;
  std::vector<std::function<void()>> onClick;
  bool pressed() const { return pressed_; }
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override;

 private:
  bool pressed_ = false;
};

// A list that scrolls its content by drag, inside the object's rectangle.
class ScrollView : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  const char* typeName() const override { return "ScrollView"; }
  GameObject* content = nullptr;
  bool horizontal = true;
  bool vertical = false;
  void OnBeginDrag(const PointerEvent&) override {}
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent&) override {}
};

// ---------------------------------------------------------------- audio
class AudioSource : public Component {
 public:
  // Room for any clip's name: switching a source's clip in play (the loops)
  // then copies it without new memory.
  AudioSource() { clip.id.reserve(40); }
  const char* typeName() const override { return "AudioSource"; }
  AudioClip clip;
  bool loop = false;
  bool playOnAwake = false;
  float volume() const { return volume_; }
  void setVolume(float v);
  bool mute() const { return mute_; }
  void setMute(bool m);
  void Play();
  void Stop();
  void PlayOneShot(const AudioClip& c);
  bool isPlaying() const { return playing_; }
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  int voice = -1;  // backend handle of the looping/playing voice

 private:
  friend class SceneLoader;
  float volume_ = 1.f;
  bool mute_ = false;
  bool playing_ = false;
};

// ---------------------------------------------------------------- particles
class ParticleSystem : public Component {
 public:
  ParticleSystem() { all.push_back(this); }
  ~ParticleSystem() override { std::erase(all, this); }
  static inline std::vector<ParticleSystem*> all;
  const char* typeName() const override { return "ParticleSystem"; }
  struct Particle {
    Vec2 pos, vel;
    float age = 0, life = 1, size = 40, spin = 0, angle = 0;
    Color color;
    int spriteIndex = 0;
  };
  // Settings (scene data).
  std::vector<Sprite> sprites;
  std::vector<Color> colors;
  int burst = 20;             // particles on play
  float rate = 0;             // particles per second while playing (loop)
  float duration = 1.f;       // emission time of a loop
  bool loop = false;
  bool playOnAwake = false;
  float lifetime = 1.2f;
  float speed = 500;          // initial speed, canvas units per second
  float spread = 360;         // cone in degrees
  float direction = 90;       // cone centre, degrees (90 = up)
  float gravity = -900;       // canvas units per second squared (negative = down)
  float size = 48;            // start size
  float endSize = 0.3f;       // size multiplier at end of life
  float spinSpeed = 180;      // degrees per second, random sign
  Vec2 area{0, 0};            // emission box size
  int maxParticles = 200;
  // No effect of ours needs more than this many at once.
  static constexpr int kMostParticles = 5000;

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  void Simulate(float dt);
  // Room for its most particles, made as the scene loads: the first burst
  // in play then takes no new memory.
  void ReserveParticles() {
    if (particles_.capacity() < size_t(maxParticles)) particles_.reserve(size_t(maxParticles));
  }
  const std::vector<Particle>& particles() const { return particles_; }
  void Awake() override { if (playOnAwake) Play(); }

 private:
  void Emit(int n);
  bool playing_ = false;
  float emitTime_ = 0, emitAcc_ = 0;
  std::vector<Particle> particles_;
  uint32_t seed_ = 12345;
};

// ---------------------------------------------------------------- animation
struct AnimKey {
  float t = 0;
  float v[4] = {0, 0, 0, 0};
  std::string s;  // sprite id for sprite tracks
};
struct AnimTrack {
  enum class Prop { Position, Rotation, Scale, Alpha, Sprite, Active };
  std::string path;  // child path below the animator's object, "" = itself
  Prop prop = Prop::Position;
  std::vector<AnimKey> keys;
  GameObject* target = nullptr;  // resolved at load
};
struct AnimEvent {
  float t = 0;
  std::string call;  // "Type.Op"
  OpArg arg;
  std::function<void()> fn;  // resolved at load
};
struct AnimClip {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;
};

// Plays clips from scene data; its events call named operations.
class Animator : public Component {
 public:
  Animator() { all.push_back(this); }
  ~Animator() override { std::erase(all, this); }
  static inline std::vector<Animator*> all;
  const char* typeName() const override { return "Animator"; }
  std::vector<AnimClip> clips;
  std::string defaultClip;
  float speed = 1.f;
  void Play(const std::string& clip);
  const std::string& current() const { return currentName_; }
  float time() const { return time_; }
  void Tick(float dt);
  void OnEnable() override;
  // Apply the current clip at the current time.
  void Sample();

 private:
  int current_ = -1;
  std::string currentName_;
  float time_ = 0;
  bool finished_ = false;
};

// The on/off animation used for highlight loops: while enabled, its clip
// plays over and over; switched off, the object returns to its rest pose.
class OnOffAnimation : public Component {
 public:
  OnOffAnimation() { all.push_back(this); }
  ~OnOffAnimation() override { std::erase(all, this); }
  static inline std::vector<OnOffAnimation*> all;
  const char* typeName() const override { return "Animation"; }
  AnimClip clip;
  void Tick(float dt);
  void OnEnable() override;
  void OnDisable() override;

 private:
  float time_ = 0;
  bool haveRest_ = false;
  Vec3 restScale_, restPos_, restEuler_;
};

// Preset tweens configured in the scene on an object, by id.
class TweenPresets : public Component {
 public:
  const char* typeName() const override { return "TweenPresets"; }
  struct Preset {
    std::string id;
    TweenProp prop = TweenProp::LocalPosition;
    Vec3 to;
    bool relative = false;
    float duration = 1, delay = 0;
    EaseType ease = EaseType::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool autoPlay = false;
    Tween* live = nullptr;
    Vec3 start;
    bool haveStart = false;
  };
  std::vector<Preset> presets;
  void OnEnable() override;
  void OnDestroy() override;
  // Play from the start; false when no preset has that id.
  bool Restart(const std::string& id);
  void PauseAll();
  void KillAll();
};

// ---------------------------------------------------------------- physics
class BoxTrigger : public Component {
 public:
  ~BoxTrigger() override;
  const char* typeName() const override { return "BoxTrigger"; }
  Vec2 size{100, 100};
  Vec2 offset{0, 0};
  // The point of this area closest to p (p itself when inside), world units.
  Vec2 ClosestPoint(Vec2 p) const;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  b2Body* body = nullptr;
  b2Fixture* fixture = nullptr;
  Vec2 builtSize{-1, -1};
  bool contactsDirty = false;
};

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;
  enum class Kind { Dynamic, Kinematic, Static };
  const char* typeName() const override { return "Rigidbody"; }
  Kind kind = Kind::Dynamic;
  float gravityScale = 1.f;
  float mass = 1.f;
  float angularDamping = 0.5f;
  float linearDamping = 0.2f;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  b2Body* body = nullptr;
};

class HingeJoint : public Component {
 public:
  ~HingeJoint() override;
  const char* typeName() const override { return "HingeJoint"; }
  GameObject* connectedBody = nullptr;  // object carrying the connected Rigidbody
  Vec2 anchor{0, 0};                    // in this object's local space
  bool useLimits = false;
  float lowerAngle = 0, upperAngle = 0;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  b2Joint* joint = nullptr;
};

}  // namespace rr
