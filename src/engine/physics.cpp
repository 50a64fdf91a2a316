// 2D physics on Box2D: trigger areas that follow their objects, contact
// entry / stay / exit, bodies and hinge joints.
#include "engine/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/components.h"
#include "engine/world.h"

namespace rr {

namespace {
constexpr float kToMeters = 0.01f;  // one canvas unit is a centimetre to Box2D
constexpr float kToUnits = 100.f;

struct PairKey {
  BoxTrigger* a;
  BoxTrigger* b;
  bool operator<(const PairKey& o) const { return a < o.a || (a == o.a && b < o.b); }
  bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};
PairKey MakeKey(BoxTrigger* x, BoxTrigger* y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }

class Listener : public b2ContactListener {
 public:
  std::vector<std::pair<PairKey, bool>> events;  // true = begin
  void BeginContact(b2Contact* c) override { Note(c, true); }
  void EndContact(b2Contact* c) override { Note(c, false); }

 private:
  void Note(b2Contact* c, bool begin) {
    auto* a = reinterpret_cast<BoxTrigger*>(c->GetFixtureA()->GetUserData().pointer);
    auto* b = reinterpret_cast<BoxTrigger*>(c->GetFixtureB()->GetUserData().pointer);
    if (a && b) events.push_back({MakeKey(a, b), begin});
  }
};

struct State {
  std::unique_ptr<b2World> world;
  Listener listener;
  std::vector<BoxTrigger*> triggers;
  std::vector<Rigidbody*> bodies;
  std::vector<PairKey> touching;  // sorted
  // Scratch lists of a step, kept between steps so that a step in steady
  // state allocates nothing.
  std::vector<std::pair<PairKey, bool>> stepEvents;
  std::vector<PairKey> before, entered;
  long contactEntries = 0;
  State() { Reset(); }
  void Reset() {
    world = std::make_unique<b2World>(b2Vec2(0, -9.8f));
    world->SetContactListener(&listener);
    triggers.clear();
    bodies.clear();
    touching.clear();
    listener.events.clear();
    stepEvents.clear();
    before.clear();
    entered.clear();
    contactEntries = 0;
    // Room for the contacts of a busy scene from the first step on.
    for (auto* v : {&listener.events, &stepEvents}) v->reserve(64);
    for (auto* v : {&touching, &before, &entered}) v->reserve(64);
    triggers.reserve(256);
    bodies.reserve(64);
  }
};
State& S() {
  static State s;
  return s;
}

// Put a body where its object is. A body already there is left alone, so an
// area that stands still costs the broad phase nothing; `force` refreshes a
// body whose shape has just changed.
void Place(b2Body* body, const Affine& m, Vec2 offset, bool force = false) {
  Vec2 c = m.apply(offset);
  float angle = std::atan2(m.b, m.a);
  b2Vec2 p(c.x * kToMeters, c.y * kToMeters);
  if (!force && body->GetPosition() == p && body->GetAngle() == angle) return;
  body->SetTransform(p, angle);
}

// The area's half size in Box2D metres, scaled as its object is.
Vec2 HalfSize(const BoxTrigger* t, const Affine& m) {
  float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
  return {std::max(0.5f, std::fabs(t->size.x * sx) * 0.5f) * kToMeters,
          std::max(0.5f, std::fabs(t->size.y * sy) * 0.5f) * kToMeters};
}

void BuildFixture(BoxTrigger* t) {
  Vec2 half = HalfSize(t, t->gameObject()->worldMatrix());
  float hw = half.x, hh = half.y;
  if (t->fixture) {
    // The same area at a new size: reshape it where it is, so its contacts go
    // on (a new fixture would end them and begin them again at every step of
    // a pulse). Placing the body next refreshes its bounds.
    static_cast<b2PolygonShape*>(t->fixture->GetShape())->SetAsBox(hw, hh);
    t->builtSize = {hw, hh};
    return;
  }
  b2PolygonShape shape;
  shape.SetAsBox(hw, hh);
  b2FixtureDef fd;
  fd.shape = &shape;
  fd.isSensor = true;
  fd.density = 1;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(t);
  t->fixture = t->body->CreateFixture(&fd);
  t->builtSize = {hw, hh};
}

void Forget(BoxTrigger* t) {
  auto& v = S().touching;
  v.erase(std::remove_if(v.begin(), v.end(), [t](const PairKey& k) { return k.a == t || k.b == t; }), v.end());
  for (auto* list : {&S().listener.events, &S().stepEvents})
    for (auto& e : *list)
      if (e.first.a == t || e.first.b == t) e.first = {nullptr, nullptr};
}

bool Reports(BoxTrigger* t) { return t && !t->pendingDestroy() && t->isActiveAndEnabled() && t->body; }

template <class F>
void Deliver(BoxTrigger* self, BoxTrigger* other, F fn) {
  if (!Reports(self) || !Reports(other)) return;
  GameObject* o = self->gameObject();
  // The behaviours as they are now: a rule may add components while it runs.
  // An object rarely has more than a few, so they fit on the stack.
  constexpr size_t kInline = 16;
  Behaviour* inlineTargets[kInline];
  std::vector<Behaviour*> more;
  size_t n = 0;
  for (auto& c : o->components())
    if (auto* b = c->asBehaviour()) {
      if (n < kInline) inlineTargets[n] = b;
      else more.push_back(b);
      ++n;
    }
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = i < kInline ? inlineTargets[i] : more[i - kInline];
    if (!b->isActiveAndEnabled()) continue;
    // A rule that removed either area ends the reports at once.
    if (!Reports(self) || !Reports(other)) return;
    fn(b, other);
  }
}

// An area follows its object (its place, turn and size).
void Follow(BoxTrigger* t) {
  Affine m = t->gameObject()->worldMatrix();
  Vec2 half = HalfSize(t, m);
  bool reshaped = std::fabs(half.x - t->builtSize.x) > 1e-5f || std::fabs(half.y - t->builtSize.y) > 1e-5f;
  if (reshaped) BuildFixture(t);
  Place(t->body, m, t->offset, reshaped);
  t->body->SetLinearVelocity(b2Vec2(0, 0));
  t->body->SetAngularVelocity(0);
}

bool Within(const GameObject* o, const GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// The entries and exits Box2D found, then (with stays) a stay for every pair
// that was already touching.
void DeliverContacts(bool stays) {
  State& s = S();
  s.before.assign(s.touching.begin(), s.touching.end());
  s.stepEvents.clear();
  s.stepEvents.swap(s.listener.events);
  s.entered.clear();
  for (auto& [k, begin] : s.stepEvents) {
    if (!k.a) continue;
    auto it = std::lower_bound(s.touching.begin(), s.touching.end(), k);
    bool have = it != s.touching.end() && *it == k;
    if (begin && !have) {
      s.touching.insert(it, k);
      s.entered.push_back(k);
    } else if (!begin && have) {
      s.touching.erase(it);
      Deliver(k.a, k.b, [](Behaviour* b, BoxTrigger* o) { b->OnTriggerExit2D(o); });
      Deliver(k.b, k.a, [](Behaviour* b, BoxTrigger* o) { b->OnTriggerExit2D(o); });
    }
  }
  for (auto& k : s.entered) {
    ++s.contactEntries;
    Deliver(k.a, k.b, [](Behaviour* b, BoxTrigger* o) { b->OnTriggerEnter2D(o); });
    Deliver(k.b, k.a, [](Behaviour* b, BoxTrigger* o) { b->OnTriggerEnter2D(o); });
  }
  if (!stays) return;
  for (auto& k : s.before) {
    if (!std::binary_search(s.touching.begin(), s.touching.end(), k)) continue;
    Deliver(k.a, k.b, [](Behaviour* b, BoxTrigger* o) { b->OnTriggerStay2D(o); });
    Deliver(k.b, k.a, [](Behaviour* b, BoxTrigger* o) { b->OnTriggerStay2D(o); });
  }
}
}  // namespace

// ------------------------------------------------------------ BoxTrigger
BoxTrigger::~BoxTrigger() { OnDisable(); }

void BoxTrigger::OnEnable() {
  if (body) return;
  b2BodyDef bd;
  bd.type = b2_dynamicBody;
  bd.gravityScale = 0;
  bd.fixedRotation = false;
  bd.allowSleep = false;
  body = S().world->CreateBody(&bd);
  Place(body, gameObject()->worldMatrix(), offset, true);
  BuildFixture(this);
  S().triggers.push_back(this);
}

void BoxTrigger::OnDisable() {
  if (!body) return;
  Forget(this);
  std::erase(S().triggers, this);
  S().world->DestroyBody(body);
  body = nullptr;
  fixture = nullptr;
}

void BoxTrigger::OnDestroy() { OnDisable(); }

Vec2 BoxTrigger::ClosestPoint(Vec2 p) const {
  Affine m = gameObject()->worldMatrix();
  Vec2 l = m.inverse().apply(p) - offset;
  Vec2 h = size * 0.5f;
  l.x = std::clamp(l.x, -h.x, h.x);
  l.y = std::clamp(l.y, -h.y, h.y);
  return m.apply(l + offset);
}

// ------------------------------------------------------------ Rigidbody
Rigidbody::~Rigidbody() { OnDisable(); }

void Rigidbody::OnEnable() {
  if (body) return;
  b2BodyDef bd;
  bd.type = kind == Kind::Static ? b2_staticBody : kind == Kind::Kinematic ? b2_kinematicBody : b2_dynamicBody;
  bd.gravityScale = gravityScale;
  bd.angularDamping = angularDamping;
  bd.linearDamping = linearDamping;
  body = S().world->CreateBody(&bd);
  Place(body, gameObject()->worldMatrix(), {0, 0}, true);
  b2PolygonShape shape;
  Vec2 sz = gameObject()->rectSize();
  shape.SetAsBox(std::max(1.f, sz.x * 0.5f) * kToMeters, std::max(1.f, sz.y * 0.5f) * kToMeters);
  b2FixtureDef fd;
  fd.shape = &shape;
  fd.density = std::max(0.01f, mass / std::max(1e-4f, sz.x * sz.y * kToMeters * kToMeters));
  fd.filter.maskBits = 0;  // bodies hang and swing; they do not bump into each other
  body->CreateFixture(&fd);
  S().bodies.push_back(this);
}

void Rigidbody::OnDisable() {
  if (!body) return;
  // Joints on this body go with it.
  for (b2JointEdge* je = body->GetJointList(); je; je = je->next) {
    auto* hj = reinterpret_cast<HingeJoint*>(je->joint->GetUserData().pointer);
    if (hj) hj->joint = nullptr;
  }
  std::erase(S().bodies, this);
  S().world->DestroyBody(body);
  body = nullptr;
}

void Rigidbody::OnDestroy() { OnDisable(); }

// ------------------------------------------------------------ HingeJoint
HingeJoint::~HingeJoint() { OnDisable(); }

void HingeJoint::OnEnable() {
  if (joint || !connectedBody) return;
  auto* mine = gameObject()->Get<Rigidbody>();
  auto* other = connectedBody->Get<Rigidbody>();
  // One body cannot be hinged to itself (the physics engine asserts).
  if (!mine || !other || mine == other) return;
  if (!mine->body) mine->OnEnable();
  if (!other->body) other->OnEnable();
  if (!mine->body || !other->body) return;
  Vec2 a = gameObject()->worldMatrix().apply(anchor);
  b2RevoluteJointDef jd;
  jd.Initialize(mine->body, other->body, b2Vec2(a.x * kToMeters, a.y * kToMeters));
  jd.enableLimit = useLimits;
  jd.lowerAngle = lowerAngle * kDegToRad;
  jd.upperAngle = upperAngle * kDegToRad;
  jd.userData.pointer = reinterpret_cast<uintptr_t>(this);
  joint = S().world->CreateJoint(&jd);
}

void HingeJoint::OnDisable() {
  if (!joint) return;
  S().world->DestroyJoint(joint);
  joint = nullptr;
}

void HingeJoint::OnDestroy() { OnDisable(); }

// ------------------------------------------------------------ the step
void Physics::Step(float dt) {
  State& s = S();
  // Areas follow their objects.
  for (BoxTrigger* t : s.triggers) Follow(t);
  for (Rigidbody* r : s.bodies)
    if (r->kind != Rigidbody::Kind::Dynamic) Place(r->body, r->gameObject()->worldMatrix(), {0, 0});
  // A dynamic body whose object was moved or turned by code since the last
  // step (a behaviour holding a segment inside its swing) goes there too.
  for (Rigidbody* r : s.bodies) {
    if (r->kind != Rigidbody::Kind::Dynamic) continue;
    const GameObject* o = r->gameObject();
    Vec3 wp = o->worldPosition();
    b2Vec2 want(wp.x * kToMeters, wp.y * kToMeters);
    float now = r->body->GetAngle();
    float turn = std::remainder(o->worldEuler().z * kDegToRad - now, 2 * 3.14159265358979f);
    if ((want - r->body->GetPosition()).Length() > 1e-5f || std::fabs(turn) > 1e-5f)
      r->body->SetTransform(want, now + turn);
  }
  s.world->Step(dt, 6, 2);
  // Dynamic bodies move their objects.
  for (Rigidbody* r : s.bodies) {
    if (r->kind != Rigidbody::Kind::Dynamic) continue;
    GameObject* o = r->gameObject();
    b2Vec2 p = r->body->GetPosition();
    Vec3 wp = o->worldPosition();
    o->setWorldPosition({p.x * kToUnits, p.y * kToUnits, wp.z});
    Vec3 e = o->worldEuler();
    o->setWorldEuler({e.x, e.y, r->body->GetAngle() / kDegToRad});
  }
  DeliverContacts(true);
}

void Physics::Settle(const GameObject* root) {
  State& s = S();
  if (!root) return;
  bool moved = false;
  for (BoxTrigger* t : s.triggers)
    if (Within(t->gameObject(), root)) {
      Follow(t);
      moved = true;
    }
  if (!moved) return;
  // No time passes: contacts are brought up to date, nothing moves.
  s.world->Step(0, 6, 2);
  DeliverContacts(false);
}

void Physics::Reset() { S().Reset(); }
long Physics::ContactEntries() { return S().contactEntries; }
size_t Physics::TriggerCount() { return S().triggers.size(); }
bool Physics::Touching(const BoxTrigger* a, const BoxTrigger* b) {
  auto k = MakeKey(const_cast<BoxTrigger*>(a), const_cast<BoxTrigger*>(b));
  return std::binary_search(S().touching.begin(), S().touching.end(), k);
}

}  // namespace rr
