#include "engine/input.h"

#include "engine/behaviour.h"
#include "engine/components.h"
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

void Input::PushCanvas(PointerInput::Type t, Vec2 world) { Push({t, Screen::ToScreen(world)}); }

Vec2 Input::worldPosition() { return Screen::ToWorld(pos_); }

void Input::Reset() {
  queue_.clear();
  keys_.clear();
  held_ = dragging_ = false;
  downTarget_ = clickTarget_ = dragTarget_ = lastHit_ = nullptr;
  downId_ = clickId_ = dragId_ = 0;
  finger_ = 0;
}

void Input::Cancel() {
  queue_.clear();
  if (!held_) return;
  Vec2 at = pos_;
  DrawList none;
  Up(none, at);
}

bool Input::ScreenPointOf(const GameObject* o, Vec2& px) {
  if (!o) return false;
  Vec2 size = o->rectSize();
  Vec2 pv = o->rect().pivot;
  Vec2 centre{(0.5f - pv.x) * size.x, (0.5f - pv.y) * size.y};
  px = Screen::ToScreen(o->worldMatrix().apply(centre));
  return true;
}

bool Input::Reachable(const GameObject* o) {
  Vec2 px;
  if (!o || !o->activeInHierarchy() || !ScreenPointOf(o, px)) return false;
  // Off the screen (a tool waiting in the wings, a button not yet slid in):
  // no finger can get there.
  if (px.x < 0 || px.y < 0 || px.x > float(Screen::pixelW) || px.y > float(Screen::pixelH)) return false;
  static DrawList list;  // kept: asking again allocates nothing
  list.Build();
  const GameObject* hit = list.Raycast(Screen::ToWorld(px));
  for (const GameObject* h = hit; h; h = h->parent())
    if (h == o) return true;
  for (const GameObject* p = o; p && hit; p = p->parent())
    if (p == hit) return true;
  return false;
}

void Input::Process(const DrawList& list) {
  while (!queue_.empty()) {
    PointerInput e = queue_.front();
    queue_.pop_front();
    // One finger makes one drag: the others move and lift unheard.
    if (held_ && e.finger != finger_) continue;
    switch (e.type) {
      case PointerInput::Type::Down:
        finger_ = e.finger;
        Down(list, e.screen);
        break;
      case PointerInput::Type::Move: Move(e.screen); break;
      case PointerInput::Type::Up: Up(list, e.screen); break;
    }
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

void Input::Down(const DrawList& list, Vec2 px) {
  if (held_) return;  // a second finger is not a second drag
  held_ = true;
  ++touches_;
  dragging_ = false;
  pos_ = pressPos_ = last_ = px;
  GameObject* hit = list.Raycast(Screen::ToWorld(px));
  lastHit_ = hit;
  downTarget_ = HandlerOf<IPointerDownHandler>(hit);
  clickTarget_ = HandlerOf<IPointerClickHandler>(hit);
  dragTarget_ = HandlerOf<IDragHandler>(hit);
  downId_ = downTarget_ ? downTarget_->id() : 0;
  clickId_ = clickTarget_ ? clickTarget_->id() : 0;
  dragId_ = dragTarget_ ? dragTarget_->id() : 0;
  PointerEvent ev{px, {0, 0}, pressPos_, downTarget_};
  Send<IPointerDownHandler>(downTarget_, [&](IPointerDownHandler* h) { h->OnPointerDown(ev); });
}

void Input::Move(Vec2 px) {
  if (!held_) {
    pos_ = px;
    return;
  }
  pos_ = px;
  PointerEvent ev{px, px - last_, pressPos_, downTarget_};
  GameObject* drag = Alive(dragTarget_, dragId_);
  if (!dragging_ && drag) {
    if ((px - pressPos_).length() >= dragThreshold * Screen::scale) {
      dragging_ = true;
      // The press position begins the drag; the rest of the way is the first drag step.
      Send<IBeginDragHandler>(drag, [&](IBeginDragHandler* h) { h->OnBeginDrag(ev); });
      ev.delta = px - pressPos_;
      Send<IDragHandler>(drag, [&](IDragHandler* h) { h->OnDrag(ev); });
    }
  } else if (dragging_ && drag) {
    Send<IDragHandler>(drag, [&](IDragHandler* h) { h->OnDrag(ev); });
  }
  last_ = px;
}

void Input::Up(const DrawList& list, Vec2 px) {
  if (!held_) return;
  if (px != last_) Move(px);
  held_ = false;
  pos_ = px;
  PointerEvent ev{px, {0, 0}, pressPos_, downTarget_};
  GameObject* down = Alive(downTarget_, downId_);
  Send<IPointerUpHandler>(down, [&](IPointerUpHandler* h) { h->OnPointerUp(ev); });
  if (!dragging_) {
    GameObject* click = Alive(clickTarget_, clickId_);
    GameObject* hit = list.Raycast(Screen::ToWorld(px));
    if (click && HandlerOf<IPointerClickHandler>(hit) == click)
      Send<IPointerClickHandler>(click, [&](IPointerClickHandler* h) { h->OnPointerClick(ev); });
  } else {
    GameObject* drag = Alive(dragTarget_, dragId_);
    Send<IEndDragHandler>(drag, [&](IEndDragHandler* h) { h->OnEndDrag(ev); });
  }
  dragging_ = false;
  downTarget_ = clickTarget_ = dragTarget_ = nullptr;
}

void Input::ScreenChanged(const Screen::Fit& before) {
  pos_ = Screen::ToScreen(before.ToWorld(pos_));
  pressPos_ = Screen::ToScreen(before.ToWorld(pressPos_));
  last_ = Screen::ToScreen(before.ToWorld(last_));
}

GameObject* Input::dragged() { return held_ && dragging_ ? Alive(dragTarget_, dragId_) : nullptr; }

}  // namespace rr
