/*
 * Maintains the object tree, turns changes in it into lifecycle calls on components, and derives
 * world transforms from local ones. Ownership runs down through unique_ptr lists, while childPtrs_
 * mirrors children_ in the same order, so the two must change together. Activation and component
 * changes end in RunEnable or RunDisable, whose flags keep OnEnable and OnDisable paired. World
 * transforms are not cached: a query walks the parent chain, so a local change shows at once in
 * descendants.
 */
#include "engine/object.h"

#include <atomic>
#include <cmath>

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/screen.h"
#include "engine/world.h"

namespace rr {

namespace {
std::atomic<uint64_t> g_nextId{1};
float Wrap360(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0) a += 360.f;
  // Adding 360 to a tiny negative can round to exactly 360; this keeps the result below 360. An
  // input of -450 becomes -90, then 270.
  if (a >= 360.f) a -= 360.f;
  return a;
}
}  // namespace

// ------------------------------------------------------------ Component
void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The flag is stored even when no hook can run yet; RunEnable reads it when the object is next
  // activated.
  if (!go_ || !go_->live_ || !go_->activeInHierarchy() || pendingDestroy_) return;
  if (on) go_->RunEnable(this);
  else go_->RunDisable(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !pendingDestroy_ && go_ && go_->activeInHierarchy() && !go_->pendingDestroy();
}

// ------------------------------------------------------------ GameObject
GameObject::GameObject(std::string name) : name_(std::move(name)), id_(g_nextId++) {}

GameObject::~GameObject() {
  // A scene that failed to load (or was built and dropped) never woke: its
  // behaviours must not stay on the world's list once they are freed.
  for (auto& c : components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) World::Get().Unregister(b);
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void GameObject::RunEnable(Component* c) {
  // Awake runs once, at the first activation, even for a disabled component. The flag is set
  // first, so a setEnabled call inside Awake cannot start it again.
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  // Tested after Awake, which may have changed enabled_ or already caused OnEnable through
  // setEnabled.
  if (c->enabled_ && !c->enableDelivered_ && !c->pendingDestroy_) {
    c->enableDelivered_ = true;
    c->OnEnable();
  }
}

void GameObject::RunDisable(Component* c) {
  // A component that never received OnEnable, such as one disabled from the start, gets no
  // OnDisable either.
  if (c->enableDelivered_) {
    c->enableDelivered_ = false;
    c->OnDisable();
  }
}

void GameObject::DeliverActivation(bool nowActive) {
  if (!live_) return;
  // Index loops: a callback may add components or children.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->pendingDestroy_) continue;
    if (nowActive) RunEnable(c);
    else RunDisable(c);
  }
  // A child switched off itself was inactive before and stays so, hence its whole subtree is
  // skipped.
  for (size_t i = 0; i < childPtrs_.size(); ++i)
    if (childPtrs_[i]->activeSelf_) childPtrs_[i]->DeliverActivation(nowActive);
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  bool was = activeInHierarchy();
  activeSelf_ = on;
  bool now = activeInHierarchy();
  // Under an inactive parent only the flag changes; hooks run when the effective state flips.
  if (was != now) DeliverActivation(now);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a loop
  // Read before unlinking, because both values depend on the old parent chain.
  Vec3 wp = worldPosition();
  Vec3 we = worldEuler();
  std::unique_ptr<GameObject> self;
  if (parent_) {
    auto& v = parent_->children_;
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i].get() == this) {
        // self holds the only ownership while the object is in no list. Index i fits childPtrs_
        // too, since both lists share one order.
        self = std::move(v[i]);
        v.erase(v.begin() + long(i));
        parent_->childPtrs_.erase(parent_->childPtrs_.begin() + long(i));
        break;
      }
  } else if (scene_) {
    auto& v = scene_->roots;
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i].get() == this) {
        self = std::move(v[i]);
        v.erase(v.begin() + long(i));
        break;
      }
  }
  if (!self) return;  // a survivor root: not moved
  parent_ = nullptr;
  if (newParent) {
    newParent->children_.push_back(std::move(self));
    newParent->childPtrs_.push_back(this);
    parent_ = newParent;
  } else if (scene_) {
    scene_->roots.push_back(std::move(self));
  }
  // Both setters work through the new parent_, so they must follow the linking. Scale is not
  // compensated: moving from an unscaled parent to one scaled by 2 doubles the drawn size.
  if (worldPositionStays) {
    setWorldPosition(wp);
    setWorldEuler(we);
  }
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
  ++additions_;
  GameObject* raw = child.get();
  raw->parent_ = this;
  raw->scene_ = scene_;
  children_.push_back(std::move(child));
  childPtrs_.push_back(raw);
  return raw;
}


