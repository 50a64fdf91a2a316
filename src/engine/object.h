// Scene objects, their transforms and their components.
//
// Every object carries a UI rectangle (anchors, pivot, size) on top of the
// usual local position, Euler rotation and scale. Positions are canvas units
// of the 1920 x 1080 reference canvas; the world origin is the centre of the
// screen with y pointing up.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <functional>
#include <typeinfo>

#include "engine/math.h"
#include "engine/routine.h"

namespace rr {

class GameObject;
class Scene;
class Behaviour;
class Canvas;

class Component {
 public:
  virtual ~Component() = default;
  // Components added in play (a canvas brought to the front, a trigger area)
  // take their memory from blocks handed back by those removed.
  static void* operator new(std::size_t bytes) { return RoutineFrames::Take(bytes); }
  static void operator delete(void* block, std::size_t bytes) noexcept { RoutineFrames::Give(block, bytes); }
  GameObject* gameObject() const { return go_; }
  bool enabled() const { return enabled_; }
  // Switching a component on or off runs its enable/disable step when its
  // object is active in the hierarchy.
  void setEnabled(bool on);
  // Enabled, on an object that is active in the hierarchy, and not removed.
  bool isActiveAndEnabled() const;
  bool pendingDestroy() const { return pendingDestroy_; }
  virtual const char* typeName() const = 0;
  // The component as a behaviour, or null: cheaper than a cast where it is
  // asked at every physics step.
  virtual Behaviour* asBehaviour() { return nullptr; }
  // Whether this is a canvas (asked for every rectangle's size).
  virtual bool isCanvas() const { return false; }

  // Lifecycle hooks, shared by built-in components and behaviours.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 protected:
  friend class GameObject;
  friend class World;
  GameObject* go_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool pendingDestroy_ = false;
  bool enableDelivered_ = false;  // OnEnable ran and OnDisable has not yet

 private:
  friend class DrawList;
  mutable signed char drawKind_ = -1;  // what it is to the draw list, found once
};

struct RectData {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{0, 0};
};

class GameObject {
 public:
  explicit GameObject(std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  Scene* scene() const { return scene_; }
  uint64_t id() const { return id_; }

  // Show / hide.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);
  bool pendingDestroy() const { return pendingDestroy_; }
  bool live() const { return live_; }

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return childPtrs_; }
  GameObject* child(size_t i) const { return i < childPtrs_.size() ? childPtrs_[i] : nullptr; }
  // Re-parent, keeping the world position when worldPositionStays.
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  GameObject* AddChild(std::unique_ptr<GameObject> child);
  // "A/B/C" below this object.
  GameObject* Find(std::string_view path) const { return FindPath(path); }
  GameObject* FindPath(std::string_view path) const;
  std::string path() const;
  size_t siblingIndex() const;

  // Transform.
  Vec3 localPosition() const { return localPos_; }
  void setLocalPosition(Vec3 p) { localPos_ = p; }
  Vec3 localEuler() const { return localEuler_; }
  void setLocalEuler(Vec3 e) { localEuler_ = e; }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 worldPosition() const;
  void setWorldPosition(Vec3 p);
  // World Euler angles, each wrapped to [0, 360).
  Vec3 worldEuler() const;
  void setWorldEuler(Vec3 e);
  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 p);
  RectData& rect() { return rect_; }
  const RectData& rect() const { return rect_; }
  Vec2 rectSize() const;  // size of the object's rectangle in its own units
  bool hasCanvas() const;  // a canvas among its components
  // Local matrix (from this object's space to its parent's) and world matrix.
  Affine localMatrix() const;
  Affine worldMatrix() const;
  // Scale factor from this object's space to canvas units (length of x axis).
  float worldScaleX() const;

  // Components.
  template <class T, class... Args>
  T* Add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AddComponent(std::move(c));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> c);
  // Components and children added to any object since start (a frame in
  // which this moves built something).
  static uint64_t additions() { return additions_; }
  // First component of type T (not removed).
  template <class T>
  T* Get() const {
    for (auto& c : components_)
      if (!c->pendingDestroy_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->Get<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Sorting canvas that draws this object (nearest Canvas up the chain).
  Canvas* canvas() const;

 private:
  friend class World;
  friend class Component;
  void DeliverActivation(bool nowActive);
  void RunEnable(Component* c);
  void RunDisable(Component* c);

  static inline uint64_t additions_ = 0;
  std::string name_, tag_ = "Untagged";
  uint64_t id_;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<GameObject*> childPtrs_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool pendingDestroy_ = false;
  bool dontDestroyOnLoad_ = false;
  bool live_ = false;  // woken into the world: lifecycle calls are delivered
  Vec3 localPos_{0, 0, 0};
  Vec3 localEuler_{0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  RectData rect_;
};

// A scene: a name, its build index (or -1) and its root objects.
class Scene {
 public:
  std::string name;
  int buildIndex = -1;
  std::vector<std::unique_ptr<GameObject>> roots;
  GameObject* Find(std::string_view path) const;
};

}  // namespace rr
