#include "engine/input.h"

#include <cmath>

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/screen.h"
#include "engine/world.h"

namespace rr {

namespace {
// The nearest object, from o up, with an active handler of kind H.
template <class H>
GameObject* HandlerOf(GameObject* o) {
  for (; o; o = o->parent()) {
    if (!o->activeInHierarchy() || o->pendingDestroy()) return nullptr;
    for (auto& c : o->components()) {
      if (!dynamic_cast<H*>(c.get())) continue;
      if (c->isActiveAndEnabled()) return o;
    }
  }
  return nullptr;
}

// Send to every active handler of kind H on the object. The handlers are
// chosen before any is told (a handler may switch another off); an object
// has a few components, so they are held on the stack.
template <class H, class F>
void Send(GameObject* o, F&& fn) {
  if (!o || o->pendingDestroy()) return;
  constexpr size_t kMax = 16;
  Component* targets[kMax];
  size_t n = 0;
  for (auto& c : o->components())
    if (n < kMax && dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) targets[n++] = c.get();
  for (size_t i = 0; i < n; ++i)
    if (!targets[i]->pendingDestroy() && targets[i]->isActiveAndEnabled()) fn(dynamic_cast<H*>(targets[i]));
}

// A fingertip is about 120 canvas units across. A button drawn smaller than
// that takes a press anywhere within a fingertip-sized box round its
// middle, over whatever lies under it there (the machine it sits on); what
// is drawn over the button (a popup, a neighbour on top) keeps the press.
constexpr float kFingertip = 120;

GameObject* Hit(const DrawList& list, Vec2 world) {
  GameObject* exact = list.Raycast(world);
  for (size_t i = list.cmds.size(); i-- > 0;) {
    const DrawCmd& d = list.cmds[i];
    if (d.obj == exact) break;  // what is drawn under the press stays under it
    if (!d.raycast) continue;
    const auto* b = d.obj->Get<Button>();
    if (!b || !b->isActiveAndEnabled() || !b->interactable) continue;
    float sx = std::sqrt(d.m.a * d.m.a + d.m.b * d.m.b), sy = std::sqrt(d.m.c * d.m.c + d.m.d * d.m.d);
    if (sx <= 0 || sy <= 0) continue;
    Vec2 mn = d.rectMin, mx = d.rectMax, c = (mn + mx) * 0.5f;
    float hw = std::max((mx.x - mn.x) * 0.5f, kFingertip * 0.5f / sx);
    float hh = std::max((mx.y - mn.y) * 0.5f, kFingertip * 0.5f / sy);
    Vec2 l = d.m.inverse().apply(world);
    if (std::fabs(l.x - c.x) <= hw && std::fabs(l.y - c.y) <= hh) return const_cast<GameObject*>(d.obj);
  }
  return exact;
}

bool Holds(const GameObject* g, const GameObject* o) {
  if (g == o) return true;
  for (const GameObject* c : g->children())
    if (Holds(c, o)) return true;
  return false;
}

// A target still standing (same object as when it was chosen).
GameObject* Alive(GameObject* o, uint64_t id) {
  if (!o || id == 0) return nullptr;
  World& w = World::Get();
  bool found = false;
  if (Scene* s = w.activeScene())
    for (auto& r : s->roots)
      if (!found && Holds(r.get(), o)) found = true;
  for (GameObject* r : w.persistentRoots())
    if (!found && Holds(r, o)) found = true;
  return found && o->id() == id && !o->pendingDestroy() ? o : nullptr;
}
}  // namespace

void Input::PushCanvas(PointerInput::Type t, Vec2 world, int64_t finger) {
  Push({t, Screen::ToScreen(world), finger});
}

Vec2 Input::worldPosition() { return Screen::ToWorld(pos_); }

bool Input::dragging() {
  for (const Pointer& p : pointers_)
    if (p.down && p.dragging) return true;
  return false;
}

void Input::Reset() {
  queue_.clear();
  keys_.clear();
  for (Pointer& p : pointers_) p = Pointer{};
  held_ = 0;
  touches_ = 0;
  lastHit_ = nullptr;
}

void Input::Cancel() {
  queue_.clear();
  DrawList none;
  for (Pointer& p : pointers_)
    if (p.down) {
      p.clickTarget = nullptr;  // a lift by a screen coming over is no tap
      Up(none, p, p.pos);
    }
}

bool Input::ScreenPointOf(const GameObject* o, Vec2& px) {
  if (!o) return false;
  Vec2 size = o->rectSize();
  Vec2 pv = o->rect().pivot;
  Vec2 centre{(0.5f - pv.x) * size.x, (0.5f - pv.y) * size.y};
  px = Screen::ToScreen(o->worldMatrix().apply(centre));
  return true;
}

bool Input::WorksNothingAt(Vec2 px) {
  static DrawList list;  // kept: asking again allocates nothing
  list.Build();
  GameObject* hit = Hit(list, Screen::ToWorld(px));
  return !HandlerOf<IPointerDownHandler>(hit) && !HandlerOf<IPointerClickHandler>(hit) && !HandlerOf<IDragHandler>(hit);
}

bool Input::Reachable(const GameObject* o) {
  Vec2 px;
  if (!o || !o->activeInHierarchy() || !ScreenPointOf(o, px)) return false;
  // Off the screen (a tool waiting in the wings, a button not yet slid in):
  // no finger can get there.
  if (px.x < 0 || px.y < 0 || px.x > float(Screen::pixelW) || px.y > float(Screen::pixelH)) return false;
  static DrawList list;  // kept: asking again allocates nothing
  list.Build();
  const GameObject* hit = Hit(list, Screen::ToWorld(px));
  for (const GameObject* h = hit; h; h = h->parent())
    if (h == o) return true;
  for (const GameObject* p = o; p && hit; p = p->parent())
    if (p == hit) return true;
  return false;
}

Input::Pointer* Input::Of(int64_t finger) {
  for (Pointer& p : pointers_)
    if (p.down && p.finger == finger) return &p;
  return nullptr;
}

// The finger down longest leads; its position is the one code without a
// finger of its own asks for.
void Input::UpdatePrimary() {
  const Pointer* lead = nullptr;
  for (const Pointer& p : pointers_)
    if (p.down && (!lead || p.since < lead->since)) lead = &p;
  if (lead) pos_ = lead->pos;
}

PointerEvent Input::EventOf(const Pointer& p, Vec2 px, Vec2 delta) {
  PointerEvent ev{px, delta, p.pressPos, p.downTarget};
  ev.finger = p.finger;
  ev.hit = p.hit;
  return ev;
}

void Input::Process(const DrawList& list) {
  while (!queue_.empty()) {
    PointerInput e = queue_.front();
    queue_.pop_front();
    Pointer* p = Of(e.finger);
    switch (e.type) {
      case PointerInput::Type::Down:
        // A second press of a finger already down is the same press.
        if (!p) Down(list, e.finger, e.screen);
        break;
      case PointerInput::Type::Move:
        if (p) Move(*p, e.screen);
        else if (!held_) pos_ = e.screen;  // the mouse wandering with no button down
        break;
      case PointerInput::Type::Up:
        if (p) Up(list, *p, e.screen);
        break;
    }
    UpdatePrimary();
    // A handler may have removed objects: let that take effect first.
    World::Get().FlushDestroyed();
  }
  while (!keys_.empty()) {
    Key k = keys_.front();
    keys_.pop_front();
    // Everyone listening as the key came, in the order they woke; a handler
    // that a press hides or removes hears no more.
    for (IKeyHandler* h : World::Get().FindObjectsOfType<IKeyHandler>())
      if (auto* c = dynamic_cast<Component*>(h); c && !c->pendingDestroy() && c->isActiveAndEnabled()) h->OnKey(k);
    World::Get().FlushDestroyed();
  }
}

void Input::Down(const DrawList& list, int64_t finger, Vec2 px) {
  Pointer* slot = nullptr;
  for (Pointer& p : pointers_)
    if (!p.down) {
      slot = &p;
      break;
    }
  if (!slot) return;  // more fingers than a hand has: this one is not heard
  static uint64_t order = 0;
  Pointer& p = *slot;
  p = Pointer{};
  p.down = true;
  p.finger = finger;
  p.since = ++order;
  ++held_;
  ++touches_;
  p.pos = p.pressPos = p.last = px;
  GameObject* hit = Hit(list, Screen::ToWorld(px));
  lastHit_ = p.hit = hit;
  GameObject* drag = HandlerOf<IDragHandler>(hit);
  // A thing another finger holds stays that finger's: this one rests on it
  // and works nothing.
  for (const Pointer& q : pointers_)
    if (&q != &p && q.down && drag && q.dragTarget == drag) return;
  p.downTarget = HandlerOf<IPointerDownHandler>(hit);
  p.clickTarget = HandlerOf<IPointerClickHandler>(hit);
  p.dragTarget = drag;
  p.downId = p.downTarget ? p.downTarget->id() : 0;
  p.clickId = p.clickTarget ? p.clickTarget->id() : 0;
  p.dragId = p.dragTarget ? p.dragTarget->id() : 0;
  PointerEvent ev = EventOf(p, px, {0, 0});
  Send<IPointerDownHandler>(p.downTarget, [&](IPointerDownHandler* h) { h->OnPointerDown(ev); });
}

void Input::Move(Pointer& p, Vec2 px) {
  p.pos = px;
  PointerEvent ev = EventOf(p, px, px - p.last);
  GameObject* drag = Alive(p.dragTarget, p.dragId);
  if (!p.dragging && drag) {
    if ((px - p.pressPos).length() >= dragThreshold * Screen::scale) {
      p.dragging = true;
      // The press position begins the drag; the rest of the way is the first drag step.
      Send<IBeginDragHandler>(drag, [&](IBeginDragHandler* h) { h->OnBeginDrag(ev); });
      ev.delta = px - p.pressPos;
      Send<IDragHandler>(drag, [&](IDragHandler* h) { h->OnDrag(ev); });
    }
  } else if (p.dragging && drag) {
    Send<IDragHandler>(drag, [&](IDragHandler* h) { h->OnDrag(ev); });
  }
  p.last = px;
}

void Input::Up(const DrawList& list, Pointer& p, Vec2 px) {
  if (!p.down) return;
  if (px != p.last) Move(p, px);
  // What is carried is where the finger let go: its areas meet what lies
  // there now, so a drop on its place counts even when no physics step ran
  // since the finger got there.
  if (p.dragging)
    if (GameObject* drag = Alive(p.dragTarget, p.dragId)) Physics::Settle(drag);
  p.down = false;
  --held_;
  p.pos = px;
  pos_ = px;
  PointerEvent ev = EventOf(p, px, {0, 0});
  GameObject* down = Alive(p.downTarget, p.downId);
  Send<IPointerUpHandler>(down, [&](IPointerUpHandler* h) { h->OnPointerUp(ev); });
  if (!p.dragging) {
    GameObject* click = Alive(p.clickTarget, p.clickId);
    GameObject* hit = Hit(list, Screen::ToWorld(px));
    // A finger that stayed where it pressed taps what it pressed, even if
    // that slid on from under it meanwhile (a button coming in).
    bool stayed = (px - p.pressPos).length() < dragThreshold * Screen::scale;
    if (click && (stayed || HandlerOf<IPointerClickHandler>(hit) == click))
      Send<IPointerClickHandler>(click, [&](IPointerClickHandler* h) { h->OnPointerClick(ev); });
  } else {
    GameObject* drag = Alive(p.dragTarget, p.dragId);
    Send<IEndDragHandler>(drag, [&](IEndDragHandler* h) { h->OnEndDrag(ev); });
  }
  p.dragging = false;
  p.downTarget = p.clickTarget = p.dragTarget = p.hit = nullptr;
}

void Input::ScreenChanged(const Screen::Fit& before) {
  auto keep = [&](Vec2& px) { px = Screen::ToScreen(before.ToWorld(px)); };
  keep(pos_);
  for (Pointer& p : pointers_) {
    keep(p.pos);
    keep(p.pressPos);
    keep(p.last);
  }
}

int Input::Dragged(GameObject* out[kMaxPointers]) {
  int n = 0;
  for (Pointer& p : pointers_)
    if (p.down && p.dragging)
      if (GameObject* o = Alive(p.dragTarget, p.dragId)) out[n++] = o;
  return n;
}

}  // namespace rr