// Walks the path's parts in place: a lookup made every frame allocates nothing.
GameObject* GameObject::FindPath(std::string_view path) const {
  const GameObject* cur = this;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    std::string_view part = path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
    // Empty parts are skipped, so "A//B/" finds the same object as "A/B", and an empty path
    // returns this object.
    if (!part.empty()) {
      const GameObject* next = nullptr;
      // The first match is final: if two children share a name, the second is not searched when
      // the rest of the path fails.
      for (GameObject* c : cur->childPtrs_)
        if (c->name_ == part && !c->pendingDestroy_) { next = c; break; }
      if (!next) return nullptr;
      cur = next;
    }
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const {
  std::string p = name_;
  for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

size_t GameObject::siblingIndex() const {
  if (!parent_) return 0;
  for (size_t i = 0; i < parent_->childPtrs_.size(); ++i)
    if (parent_->childPtrs_[i] == this) return i;
  return 0;
}

bool GameObject::hasCanvas() const {
  for (const auto& c : components_)
    if (c->isCanvas() && !c->pendingDestroy()) return true;
  return false;
}

Vec2 GameObject::rectSize() const {
  // A root canvas always fills the screen canvas, whatever its own anchors and sizeDelta say.
  if (!parent_ && hasCanvas()) return {Screen::canvasW, Screen::canvasH};
  Vec2 ps = parent_ ? parent_->rectSize() : Vec2{Screen::canvasW, Screen::canvasH};
  // With equal anchors the size is just sizeDelta. Anchors 0 to 1 with sizeDelta -20 in a parent
  // 1920 wide give 1900.
  return {rect_.sizeDelta.x + (rect_.anchorMax.x - rect_.anchorMin.x) * ps.x,
          rect_.sizeDelta.y + (rect_.anchorMax.y - rect_.anchorMin.y) * ps.y};
}

namespace {
// The anchor reference point of o in its parent's space.
Vec2 AnchorRef(const GameObject* o) {
  const RectData& r = o->rect();
  Vec2 ps, pp{0.5f, 0.5f};
  if (o->parent()) {
    ps = o->parent()->rectSize();
    pp = o->parent()->rect().pivot;
    if (!o->parent()->parent() && o->parent()->hasCanvas()) pp = {0.5f, 0.5f};
  } else {
    ps = {Screen::canvasW, Screen::canvasH};
  }
  // The pivot picks a point between the anchors. Anchors 0 and 0.5 with pivot 0.5 give 0.25; in a
  // centred parent 1920 wide the reference x is -960 + 480 = -480.
  float ax = r.anchorMin.x + (r.anchorMax.x - r.anchorMin.x) * r.pivot.x;
  float ay = r.anchorMin.y + (r.anchorMax.y - r.anchorMin.y) * r.pivot.y;
  return {-pp.x * ps.x + ax * ps.x, -pp.y * ps.y + ay * ps.y};
}
}  // namespace

Vec2 GameObject::anchoredPosition() const {
  Vec2 ref = AnchorRef(this);
  return {localPos_.x - ref.x, localPos_.y - ref.y};
}

void GameObject::setAnchoredPosition(Vec2 p) {
  Vec2 ref = AnchorRef(this);
  localPos_.x = ref.x + p.x;
  localPos_.y = ref.y + p.y;
}

Affine GameObject::localMatrix() const {
  return Affine::TRS({localPos_.x, localPos_.y}, localEuler_, {localScale_.x, localScale_.y});
}

Affine GameObject::worldMatrix() const {
  Affine m = localMatrix();
  // Each parent goes on the left, so a point passes through the child's matrix first and the
  // root's last.
  for (const GameObject* o = parent_; o; o = o->parent_) m = o->localMatrix() * m;
  return m;
}

float GameObject::worldScaleX() const {
  Affine m = worldMatrix();
  // A length has no sign, so mirroring is lost; a 60 degree turn about y halves the factor.
  return std::sqrt(m.a * m.a + m.b * m.b);
}

Vec3 GameObject::worldPosition() const {
  float z = localPos_.z;
  for (const GameObject* o = parent_; o; o = o->parent_) z += o->localPos_.z;
  // The object's own rotation and scale do not move its origin, so the parent's matrix is enough.
  // Depth is a plain sum, untouched by scale or rotation.
  Vec2 p = parent_ ? parent_->worldMatrix().apply({localPos_.x, localPos_.y}) : Vec2{localPos_.x, localPos_.y};
  return {p.x, p.y, z};
}

void GameObject::setWorldPosition(Vec3 p) {
  float pz = 0;
  for (const GameObject* o = parent_; o; o = o->parent_) pz += o->localPos_.z;
  if (parent_) {
    Vec2 l = parent_->worldMatrix().inverse().apply({p.x, p.y});
    localPos_ = {l.x, l.y, p.z - pz};
  } else {
    localPos_ = p;
  }
}

Vec3 GameObject::worldEuler() const {
  Vec3 e = localEuler_;
  for (const GameObject* o = parent_; o; o = o->parent_) e = e + o->localEuler_;
  // Angles add per axis and wrap only at the end: 350 under a parent at 20 reads as 10.
  return {Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)};
}

void GameObject::setWorldEuler(Vec3 e) {
  Vec3 pe{0, 0, 0};
  for (const GameObject* o = parent_; o; o = o->parent_) pe = pe + o->localEuler_;
  // Stored unwrapped: world 10 under a parent at 350 stores -340, which worldEuler reads back as
  // 10.
  localEuler_ = e - pe;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
  ++additions_;
  Component* raw = c.get();
  // Set before registering and waking, since Awake and OnEnable may use gameObject(). On a live,
  // active object both can run before this function returns.
  raw->go_ = this;
  components_.push_back(std::move(c));
  if (auto* b = dynamic_cast<Behaviour*>(raw)) World::Get().Register(b);
  if (live_ && activeInHierarchy()) RunEnable(raw);
  return raw;
}

Canvas* GameObject::canvas() const { return GetInParent<Canvas>(); }

// ------------------------------------------------------------ Scene
GameObject* Scene::Find(std::string_view p) const {
  size_t slash = p.find('/');
  std::string_view head = p.substr(0, slash);
  for (auto& r : roots)
    if (r->name() == head && !r->pendingDestroy()) {
      if (slash == std::string_view::npos) return r.get();
      // A failed search falls through to the next root of the same name, unlike FindPath among
      // children.
      if (GameObject* g = r->FindPath(p.substr(slash + 1))) return g;
    }
  return nullptr;
}

}  // namespace rr
