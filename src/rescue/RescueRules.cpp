// The rescue contact rules of the driven pick-ups (levels 1, 4 and 5), tried
// in this order on contact entry: the girl meets the nail (level 5), the
// ambulance reaches the injured person, the person lands on the stretcher.
// The first rule whose own name matches decides.
#include "engine/components.h"
#include "engine/world.h"
#include "rescue/AccidentCollision.h"
#include "rescue/AccidentLevelScript.h"

namespace game {

using namespace rr;

namespace {

void Cheer(RescueClip clip) {
  if (SoundManager* s = SoundManager::instance) s->PlayEffect(s->*clip);
}

// Both areas go, so the rule runs once; then the level's burst, cheer and next step.
void Finish(AccidentCollisionScript& self, BoxTrigger* other, AccidentLevelScript& c, const RescueRuleSteps& steps,
            void (AccidentLevelScript::*next)()) {
  if (steps.contactParticle) self.ContactParticle(other, c.particleSystem, c.particleSystemTransform);
  if (steps.taskParticle && c.TaskParticle) c.TaskParticle->Play();
  if (steps.clipFirst) Cheer(steps.clip);
  (c.*next)();
  if (!steps.clipFirst) Cheer(steps.clip);
}

// The ambulance has reached the injured person.
void PickUp(AccidentCollisionScript& self, BoxTrigger* other, AccidentLevelScript& c) {
  AccidentCollisionScript::RemoveTrigger(self.gameObject());
  AccidentCollisionScript::RemoveTrigger(other->gameObject());
  Finish(self, other, c, c.data.pickRule, &AccidentLevelScript::Ambulance_PickMethod);
}

// The person is on the stretcher: the stretcher shows them lying on it.
void OnStretcher(AccidentCollisionScript& self, BoxTrigger* other, AccidentLevelScript& c) {
  GameObject* person = other->gameObject();
  person->SetActive(false);
  AccidentCollisionScript::RemoveTrigger(person);
  AccidentCollisionScript::RemoveTrigger(self.gameObject());
  if (auto* img = self.gameObject()->Get<Image>()) img->color = Color{1, 1, 1, 1};
  Finish(self, other, c, c.data.stretcherRule, &AccidentLevelScript::Ambulance_GoingHospitalMethod);
}

// Level 5: the walking girl steps on the nail and falls.
void OnNail(AccidentCollisionScript& self, BoxTrigger* other, AccidentLevelScript& c) {
  AccidentCollisionScript::RemoveTrigger(self.gameObject());
  AccidentCollisionScript::RemoveTrigger(other->gameObject());
  self.ContactParticle(other, c.particleSystem, c.particleSystemTransform);
  self.gameObject()->SetActive(false);
  if (auto* girl = AccidentLevel5Script::Instance; girl && girl->GirlCharacter2) girl->GirlCharacter2->SetActive(true);
  if (SoundManager* s = SoundManager::instance) {
    s->StopLoop();
    s->PlayEffect(s->GirlSlipSound);
  }
}

bool RescueRules(AccidentCollisionScript& self, BoxTrigger* other) {
  struct Rule {
    const char* own;
    const char* otherName;  // or
    const char* otherTag;
    int onlyLevel;          // 0: every driven level
    void (*run)(AccidentCollisionScript&, BoxTrigger*, AccidentLevelScript&);
  };
  static const Rule kRules[] = {
      {"GirlCharacrterObj", nullptr, "NailTag", 5, OnNail},
      {"CharacterHitCollider", "CharacterPickCollider", nullptr, 0, PickUp},
      {"StretcherCharacter", "CharacterFront", nullptr, 0, OnStretcher},
  };
  for (const Rule& r : kRules) {
    if (r.onlyLevel && r.onlyLevel != self.level) continue;
    if (!self.SelfNamed(r.own)) continue;
    bool match = r.otherName ? AccidentCollisionScript::Named(other, r.otherName)
                             : AccidentCollisionScript::Tagged(other, r.otherTag);
    AccidentLevelScript* c = AccidentLevelScript::Of(self.level);
    if (match && c) r.run(self, other, *c);
    return true;
  }
  return false;
}

}  // namespace

void AddRescueRules() {
  for (int level : {1, 4, 5}) AccidentCollisionScript::AddRules(level, ContactPhase::Enter, RescueRules);
}

}  // namespace game
