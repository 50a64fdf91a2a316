// The contact-rule components of the five levels: one behaviour per level,
// placed on objects of that level's rescue scene and of its clinic scene.
// They carry no scene fields; each level's rules are added, per contact
// phase, by the code that owns them when the game registers its types (the
// rescue rules first, then the clinic's check-up rules, then each level's
// treatment rules).
//
// On each contact the component tries its level's rule sets for that phase
// in the order they were added. A rule set answers true when its own-name
// test matched (it decided, whether or not the other object matched too);
// the later rule sets are then not tried.
#pragma once
#include <vector>

#include "engine/behaviour.h"
#include "engine/components.h"

namespace game {

enum class ContactPhase { Enter, Stay, Exit };

class AccidentCollisionScript;
using ContactRules = bool (*)(AccidentCollisionScript& self, rr::BoxTrigger* other);

class AccidentCollisionScript : public rr::Behaviour {
 public:
  explicit AccidentCollisionScript(int lvl) : level(lvl) {}
  const int level;

  // Add a rule set for one level (1 to 5) and phase; tried after those added before.
  static void AddRules(int level, ContactPhase phase, ContactRules rules);
  // The rule sets of a level and phase, in the order they were added.
  static const std::vector<ContactRules>& RulesOf(int level, ContactPhase phase);

  void OnTriggerEnter2D(rr::BoxTrigger* other) override { Run(ContactPhase::Enter, other); }
  void OnTriggerStay2D(rr::BoxTrigger* other) override { Run(ContactPhase::Stay, other); }
  void OnTriggerExit2D(rr::BoxTrigger* other) override { Run(ContactPhase::Exit, other); }

  // ---- Helpers for the rules.
  // The contact particle: the point of the other area closest to this
  // object's world position (x and y; the transform keeps its own z), then play.
  void ContactParticle(rr::BoxTrigger* other, rr::ParticleSystem* ps, rr::GameObject* psTransform);
  // The name or tag of the object an area sits on (false for no area).
  static bool Named(rr::BoxTrigger* area, const char* name);
  static bool Tagged(rr::BoxTrigger* area, const char* tag);
  // This component's own object is named / tagged so.
  bool SelfNamed(const char* name) const;
  bool SelfTagged(const char* tag) const;
  // Remove an object's trigger area (so the rule that used it runs once).
  static void RemoveTrigger(rr::GameObject* o);

 private:
  void Run(ContactPhase phase, rr::BoxTrigger* other);
};

// The registered per-level types ("AccidentLevel1CollisionScript" ...).
template <int N>
class AccidentLevelCollisionScript : public AccidentCollisionScript {
 public:
  AccidentLevelCollisionScript() : AccidentCollisionScript(N) {}
};
using AccidentLevel1CollisionScript = AccidentLevelCollisionScript<1>;
using AccidentLevel2CollisionScript = AccidentLevelCollisionScript<2>;
using AccidentLevel3CollisionScript = AccidentLevelCollisionScript<3>;
using AccidentLevel4CollisionScript = AccidentLevelCollisionScript<4>;
using AccidentLevel5CollisionScript = AccidentLevelCollisionScript<5>;

// Registers the five component types (called from RegisterRescue).
void RegisterAccidentCollision();

}  // namespace game
