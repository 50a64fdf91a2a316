#include "rescue/AnimControllerScript.h"

#include "rescue/AccidentLevelScript.h"
#include "shell/SoundManager.h"

namespace game {

namespace {

using Clip = const rr::AudioClip SoundManager::*;

// A hook that only makes a sound: optionally stop the loop channel, then
// play one or two one-shots (heard together).
struct SoundHook {
  const char* name;
  bool stopLoop;
  Clip first;
  Clip second;
};

const SoundHook kSoundHooks[] = {
    {"CarHornShound", true, &SoundManager::CarHornSound, nullptr},
    {"CharacterHurtSound", false, &SoundManager::CharacterInjurySound, nullptr},
    {"VegetableCutSound", false, &SoundManager::VegetableCutSound, nullptr},
    {"HandHitfryPanSound", false, &SoundManager::handHitFryPan, nullptr},
    {"CarBreakSound", true, &SoundManager::CarBreakSound, nullptr},
    {"CarExplosionSound", false, &SoundManager::CarExplosionSound, nullptr},
    {"WaterDropSound", false, &SoundManager::WaterDrop, nullptr},
    {"ScissorSoundMethod", false, &SoundManager::ScissorSound, &SoundManager::ShirtCuttingSound},
    {"PolishRemoveSound", false, &SoundManager::PolishRemoverSound, nullptr},
    {"ThingRemoveSound", false, &SoundManager::EvenComplete3, nullptr},
};

void PlaySoundHook(const SoundHook& h) {
  SoundManager* s = SoundManager::instance;
  if (!s) return;
  if (h.stopLoop) s->StopLoop();
  if (h.first) s->PlayEffect(s->*h.first);
  if (h.second) s->PlayEffect(s->*h.second);
}

// Call an operation of a level's rescue controller, when that level's scene is loaded.
template <class Level, class Fn>
std::function<void()> Forward(Fn fn) {
  return [fn] {
    if (Level* c = Level::Instance) fn(*c);
  };
}

void PlayParticle(rr::ParticleSystem* p) {
  if (p) p->Play();
}

std::map<std::string, std::function<void()>>& HookTable() {
  static std::map<std::string, std::function<void()>> t = [] {
    std::map<std::string, std::function<void()>> m;
    for (const SoundHook& h : kSoundHooks) m[h.name] = [&h] { PlaySoundHook(h); };
    // The rescue hooks: the cut scenes' moments that move the script on.
    m["AccidentLevel1_FadeMethod"] = Forward<AccidentLevel1Script>([](auto& c) { c.Bike_Accident_Method(); });
    m["AccidentLevel2_FadeMethod"] = Forward<AccidentLevel2Script>([](auto& c) { c.Knife_Accident_Method(); });
    m["OilParticle_Method"] = Forward<AccidentLevel2Script>([](auto& c) { PlayParticle(c.OilParticle); });
    m["BloodParticle_Method"] = Forward<AccidentLevel2Script>([](auto& c) { PlayParticle(c.BloodParticle); });
    m["FootBallHitGoalGeeperMethod"] = Forward<AccidentLevel3Script>([](auto& c) { c.GeeperHitMethod(); });
    m["AfterFootBallHitGoalGeeper_Method"] =
        Forward<AccidentLevel3Script>([](auto& c) { c.GoalKeeperAfterHitMethod(); });
    // Delay1 is started on (and owned by) the level's controller.
    m["Level4CutScene_Method"] = Forward<AccidentLevel4Script>([](auto& c) { c.StartDelay1(); });
    m["Level5CutScene_Method"] = Forward<AccidentLevel5Script>([](auto& c) { c.StartDelay1(); });
    return m;
  }();
  return t;
}

}  // namespace

void AnimControllerScript::AddHook(const std::string& name, std::function<void()> fn) {
  if (name.empty() || !fn) return;
  HookTable()[name] = std::move(fn);
}

const std::map<std::string, std::function<void()>>& AnimControllerScript::Hooks() { return HookTable(); }

void AnimControllerScript::Describe(rr::Fields& f) {
  // The map's keys stay where they are, so their text outlives the call.
  for (auto& [name, fn] : HookTable()) f.op(name.c_str(), fn);
}

}  // namespace game
