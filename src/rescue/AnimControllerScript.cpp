#include "rescue/AnimControllerScript.h"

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

std::map<std::string, std::function<void()>>& HookTable() {
  static std::map<std::string, std::function<void()>> t = [] {
    std::map<std::string, std::function<void()>> m;
    for (const SoundHook& h : kSoundHooks) m[h.name] = [&h] { PlaySoundHook(h); };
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
