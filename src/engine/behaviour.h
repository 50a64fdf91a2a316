// Behaviours: the game's own components. A behaviour type declares its scene
// fields and its named operations once, in Describe(); the scene loader binds
// the scene file against that description and reports what does not fit.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace rr {

class BoxTrigger;
struct PointerEvent;

// A sprite by its art name ("ui/play"); empty = none.
struct Sprite {
  std::string id;
  bool valid() const { return !id.empty(); }
  bool operator==(const Sprite&) const = default;
};

// A sound by its clip name ("buttonClick"); empty = none.
struct AudioClip {
  std::string id;
  bool valid() const { return !id.empty(); }
  bool operator==(const AudioClip&) const = default;
};

// The argument a button or animation event passes to an operation.
struct OpArg {
  bool has = false;
  int i = 0;
  float f = 0;
  std::string s;
};

class Fields {
 public:
  virtual ~Fields() = default;
  // Scene references.
  virtual void ref(const char* name, GameObject*& v) = 0;
  virtual void ref(const char* name, std::vector<GameObject*>& v) = 0;
  template <class C>
    requires std::is_base_of_v<Component, C>
  void ref(const char* name, C*& v) {
    component(name, typeid(C).name(), [&v](GameObject* o) { v = o ? o->Get<C>() : nullptr; return !o || v; });
  }
  template <class C>
    requires std::is_base_of_v<Component, C>
  void ref(const char* name, std::vector<C*>& v) {
    v.clear();
    components(name, typeid(C).name(), [&v](GameObject* o) {
      C* c = o ? o->Get<C>() : nullptr;
      v.push_back(c);
      return !o || c;
    });
  }
  virtual void ref(const char* name, Sprite& v) = 0;
  virtual void ref(const char* name, AudioClip& v) = 0;
  virtual void ref(const char* name, std::vector<AudioClip>& v) = 0;
  // Plain settings.
  virtual void value(const char* name, int& v) = 0;
  virtual void value(const char* name, float& v) = 0;
  virtual void value(const char* name, bool& v) = 0;
  virtual void value(const char* name, std::string& v) = 0;
  virtual void value(const char* name, Vec2& v) = 0;
  virtual void value(const char* name, Vec3& v) = 0;
  virtual void value(const char* name, Color& v) = 0;
  virtual void value(const char* name, std::vector<Vec3>& v) = 0;
  virtual void value(const char* name, std::vector<Color>& v) = 0;
  // An enumeration written in the scene by value name (or number).
  template <class E>
    requires std::is_enum_v<E>
  void choice(const char* name, E& v, std::vector<const char*> names) {
    int i = static_cast<int>(v);
    enumeration(name, i, names);
    v = static_cast<E>(i);
  }
  // Named operations, for buttons and animation events.
  virtual void op(const char* name, std::function<void()> fn) = 0;
  virtual void op(const char* name, std::function<void(int)> fn) = 0;

 protected:
  virtual void component(const char* name, const char* type, std::function<bool(GameObject*)> bind) = 0;
  virtual void components(const char* name, const char* type, std::function<bool(GameObject*)> bind) = 0;
  virtual void enumeration(const char* name, int& v, const std::vector<const char*>& names) = 0;
};

class Behaviour : public Component {
 public:
  const char* typeName() const override { return typeName_.c_str(); }
  Behaviour* asBehaviour() override { return this; }
  virtual void Describe(Fields&) {}
  virtual void Start() {}
  virtual void Update() {}
  // After the frame's routines, tweens and animations: for what follows
  // objects that they moved.
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter2D(BoxTrigger*) {}
  virtual void OnTriggerStay2D(BoxTrigger*) {}
  virtual void OnTriggerExit2D(BoxTrigger*) {}

  // Start a timed routine owned by this behaviour.
  void StartRoutine(Routine r);
  void StopAllRoutines();

  // Run a named operation (a button or an animation event). Unknown: false.
  bool Invoke(const std::string& op, const OpArg& arg = {});
  bool HasOp(const std::string& op) const { return ops_.count(op) > 0; }
  void DefineOp(const std::string& op, std::function<void(const OpArg&)> fn) { ops_[op] = std::move(fn); }
  // A call of one of its operations, as a button or an animation event of
  // the scene makes it: kept here for the behaviour's life, so that what
  // makes the call holds a pointer (and copying it takes no memory).
  struct Call {
    std::string op;
    OpArg arg;
  };
  const Call* KeepCall(std::string op, OpArg arg) {
    calls_.push_back(std::make_unique<Call>(Call{std::move(op), std::move(arg)}));
    return calls_.back().get();
  }

 private:
  friend class World;
  friend class SceneLoader;
  friend class Registry;
  std::string typeName_;
  bool started_ = false;
  std::map<std::string, std::function<void(const OpArg&)>> ops_;
  std::vector<std::unique_ptr<Call>> calls_;
};

// Pointer handlers, implemented by behaviours that react to the finger.
struct PointerEvent {
  Vec2 position;       // screen pixels
  Vec2 delta;          // screen pixels since the last event
  Vec2 pressPosition;  // screen pixels at pointer down
  GameObject* pressed = nullptr;
  int64_t finger = 0;          // which finger (each is a pointer of its own)
  GameObject* hit = nullptr;   // what the press hit (the handler may sit above it)
};
struct IPointerDownHandler { virtual void OnPointerDown(const PointerEvent&) = 0; };
struct IPointerUpHandler { virtual void OnPointerUp(const PointerEvent&) = 0; };
struct IPointerClickHandler { virtual void OnPointerClick(const PointerEvent&) = 0; };
struct IBeginDragHandler { virtual void OnBeginDrag(const PointerEvent&) = 0; };
struct IDragHandler { virtual void OnDrag(const PointerEvent&) = 0; };
struct IEndDragHandler { virtual void OnEndDrag(const PointerEvent&) = 0; };
// Key presses (engine/input.h), heard by every active behaviour that has this.
enum class Key;
struct IKeyHandler { virtual void OnKey(Key) = 0; };

// The table of behaviour types that scene files may name.
class Registry {
 public:
  using Factory = std::function<std::unique_ptr<Behaviour>()>;
  template <class T>
  static void Add(const std::string& name) {
    AddFactory(name, [name] {
      auto b = std::make_unique<T>();
      b->typeName_ = name;
      return std::unique_ptr<Behaviour>(std::move(b));
    });
  }
  static void AddFactory(const std::string& name, Factory f);
  static std::unique_ptr<Behaviour> Create(const std::string& name);
  static bool Has(const std::string& name);
  static std::vector<std::string> Names();
};

}  // namespace rr
