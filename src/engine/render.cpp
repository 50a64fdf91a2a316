/*
 * Flattens the world's object trees into one list of draw commands, and answers pointer hits from
 * that same list. Build queues the root objects, then Visit walks each queued subtree depth first,
 * appending commands and queueing nested canvases that sort on their own. Each subtree leaves one
 * contiguous range of commands, and the ranges are finally put in sorting order. Commands hold raw
 * pointers to objects, components and sprites, so a list must be rebuilt before use once any of
 * those is gone.
 */
#include "engine/render.h"

#include <algorithm>

#include "engine/world.h"

namespace rr {

// The position in layers is the paint rank: "Drag" gives 3 and lands over "UICanvas" at 2. An
// unknown name falls back to 0, the same as "Default".
int DrawList::LayerIndex(const std::string& layer) {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i] == layer) return int(i);
  return 0;
}

// A component's type never changes: cast once, not at every frame.
DrawList::Kind DrawList::KindOf(const Component* c) {
  if (c->drawKind_ < 0) {
    c->drawKind_ = dynamic_cast<const Image*>(c)            ? kImage
                   : dynamic_cast<const Text*>(c)           ? kText
                   : dynamic_cast<const ParticleSystem*>(c) ? kParticles
                   : dynamic_cast<const Canvas*>(c)         ? kCanvas
                   : dynamic_cast<const CanvasGroup*>(c)    ? kGroup
                                                            : kOther;
  }
  return Kind(c->drawKind_);
}

// alpha and blocked are passed by value, so a group's changes reach its descendants but not its
// siblings. slotRoot stops a slot's own canvas from being queued again, which would never end.
void DrawList::Visit(const GameObject* o, const Affine& parent, float alpha, bool blocked, bool slotRoot) {
  if ((!o->activeSelf() && !hidden_) || o->pendingDestroy()) return;
  const Canvas* cv = nullptr;
  const CanvasGroup* group = nullptr;
  // The group must be found before any command is made, since it also affects pictures listed
  // ahead of it on the same object.
  for (auto& c : o->components()) {
    if (c->pendingDestroy()) continue;
    Kind k = KindOf(c.get());
    if (k == kCanvas && !cv) cv = static_cast<const Canvas*>(c.get());
    if (k == kGroup && !group) group = static_cast<const CanvasGroup*>(c.get());
  }
  if (cv && cv->overrideSorting && !slotRoot && cv->enabled()) {
    // Drawn later, in its own sorting slot.
    pending_.push_back({o, parent, alpha, blocked, LayerIndex(cv->sortingLayer), cv->sortingOrder, int(pending_.size())});
    return;
  }
  Affine m = parent * o->localMatrix();
  // Nested groups multiply, so 0.5 inside 0.5 draws at 0.25. blocked is only ever set here, so an
  // inner group cannot undo an outer one.
  if (group && group->enabled()) {
    alpha *= group->alpha;
    if (!group->blocksRaycasts) blocked = true;
  }
  Vec2 size = o->rectSize();
  Vec2 pv = o->rect().pivot;
  // The pivot is the local origin: a 100 by 40 object with pivot (0.5, 0.5) spans (-50, -20) to
  // (50, 20).
  Vec2 mn{-pv.x * size.x, -pv.y * size.y}, mx{(1 - pv.x) * size.x, (1 - pv.y) * size.y};
  // A picture or a text fills the object's rectangle.
  auto rectCmd = [&](DrawCmd::Kind k, Color color, bool raycastTarget) {
    DrawCmd d;
    d.kind = k;
    d.obj = o;
    d.m = m;
    d.rectMin = mn;
    d.rectMax = mx;
    d.color = color;
    d.color.a *= alpha;
    d.raycast = raycastTarget && !blocked;
    return d;
  };
  for (auto& c : o->components()) {
    if (c->pendingDestroy() || (!c->enabled() && !hidden_)) continue;
    const Component* p = c.get();
    Kind kind = KindOf(p);
    if (kind == kImage) {
      auto* img = static_cast<const Image*>(p);
      DrawCmd d = rectCmd(DrawCmd::Kind::Image, img->color, img->raycastTarget);
      d.image = img;
      d.sprite = &img->sprite;
      cmds.push_back(d);
    } else if (kind == kText) {
      auto* t = static_cast<const Text*>(p);
      DrawCmd d = rectCmd(DrawCmd::Kind::Text, t->color, t->raycastTarget);
      d.text = t;
      cmds.push_back(d);
    } else if (kind == kParticles) {
      auto* ps = static_cast<const ParticleSystem*>(p);
      if (!ps->particles().empty()) {
        DrawCmd d;
        d.kind = DrawCmd::Kind::Particle;
        d.obj = o;
        d.color = {1, 1, 1, alpha};
        cmds.push_back(d);
      }
    }
  }
  for (const GameObject* ch : o->children()) Visit(ch, m, alpha, blocked, false);
}

