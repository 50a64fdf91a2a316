/*
 * Keeps one table of contact rule functions, by level and phase, and runs the matching ones when a
 * trigger contact reaches a component. AddRules fills the table, the engine's contact callbacks
 * reach Run, and Run goes through the row for the component's own level until a rule answers true.
 * The table is shared by every component, so rules are added once per level and not once per
 * object.
 */
#include "rescue/AccidentCollision.h"

#include <array>

#include "engine/app.h"
#include "engine/world.h"

namespace game {

using namespace rr;

namespace {

constexpr int kLevels = 5;
constexpr int kPhases = 3;

// The table is built on the first call, so AddRules can run at any point of start-up without
// depending on initialisation order.
std::array<std::array<std::vector<ContactRules>, kPhases>, kLevels>& Table() {
  static std::array<std::array<std::vector<ContactRules>, kPhases>, kLevels> t;
  return t;
}

bool ValidLevel(int level) { return level >= 1 && level <= kLevels; }

}  // namespace

void AccidentCollisionScript::AddRules(int level, ContactPhase phase, ContactRules rules) {
  if (!ValidLevel(level) || !rules) {
    App::Log("AccidentCollisionScript::AddRules: no level " + std::to_string(level) + " or no rules; ignored");
    return;
  }
  // Levels count from 1 and rows from 0: level 3 with Exit lands in row 2, column 2.
  Table()[level - 1][static_cast<int>(phase)].push_back(rules);
}

const std::vector<ContactRules>& AccidentCollisionScript::RulesOf(int level, ContactPhase phase) {
  // A bad level still needs a vector that outlives the call, because the result is a reference.
  static const std::vector<ContactRules> none;
  if (!ValidLevel(level)) return none;
  return Table()[level - 1][static_cast<int>(phase)];
}

void AccidentCollisionScript::Run(ContactPhase phase, BoxTrigger* other) {
  if (!other || !other->gameObject()) return;
  // This walks the live vector, so a rule must not add rules for the same level and phase while it
  // runs.
  for (ContactRules rules : RulesOf(level, phase))
    if (rules(*this, other)) return;
}

void AccidentCollisionScript::ContactParticle(BoxTrigger* other, ParticleSystem* ps, GameObject* psTransform) {
  if (!other || !ps || !psTransform) return;
  Vec3 own = gameObject()->worldPosition();
  Vec2 at = other->ClosestPoint({own.x, own.y});
  Vec3 p = psTransform->worldPosition();
  psTransform->setWorldPosition({at.x, at.y, p.z});
  ps->Play();
}

bool AccidentCollisionScript::Named(BoxTrigger* area, const char* name) {
  return area && area->gameObject() && area->gameObject()->name() == name;
}

bool AccidentCollisionScript::Tagged(BoxTrigger* area, const char* tag) {
  return area && area->gameObject() && area->gameObject()->tag() == tag;
}

bool AccidentCollisionScript::SelfNamed(const char* name) const { return gameObject()->name() == name; }
bool AccidentCollisionScript::SelfTagged(const char* tag) const { return gameObject()->tag() == tag; }

void AccidentCollisionScript::RemoveTrigger(GameObject* o) {
  if (!o) return;
  // Only the trigger component goes; the object itself stays in the scene.
  if (auto* area = o->Get<BoxTrigger>()) World::Get().Destroy(area);
}

void RegisterAccidentCollision() {
  Registry::Add<AccidentLevel1CollisionScript>("AccidentLevel1CollisionScript");
  Registry::Add<AccidentLevel2CollisionScript>("AccidentLevel2CollisionScript");
  Registry::Add<AccidentLevel3CollisionScript>("AccidentLevel3CollisionScript");
  Registry::Add<AccidentLevel4CollisionScript>("AccidentLevel4CollisionScript");
  Registry::Add<AccidentLevel5CollisionScript>("AccidentLevel5CollisionScript");
}

}  // namespace game
