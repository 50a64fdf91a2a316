#include "engine/layout.h"

#include <vector>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace rr {

namespace {

struct Placed {
  GameObject* obj;
  Vec2 anchored;
};

void Collect(GameObject* o, std::vector<Placed>& out) {
  out.push_back({o, o->anchoredPosition()});
  for (GameObject* c : o->children()) Collect(c, out);
}

}  // namespace

void Refit(int w, int h) {
  Screen::Fit before = Screen::Now();
  std::vector<Placed> placed;
  for (GameObject* r : World::Get().allRoots()) Collect(r, placed);
  GameObject* held[Input::kMaxPointers];
  Vec3 heldAt[Input::kMaxPointers];
  int carried = Input::Dragged(held);
  for (int i = 0; i < carried; ++i) heldAt[i] = held[i]->worldPosition();

  Screen::Resize(w, h);
  ++Screen::changes;
  // An object's anchored position is its offset from its anchors in its
  // parent's rectangle: kept, it keeps the object's distance to the corner
  // or edge it is anchored to. Sizes follow their anchors by themselves.
  for (const Placed& p : placed) {
    Vec3 was = p.obj->localPosition();
    p.obj->setAnchoredPosition(p.anchored);
    Vec3 now = p.obj->localPosition();
    if (now.x != was.x || now.y != was.y) Tweens::Shift(p.obj, {now.x - was.x, now.y - was.y});
  }
  // Each finger stays on the point of the canvas it held, and so does its part.
  Input::ScreenChanged(before);
  for (int i = 0; i < carried; ++i) held[i]->setWorldPosition(heldAt[i]);
}

}  // namespace rr