// Counts an upper limit, inactive objects included: one slot per root plus one per canvas.
void DrawList::Reserve() {
  World& w = World::Get();
  reservedAt_ = w.treesAdded();
  size_t draws = 0, slots = 0;
  auto count = [&](auto& self, const GameObject* o) -> void {
    for (auto& c : o->components()) {
      Kind k = KindOf(c.get());
      if (k == kImage || k == kText || k == kParticles) ++draws;
      else if (k == kCanvas) ++slots;
    }
    for (const GameObject* ch : o->children()) self(self, ch);
  };
  auto root = [&](const GameObject* r) {
    ++slots;
    count(count, r);
  };
  if (Scene* s = w.activeScene())
    for (auto& r : s->roots) root(r.get());
  for (GameObject* r : w.persistentRoots()) root(r);
  cmds.reserve(draws);
  scratch_.reserve(draws);
  pending_.reserve(slots);
  slots_.reserve(slots);
}

void DrawList::KeepRoom() {
  if (World::Get().treesAdded() != reservedAt_) Reserve();
}

void DrawList::Build(bool hidden) {
  hidden_ = hidden;
  cmds.clear();
  slots_.clear();
  pending_.clear();
  World& w = World::Get();
  // A new scene or a new tree (a popup, a banner): make room at once for
  // all of it, so that what comes into view later needs no more.
  if (w.treesAdded() != reservedAt_) Reserve();
  int seq = 0;
  auto addRoots = [&](GameObject* r) {
    if ((!r->activeSelf() && !hidden_) || r->pendingDestroy()) return;
    const Canvas* cv = r->Get<Canvas>();
    int layer = cv ? LayerIndex(cv->sortingLayer) : 0;
    int order = cv ? cv->sortingOrder : 0;
    pending_.push_back({r, Affine{}, 1.f, false, layer, order, seq++});
  };
  if (Scene* s = w.activeScene())
    for (auto& r : s->roots) addRoots(r.get());
  for (GameObject* r : w.persistentRoots()) addRoots(r);
  // Each slot's subtree may add more slots (nested canvases with their own sorting).
  for (size_t i = 0; i < pending_.size(); ++i) {
    Pending p = pending_[i];
    size_t begin = cmds.size();
    Visit(p.obj, p.parent, p.alpha, p.blocked, true);
    slots_.push_back({p.layer, p.order, int(i), begin, cmds.size()});
  }
  if (slots_.size() > 1) {
    // seq tells every slot apart, so a plain sort keeps the order (and needs no buffer).
    std::sort(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      return a.seq < b.seq;
    });
    scratch_.clear();
    // With ranges [0,4) and [4,6), if the second sorts first, the commands come out as 4, 5, 0, 1,
    // 2, 3.
    for (auto& s : slots_) scratch_.insert(scratch_.end(), cmds.begin() + long(s.begin), cmds.begin() + long(s.end));
    cmds.swap(scratch_);
  }
}

GameObject* DrawList::Raycast(Vec2 world) const {
  for (size_t i = cmds.size(); i-- > 0;) {
    const DrawCmd& d = cmds[i];
    if (!d.raycast) continue;
    // Taking the point into object space lets a rotated or scaled object be tested against its
    // plain rectangle, edges included.
    Vec2 l = d.m.inverse().apply(world);
    if (l.x >= d.rectMin.x && l.x <= d.rectMax.x && l.y >= d.rectMin.y && l.y <= d.rectMax.y)
      return const_cast<GameObject*>(d.obj);
  }
  return nullptr;
}

}  // namespace rr
