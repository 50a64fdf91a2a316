// Small behaviours the engine tests put into their scenes: they record what
// the engine tells them, in order, so a test can read the story back.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/world.h"

namespace enginetest {

inline std::vector<std::string>& Events() {
  static std::vector<std::string> e;
  return e;
}
inline void Note(const std::string& s) { Events().push_back(s); }
inline int Count(const std::string& s) {
  int n = 0;
  for (auto& e : Events()) n += e == s;
  return n;
}

// Declares a field of every kind the scene files can bind.
class FieldProbe : public rr::Behaviour {
 public:
  enum class Mode { First, Second };
  rr::GameObject* Target = nullptr;
  std::vector<rr::GameObject*> List;
  rr::Image* Picture = nullptr;
  std::vector<rr::Image*> Pictures;
  rr::Sprite Icon;
  rr::AudioClip Click;
  std::vector<rr::AudioClip> Clips;
  int Count = 0;
  float Speed = 0;
  bool Flag = false;
  std::string Label;
  rr::Vec2 Where;
  Mode Choice = Mode::First;
  int updates = 0;

  void Describe(rr::Fields& f) override {
    f.ref("Target", Target);
    f.ref("List", List);
    f.ref("Picture", Picture);
    f.ref("Pictures", Pictures);
    f.ref("Icon", Icon);
    f.ref("Click", Click);
    f.ref("Clips", Clips);
    f.value("Count", Count);
    f.value("Speed", Speed);
    f.value("Flag", Flag);
    f.value("Label", Label);
    f.value("Where", Where);
    f.choice("Choice", Choice, {"First", "Second"});
    f.op("Poke", [this] { Note(gameObject()->name() + ".Poke"); });
    f.op("PokeN", [this](int n) { Note(gameObject()->name() + ".Poke" + std::to_string(n)); });
  }
  void Awake() override { Note(gameObject()->name() + ".Awake"); }
  void Start() override { Note(gameObject()->name() + ".Start"); }
  void Update() override {
    ++updates;
    // A reference left empty stops the step, as game behaviours do.
    if (!Target || !Picture) return;
    Picture->color.a = Target->activeSelf() ? 1.f : 0.5f;
  }
  void OnDestroy() override { Note(gameObject()->name() + ".OnDestroy"); }
};

// Runs a test's code at the chosen moment of the frame.
class HookProbe : public rr::Behaviour {
 public:
  std::function<void(HookProbe&)> onUpdate, onFixed, onStart;
  void Start() override {
    if (onStart) onStart(*this);
  }
  void Update() override {
    if (onUpdate) onUpdate(*this);
  }
  void FixedUpdate() override {
    if (onFixed) onFixed(*this);
  }
  void OnDestroy() override { Note(gameObject()->name() + ".OnDestroy"); }
};

// Writes down every pointer event it receives.
class PointerProbe : public rr::Behaviour,
                     public rr::IPointerDownHandler,
                     public rr::IPointerUpHandler,
                     public rr::IPointerClickHandler,
                     public rr::IBeginDragHandler,
                     public rr::IDragHandler,
                     public rr::IEndDragHandler {
 public:
  void OnPointerDown(const rr::PointerEvent&) override { Note("down " + gameObject()->name()); }
  void OnPointerUp(const rr::PointerEvent&) override { Note("up " + gameObject()->name()); }
  void OnPointerClick(const rr::PointerEvent&) override { Note("click " + gameObject()->name()); }
  void OnBeginDrag(const rr::PointerEvent&) override { Note("begin " + gameObject()->name()); }
  void OnDrag(const rr::PointerEvent&) override { Note("drag " + gameObject()->name()); }
  void OnEndDrag(const rr::PointerEvent&) override { Note("end " + gameObject()->name()); }
};

// Writes down contact entries, stays and exits; can act on an entry.
class ContactProbe : public rr::Behaviour {
 public:
  std::function<void(ContactProbe&, rr::BoxTrigger*)> onEnter, onStay, onExit;
  void OnTriggerEnter2D(rr::BoxTrigger* o) override {
    Note("enter " + gameObject()->name() + " " + o->gameObject()->name());
    if (onEnter) onEnter(*this, o);
  }
  void OnTriggerStay2D(rr::BoxTrigger* o) override {
    Note("stay " + gameObject()->name() + " " + o->gameObject()->name());
    if (onStay) onStay(*this, o);
  }
  void OnTriggerExit2D(rr::BoxTrigger* o) override {
    Note("exit " + gameObject()->name() + " " + o->gameObject()->name());
    if (onExit) onExit(*this, o);
  }
};

inline void RegisterProbes() {
  rr::Registry::Add<FieldProbe>("EngineFieldProbe");
  rr::Registry::Add<HookProbe>("EngineHookProbe");
  rr::Registry::Add<PointerProbe>("EnginePointerProbe");
  rr::Registry::Add<ContactProbe>("EngineContactProbe");
  Events().clear();
}

}  // namespace enginetest
