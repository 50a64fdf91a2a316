/*
 * Plays a clinic scene from a list of offers, each pairing a readiness check with an action:
 * PlayOffers keeps doing the first ready one until an offer marked last is done. No progress is
 * recorded; the live scene decides what can be done next, and list order decides between offers
 * that are ready together. The offer builders keep the Player by reference, so it must outlive the
 * running play.
 */
#include "clinic/ClinicPlay.h"

#include "clinic/ClinicFrame.h"
#include "draggable/GrageToolDrag.h"
#include "engine/components.h"

namespace game {

using namespace rr;

bool Showing(Player& p, const std::string& path) {
  GameObject* o = p.Find(path);
  return o && o->activeInHierarchy();
}

bool ButtonReady(Player& p, const std::string& path) {
  GameObject* o = p.Find(path);
  auto* b = o ? o->Get<Button>() : nullptr;
  return b && b->isActiveAndEnabled();
}

bool DragReady(Player& p, const std::string& path) {
  GameObject* o = p.Find(path);
  auto* d = o ? o->Get<GrageToolDrag>() : nullptr;
  return d && d->isActiveAndEnabled();
}

// A trigger already marked for destruction counts as taken, even while the object itself can still
// be found.
bool Free(Player& p, const std::string& place) {
  GameObject* o = p.Find(place);
  auto* area = o ? o->Get<BoxTrigger>() : nullptr;
  return area && !area->pendingDestroy();
}

// A short pause before each step, as a child looks before touching; the
// step is taken only if the scene still offers it after the pause.
Routine PlayOffers(Player& p, std::vector<Offer> offers) {
  auto first = [&offers]() -> Offer* {
    for (Offer& o : offers)
      if (o.ready()) return &o;
    return nullptr;
  };
  for (;;) {
    co_await WaitUntil([&first] { return first() != nullptr; });
    co_await Wait(0.6f);
    // This second look can return a different offer from the one that ended the wait, if an entry
    // earlier in the list has become ready meanwhile.
    Offer* o = first();
    if (!o) continue;
    co_await o->act();
    if (o->last) co_return;
    co_await Wait(0.3f);
  }
}

Offer Carry(Player& p, std::string tool, std::string target) {
  return {[&p, tool] { return DragReady(p, tool); }, [&p, tool, target] { return p.DragTo(tool, target, 1.0f); }};
}

Offer TapWhenHeld(Player& p, std::string tapArea, std::function<Animator*()> anim) {
  // The speed is compared with exactly 0, the value the treatments set to hold an animation. Their
  // tap handlers set it to 1, which withdraws this offer until the next hold.
  return {[&p, tapArea, anim] {
            Animator* a = anim();
            return Showing(p, tapArea) && a && a->isActiveAndEnabled() && a->speed == 0;
          },
          [&p, tapArea] { return p.Tap(tapArea); }};
}

Offer TapWhenOn(Player& p, std::string button) {
  return {[&p, button] { return ButtonReady(p, button); }, [&p, button] { return p.Tap(button); }};
}

Offer WithFirst(Player& p, std::string tool, std::vector<std::string> places,
                std::function<bool(const std::string&)> fits, std::function<WaitUntil(const std::string&)> act) {
  auto first = [places, fits]() -> const std::string* {
    for (const std::string& place : places)
      if (fits(place)) return &place;
    return nullptr;
  };
  return {[&p, tool, first] { return DragReady(p, tool) && first(); },
          [first, act] {
            // The place is looked up anew, since the one seen by the ready check may have been
            // filled by now. If none fits any more, the act is a wait that is over at once, and
            // the play loop simply looks for its next offer.
            const std::string* place = first();
            return place ? act(*place) : WaitUntil([] { return true; });
          }};
}

Offer CarryToFree(Player& p, std::string piece, std::vector<std::string> places) {
  return WithFirst(
      p, piece, std::move(places), [&p](const std::string& place) { return Free(p, place); },
      [&p, piece](const std::string& place) { return p.DragTo(piece, place, 1.0f); });
}

Offer NextOffer(Player& p) {
  return {[&p] {
            GameObject* o = p.Find("Canvas/NextBtn");
            // The position decides, not the button's state: at x = -150 the offer is withheld, at
            // -199.5 or further left it is ready.
            return o && o->anchoredPosition().x <= -199.5f;
          },
          [&p] { return p.Tap("Canvas/NextBtn"); }, true};
}

std::vector<Offer> CheckUpOffers(Player& p) {
  const std::string up = "Canvas/CheckUp/", tools = "Canvas/Tools/", patient = "Canvas/Patient/";
  return {
      TapWhenOn(p, up + "NebulizerBtn"),
      TapWhenOn(p, up + "ThermometerBtn"),
      TapWhenOn(p, up + "BPBtn"),
      Carry(p, tools + "NebulizerMachineParent", patient + "ColliderNebulizer1"),
      Carry(p, tools + "Thermometer", patient + "ColliderThermometer"),
      Carry(p, tools + "BPMachineParent", patient + "ColliderBP1"),
      TapWhenOn(p, tools + "NebulizerMachineParent/NebulizerOnBtn"),
      TapWhenOn(p, tools + "BPMachineParent/BloodPressureOnBtn"),
  };
}

}  // namespace game
