// The five rescue controller types, their contact rules, and the built-in
// player's play of every rescue scene. The play reads the controller's own
// fields, so it serves each level's scene whatever its layout: tap the
// phone, dial the four numbers, hold the drive button until the pick-up,
// carry the person onto the stretcher, then next.
#include "draggable/GrageToolDrag.h"
#include "engine/components.h"
#include "engine/player.h"
#include "engine/world.h"
#include "rescue/AccidentLevelScript.h"
#include "rescue/ObjectMovement.h"

namespace game {

void AddRescueRules();

namespace {

using namespace rr;

bool Shows(const GameObject* o) { return o && o->activeInHierarchy(); }

bool Pressable(const Button* b) { return b && b->isActiveAndEnabled() && b->gameObject()->activeInHierarchy(); }

// The first object of that name in the loaded scene.
GameObject* Named(const std::string& name) {
  std::vector<GameObject*> stack = World::Get().roots();
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->name() == name) return o;
    for (GameObject* c : o->children()) stack.push_back(c);
  }
  return nullptr;
}

// Which way the person is: the left button slides the street to the left,
// so it brings someone lying to the right of the ambulance's contact area.
bool PersonAhead() {
  GameObject* hit = Named("CharacterHitCollider");
  GameObject* pick = Named("CharacterPickCollider");
  if (!hit || !pick) return true;
  return pick->worldPosition().x >= hit->worldPosition().x;
}

// The next button has slid in.
bool NextIn(const GameObject* next) { return next && next->anchoredPosition().x <= -199.f; }

// Any of the first four dial keys from the i-th on can be pressed: dialling
// has got that far.
bool KeyFrom(const AccidentLevelScript* c, size_t i) {
  for (; i < 4 && i < c->AllDialBtns.size(); ++i)
    if (Pressable(c->AllDialBtns[i])) return true;
  return false;
}
// Past the dialling: the drive control or the next button is there.
bool Later(const AccidentLevelScript* c) { return Shows(c->ControllerOFAmbulanceObj) || NextIn(c->NextBtn); }
// The person is in the ambulance already.
bool Carried(const AccidentLevelScript* c) { return !Shows(c->AccidentCharacter) || NextIn(c->NextBtn); }

// The play goes on from wherever the scene is: a step that is already done
// (by a child's own touches) is skipped, not waited for.
Routine PlayRescue(Player& p, int level) {
  co_await WaitUntil([level] { return AccidentLevelScript::Of(level) != nullptr; });
  AccidentLevelScript* c = AccidentLevelScript::Of(level);
  GameObject* next = c->NextBtn;
  // The accident plays; the phone comes up.
  co_await WaitUntil([c] { return Shows(c->MobilePhone1) || KeyFrom(c, 0) || Later(c); });
  if (!KeyFrom(c, 0) && !Later(c)) {
    co_await Wait(0.8f);
    co_await p.Tap(c->MobilePhone1->path());
  }
  // Dial the highlighted numbers in turn.
  for (size_t i = 0; i < 4 && i < c->AllDialBtns.size(); ++i) {
    Button* b = c->AllDialBtns[i];
    if (!b) co_return;
    co_await WaitUntil([c, b, i] { return Pressable(b) || KeyFrom(c, i + 1) || Later(c); });
    if (!Pressable(b)) continue;
    co_await Wait(0.6f);
    co_await p.Tap(b->gameObject()->path());
  }
  if (c->data.driven) {
    // Drive towards the person until the ambulance reaches them; at the end
    // of the road, the other way.
    GameObject* person = c->AccidentCharacter;
    co_await WaitUntil([c] { return Shows(c->ControllerOFAmbulanceObj) || Carried(c); });
    co_await Wait(0.8f);
    CarMovementScript* car = c->_carMovementScript;
    if (!car || !car->LeftBtn || !car->RightBtn) co_return;
    bool forward = PersonAhead();
    while (Shows(c->ControllerOFAmbulanceObj)) {
      Image* btn = forward ? car->LeftBtn : car->RightBtn;
      co_await p.Hold(btn->gameObject()->path(), 0.5f);
      ObjectMovement* drive = ObjectMovement::Instance;
      if (drive && drive->MovementBg) {
        float x = drive->MovementBg->anchoredPosition().x;
        if (forward && x <= drive->minX) forward = false;
        else if (!forward && x >= drive->maxX) forward = true;
      }
    }
    // The stretcher comes out: carry the person onto it (again if they spring back).
    if (!person || !c->AmbulanceStretcher) co_return;
    co_await WaitUntil([c, person] {
      auto* drag = person->Get<GrageToolDrag>();
      return (drag && drag->isActiveAndEnabled()) || Carried(c);
    });
    co_await Wait(0.8f);
    for (int tries = 0; tries < 5 && !Carried(c); ++tries) {
      co_await p.DragTo(person->path(), c->AmbulanceStretcher->path(), 1.2f);
      co_await Wait(0.6f);
    }
  }
  // Off to the clinic once the next button has slid in.
  if (!next) co_return;
  co_await WaitUntil([next] { return NextIn(next); });
  co_await Wait(0.6f);
  co_await p.Tap(next->path());
}

}  // namespace

void RegisterRescueLevels() {
  Registry::Add<AccidentLevel1Script>("AccidentLevel1Script");
  Registry::Add<AccidentLevel2Script>("AccidentLevel2Script");
  Registry::Add<AccidentLevel3Script>("AccidentLevel3Script");
  Registry::Add<AccidentLevel4Script>("AccidentLevel4Script");
  Registry::Add<AccidentLevel5Script>("AccidentLevel5Script");
  AddRescueRules();
  for (int level = 1; level <= 5; ++level)
    Player::Register("Level" + std::to_string(level), [level](Player& p) { return PlayRescue(p, level); });
}

}  // namespace game
