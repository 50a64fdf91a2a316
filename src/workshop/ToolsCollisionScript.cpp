/*
 * Turns trigger contacts into workshop progress: a part touching its place is fixed there, and a
 * tool's contact object cleans, wets or polishes what it touches. Enter contacts handle targets
 * changed by one touch; stay contacts rub image alpha bit by bit and take off the wetted drops.
 * Each target dealt with leaves its list in GrageScript, and a tool ends when its lists are empty
 * or CheckStep finds little enough left. Either way finished_ is set once, and after a second a
 * routine calls for the next tool or completes the level.
 */
#include "workshop/ToolsCollisionScript.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "shell/SoundManager.h"
#include "workshop/GrageScript.h"
#include "draggable/GrageToolDrag.h"
#include "draggable/PlaceAreaIdScript.h"
#include "workshop/TruckToolsDragScript.h"

namespace game {

using namespace rr;

namespace {

// The target never reacts again.
void TakeOff(BoxTrigger* area) { World::Get().Destroy(area); }

template <class C>
void RemoveComponent(GameObject* o) {
  if (C* c = o ? o->Get<C>() : nullptr) World::Get().Destroy(c);
}

// The finished tool (or the placed part) can no longer be carried.
void RemoveDraggable(GameObject* o) {
  RemoveComponent<GrageToolDrag>(o);
  RemoveComponent<TruckToolsDragScript>(o);
}

// True when the object was in the list (and is now out of it).
bool RemoveFrom(std::vector<GameObject*>& list, GameObject* o) {
  // Callers rely on the result: an object that has already left the list gives false, so a
  // repeated contact cannot announce the end of a step a second time.
  auto it = std::find(list.begin(), list.end(), o);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

// This contact took the last target off the list.
bool Emptied(std::vector<GameObject*>& list, GameObject* o) { return RemoveFrom(list, o) && list.empty(); }

// A trigger area's box in canvas units (turns are small enough to leave out).
struct Box {
  Vec2 centre, size;
};
Box WorldBox(const BoxTrigger* t) {
  const GameObject* o = t->gameObject();
  Affine m = o->worldMatrix();
  // One scale serves both sides, so the box fits evenly scaled objects; fabs keeps the size
  // positive when a negative scale mirrors the object.
  float sc = o->worldScaleX();
  return {m.apply(t->offset), {std::fabs(t->size.x * sc), std::fabs(t->size.y * sc)}};
}

// Length shared by two spans given as centre and size, 0 when they are apart. Spans 10 long
// centred on 0 and 8 end at 5 and begin at 3, so they share 2.
float Overlap(float c1, float s1, float c2, float s2) {
  return std::max(0.f, std::min(c1 + s1 * 0.5f, c2 + s2 * 0.5f) - std::max(c1 - s1 * 0.5f, c2 - s2 * 0.5f));
}

// A finger carries the object or the tool it belongs to.
bool Carried(const GameObject* o) {
  // The finger drags the tool while the contact sits on its child, so the search climbs through
  // the parents; testing the object alone would miss the tool.
  GameObject* held[Input::kMaxPointers];
  int n = Input::Dragged(held);
  for (const GameObject* p = o; p; p = p->parent())
    for (int i = 0; i < n; ++i)
      if (held[i] == p) return true;
  return false;
}

void Fade(GameObject* o, float alpha) {
  if (Image* img = o->Get<Image>()) FadeTo(img, alpha, 1.f).SetEase(EaseType::Linear);
}

// What is left of washed dust or buffed wax once it counts as gone: it
// clears in a moment instead of staying as a faint ghost on the clean body.
void FadeAway(GameObject* o) {
  if (Image* img = o->Get<Image>()) FadeTo(img, 0, 0.3f).SetEase(EaseType::Linear);
}

void Play(ParticleSystem* p) {
  if (p) p->Play();
}

void StopLoops() {
  if (SoundManager* s = SoundManager::instance) {
    s->StopLoop();
    s->StopOtherLoop1();
    s->StopOtherLoop2();
  }
}

GameObject* CurrentTool(const GrageScript& g) { return g.TruckCleaningTools.empty() ? nullptr : g.TruckCleaningTools.front(); }

}  // namespace

void ToolsCollisionScript::Describe(Fields& f) {
  f.choice("toolswork", toolswork, ToolsWorkNames());
  f.op("Commmon_Again_ToolCallingMethod", [this] { Commmon_Again_ToolCallingMethod(); });
  f.op("Done_This_Work", [this] { Done_This_Work(); });
}

// ------------------------------------------------------------ common steps

void ToolsCollisionScript::FixedUpdate() {
  Vec3 p = gameObject()->worldPosition();
  Vec2 at{p.x, p.y};
  // Distance since the last fixed step, counted only while a finger carries the tool, so sliding
  // in or springing back does no cleaning. placed_ guards the first step, when last_ holds no real
  // position yet.
  moved_ = placed_ && Carried(gameObject()) ? (at - last_).length() : 0;
  last_ = at;
  placed_ = true;
}

float ToolsCollisionScript::Rub(Image* img, float r, const BoxTrigger* other) const {
  // Resting contact works at |r| a second: at 0.2, a coat going from alpha 1 to 0.1 takes 4.5
  // seconds without any movement. Carried movement is added on top.
  float work = std::fabs(r) * Time::fixedDeltaTime;
  const BoxTrigger* mine = gameObject()->Get<BoxTrigger>();
  if (mine && moved_ > 0) {
    Box a = WorldBox(mine), b = WorldBox(other);
    // How much of the smaller of the two the other covers...
    float cover = Overlap(a.centre.x, a.size.x, b.centre.x, b.size.x) * Overlap(a.centre.y, a.size.y, b.centre.y, b.size.y) /
                  std::max(1.f, std::min(a.size.x * a.size.y, b.size.x * b.size.y));
    // ...and the way that one pass across it goes (two for a coat taller
    // than the tool reaches), in which it is clean.
    float passes = std::clamp(std::round(b.size.y / std::max(1.f, a.size.y)), 1.f, 2.f);
    // A 100 by 100 tool on a 200 by 200 coat needs two passes of 300, so way is 600; moving 60
    // units at full cover then adds 0.1 of alpha.
    float way = passes * (b.size.x + a.size.x);
    work += std::min(1.f, cover) * moved_ / way;
  }
  // A negative r wears the coat off, a positive one builds it up. The clamp keeps alpha within 0
  // to 1, so the callers' thresholds can be reached but never overshot out of range.
  img->color = {1, 1, 1, std::clamp(img->color.a + (r < 0 ? -work : work), 0.f, 1.f)};
  return img->color.a;
}

void ToolsCollisionScript::ContactEffect(GrageScript& g, BoxTrigger* other) {
  if (!g.particleSystemTransform) return;
  Vec3 me = gameObject()->worldPosition();
  Vec2 at = other->ClosestPoint({me.x, me.y});
  Vec3 p = g.particleSystemTransform->worldPosition();
  // The one shared particle object is moved to the point of contact before it plays; it keeps its
  // own z.
  g.particleSystemTransform->setWorldPosition({at.x, at.y, p.z});
  Play(g.particleSystem);
}

void ToolsCollisionScript::NextTool(const AudioClip SoundManager::*sound) {
  PlayEffect(sound);
  Commmon_Again_ToolCallingMethod();
}

bool ToolsCollisionScript::PolishingDone(const GrageScript& g) const {
  // The brush works through two lists in whatever order the child touches them, so both rules ask
  // this after each removal and the later one ends the step.
  return g.PolishObj.empty() && g.AllDropsObj2.empty();
}

void ToolsCollisionScript::ListDone(GrageScript& g) {
  NextTool(&SoundManager::LevelCompleteSound1);
  Play(g.TaskParticle);
}

void ToolsCollisionScript::FinishPolishing(GrageScript& g) {
  Play(g.TaskParticle);
  NextTool(&SoundManager::CoolSound);
}

// ------------------------------------------------------------ parts

bool ToolsCollisionScript::PlacePart(BoxTrigger* other) {
  GameObject* place = other->gameObject();
  auto* marker = place->Get<PlaceAreaIdScript>();
  // False hands the contact back to OnTriggerEnter2D, which then tries the cleaning rules; nothing
  // has been changed at this point.
  if (!marker || marker->placeAreaWork != ToolsWork::Second) return false;
  GameObject* part = gameObject();
  GrageScript* g = GrageScript::instance;
  PlayEffect(&SoundManager::SparePatsPlaceSounds);
  RemoveComponent<OnOffAnimation>(part);
  RemoveComponent<Animator>(part);
  RemoveComponent<Rigidbody>(part);
  if (g) ContactEffect(*g, other);
  // With the place switched off and the part's own trigger removed below, neither can take part in
  // another placing.
  place->SetActive(false);
  if (marker->Outline) marker->Outline->SetActive(false);
  RemoveComponent<BoxTrigger>(part);
  // The part is on: it can no longer be pulled off again, and it settles
  // exactly where its place marker showed it.
  RemoveDraggable(part);
  part->setLocalScale({1, 1, 1});
  if (Image* img = part->Get<Image>()) img->color = {1, 1, 1, 1};
  Vec3 to = place->worldPosition();
  part->setWorldEuler(place->worldEuler());
  MoveWorld(part, {to.x, to.y, part->worldPosition().z}, 0.15f);
  // The part must still have been on the list for this to count, so the truck is declared done
  // once, by the last part placed.
  if (g && RemoveFrom(g->AllTruckParts, part) && g->AllTruckParts.empty()) {
    g->Truck_Done_Method();
    Play(g->TaskParticle);
  }
  return true;
}

// ------------------------------------------------------------ contacts

void ToolsCollisionScript::OnTriggerEnter2D(BoxTrigger* other) {
  if (!other) return;
  if (toolswork == ToolsWork::Second && PlacePart(other)) return;
  EnterRules(other);
  CheckStep();
}

void ToolsCollisionScript::OnTriggerStay2D(BoxTrigger* other) {
  if (!other) return;
  StayRules(other);
  CheckStep();
}

void ToolsCollisionScript::EnterRules(BoxTrigger* other) {
  GrageScript* g = GrageScript::instance;
  // After the tool is finished, contacts still arriving are ignored. Below, the contact object's
  // name picks the rule, because several tools share the tag "Leaf" or "Soap".
  if (finished_ || !g) return;
  GameObject* o = other->gameObject();
  const std::string& me = gameObject()->name();
  const std::string& tag = o->tag();

  if (me == "ColliderObjOFLeves" && tag == "Leaf") {
    if (auto* p = o->Get<TweenPresets>()) p->Restart("LeafLeave");
    TakeOff(other);
    if (Emptied(g->AllLeafList, o)) {
      PlayEffect(&SoundManager::LevelCompleteSound1);
      Play(g->TaskParticle);
      Commmon_Again_ToolCallingMethod();
    }
  } else if (me == "ColliderObjSmallDirt" && tag == "Leaf") {
    ScaleTo(o, {0, 0, 0}, 0.5f).SetEase(EaseType::Linear);
    TakeOff(other);
    if (Emptied(g->AllColoredDirt, o)) ListDone(*g);
  } else if (me == "ColliderObjSoap" && tag == "Soap") {
    Fade(o, 1);
    TakeOff(other);
    PlayEffect(&SoundManager::Soap);
    if (Emptied(g->AllSoapApplyObj, o)) ListDone(*g);
  } else if (me == "ColliderObjSoapRemove" && tag == "Soap") {
    Fade(o, 0);
    TakeOff(other);
    if (Emptied(g->AllSoapremoveObj, o)) ListDone(*g);
  } else if (me == "ColliderObjDrop" && tag == "Drops") {
    Fade(o, 1);
    TakeOff(other);
    ContactEffect(*g, other);
    bool wasWaiting = RemoveFrom(g->AllDropsObj, o);
    // A wetted drop moves on to the polish brush's list, at most once: RemoveFrom erases a single
    // entry, so a duplicate would stay behind and keep that list from emptying.
    if (std::find(g->AllDropsObj2.begin(), g->AllDropsObj2.end(), o) == g->AllDropsObj2.end())
      g->AllDropsObj2.push_back(o);
    PlayEffect(&SoundManager::Soap);
    if (wasWaiting && g->AllDropsObj.empty()) ListDone(*g);
  }
}

void ToolsCollisionScript::StayRules(BoxTrigger* other) {
  GrageScript* g = GrageScript::instance;
  if (finished_ || !g) return;
  GameObject* o = other->gameObject();
  const std::string& me = gameObject()->name();
  const std::string& tag = o->tag();
  Image* img = o->Get<Image>();

  if (me == "ColliderObjWater" && tag == "Leaf") {
    if (!img) return;
    // The rest of the rule runs once per target, when its alpha has come down to 0.1; taking off
    // the area stops further rubbing while FadeAway clears the remainder.
    if (Rub(img, -0.2f, other) > 0.1f) return;
    TakeOff(other);
    FadeAway(o);
    bool removed = RemoveFrom(g->AllGreyDirt, o);
    Play(g->TaskParticle);
    if (removed && g->AllGreyDirt.empty()) NextTool(&SoundManager::CorrectThingHappenSound);
  } else if (me == "ColliderObjPolish1" && tag == "Polish") {
    if (!img) return;
    float a = Rub(img, 0.2f, other);
    if (SoundManager* s = SoundManager::instance) s->PlayLoop(s->PolishRemoverSound);
    // Here the coat is built up, so the target counts once alpha reaches 0.99. The loop sound
    // started above is ended by StopLoops when the tool is done.
    if (a < 0.99f) return;
    TakeOff(other);
    if (RemoveFrom(g->PolishObj, o) && PolishingDone(*g)) FinishPolishing(*g);
  } else if (me == "ColliderObjPolish1" && tag == "Drops") {
    Fade(o, 0);
    TakeOff(other);
    bool removed = RemoveFrom(g->AllDropsObj2, o);
    ContactEffect(*g, other);
    if (removed && PolishingDone(*g)) FinishPolishing(*g);
  } else if (me == "ColliderObjPolish2" && tag == "Polish") {
    if (!img) return;
    if (Rub(img, -0.2f, other) > 0.09f) return;
    TakeOff(other);
    FadeAway(o);
    bool removed = RemoveFrom(g->PolishRemoveObj, o);
    Play(g->TaskParticle);
    if (removed && g->PolishRemoveObj.empty()) {
      PlayEffect(&SoundManager::CorrectThingHappenSound);
      Done_This_Work();
    }
  }
}

// ------------------------------------------------------------ the tool is done

void ToolsCollisionScript::CheckStep() {
  GrageScript* g = GrageScript::instance;
  if (finished_ || !g || g->TruckCleaningTools.empty()) return;
  // Only the contact of the tool in use finishes its step (the tools
  // waiting in the wings lie on each other).
  if (GrageScript::ContactOf(g->TruckCleaningTools.front()) != gameObject()) return;
  // The step number is the count of tools already gone from the list: 8 buttons with 6 tools left
  // give step 2. While no tool has arrived step() is -1, which cannot match, so nothing is
  // finished early.
  if (g->step() != int(g->AllCleaningToolsButton.size() - g->TruckCleaningTools.size())) return;
  if (g->StepNearlyDone()) FinishStep(*g);
}

void ToolsCollisionScript::FinishStep(GrageScript& g) {
  // What is left of each list goes as this step's tool takes it.
  auto clear = [](std::vector<GameObject*>& list, auto look) {
    // The look runs while its list is being walked, so it must not change that same list; step 5
    // adds to the other drops list. The list is emptied only after the walk.
    for (GameObject* o : list) {
      if (!o) continue;
      if (auto* area = o->Get<BoxTrigger>()) TakeOff(area);
      look(o);
    }
    list.clear();
  };
  switch (g.step()) {
    case 0:
      clear(g.AllLeafList, [](GameObject* o) {
        if (auto* p = o->Get<TweenPresets>()) p->Restart("LeafLeave");
      });
      PlayEffect(&SoundManager::LevelCompleteSound1);
      Play(g.TaskParticle);
      Commmon_Again_ToolCallingMethod();
      break;
    case 1:
      clear(g.AllColoredDirt, [](GameObject* o) { ScaleTo(o, {0, 0, 0}, 0.5f).SetEase(EaseType::Linear); });
      ListDone(g);
      break;
    case 2:
      clear(g.AllGreyDirt, FadeAway);
      Play(g.TaskParticle);
      NextTool(&SoundManager::CorrectThingHappenSound);
      break;
    case 3:
      clear(g.AllSoapApplyObj, [](GameObject* o) { Fade(o, 1); });
      ListDone(g);
      break;
    case 4:
      clear(g.AllSoapremoveObj, [](GameObject* o) { Fade(o, 0); });
      ListDone(g);
      break;
    case 5:
      // The drops left are wetted too, and wait for the polish brush.
      clear(g.AllDropsObj, [&g](GameObject* o) {
        Fade(o, 1);
        if (std::find(g.AllDropsObj2.begin(), g.AllDropsObj2.end(), o) == g.AllDropsObj2.end()) g.AllDropsObj2.push_back(o);
      });
      ListDone(g);
      break;
    case 6:
      clear(g.PolishObj, [](GameObject* o) {
        if (Image* img = o->Get<Image>()) FadeTo(img, 1, 0.3f).SetEase(EaseType::Linear);
      });
      clear(g.AllDropsObj2, [](GameObject* o) { Fade(o, 0); });
      FinishPolishing(g);
      break;
    case 7:
      clear(g.PolishRemoveObj, FadeAway);
      Play(g.TaskParticle);
      PlayEffect(&SoundManager::CorrectThingHappenSound);
      Done_This_Work();
      break;
    default: break;
  }
}

void ToolsCollisionScript::Commmon_Again_ToolCallingMethod() {
  if (finished_) return;
  // Set before anything else, so that a contact rule and CheckStep in the same contact cannot both
  // start a change of tool. Removing the trigger and body then ends this object's contacts.
  finished_ = true;
  RemoveComponent<BoxTrigger>(gameObject());
  RemoveComponent<Rigidbody>(gameObject());
  StartRoutine(Wait_Next_ToolDelay());
}

Routine ToolsCollisionScript::Wait_Next_ToolDelay() {
  StopLoops();
  co_await Wait(1.f);
  // Fetched again after the wait, since the scene's script may have gone within that second.
  GrageScript* g = GrageScript::instance;
  if (!g) co_return;
  if (g->FrontBar) FillTo(g->FrontBar, 0, 2.f).SetEase(EaseType::Linear);
  // Done before the bar is called in, while the front of the list is still taken to be the tool
  // just used.
  RemoveDraggable(CurrentTool(*g));
  g->ToolBar_ComingMethod2();
}

void ToolsCollisionScript::Done_This_Work() {
  // Shares finished_ with Commmon_Again_ToolCallingMethod, so a contact object ends by one route
  // only. This one serves the last tool: the bar shrinks away and the level completes instead of
  // another tool being called.
  if (finished_) return;
  finished_ = true;
  RemoveComponent<BoxTrigger>(gameObject());
  RemoveComponent<Rigidbody>(gameObject());
  StartRoutine(Done_Tool_Work());
}

Routine ToolsCollisionScript::Done_Tool_Work() {
  co_await Wait(1.f);
  GrageScript* g = GrageScript::instance;
  if (!g) co_return;
  if (g->BackBar) ScaleTo(g->BackBar, {0, 0, 0}, 0.5f).SetEase(EaseType::Linear);
  RemoveDraggable(CurrentTool(*g));
  g->level_CompleteMethod();
}

}  // namespace game
