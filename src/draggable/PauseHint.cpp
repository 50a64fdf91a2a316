#include "draggable/PauseHint.h"

#include <algorithm>
#include <cmath>

#include "engine/app.h"
#include "engine/components.h"
#include "engine/input.h"
#include "engine/player.h"
#include "engine/screen.h"
#include "engine/world.h"

namespace game {

using namespace rr;

namespace {

// Something a finger on the object works: a button that takes clicks, or a
// behaviour listening for presses or drags that is switched on, on the object
// itself or, for a picture with no such thing of its own (a drive button whose
// control sits on its parent), on the nearest object above it that has one.
// A switched-off one on the nearest such object means: not now.
bool Workable(const GameObject* o) {
  for (const GameObject* g = o; g; g = g->parent()) {
    bool takesTouches = false;
    for (auto& c : g->components()) {
      if (c->pendingDestroy()) continue;
      auto* b = dynamic_cast<const Button*>(c.get());
      bool pointer = b || dynamic_cast<const IPointerDownHandler*>(c.get()) ||
                     dynamic_cast<const IBeginDragHandler*>(c.get()) || dynamic_cast<const IPointerClickHandler*>(c.get());
      if (!pointer) continue;
      takesTouches = true;
      if (c->enabled() && (!b || b->interactable)) return true;
    }
    if (takesTouches) return false;
  }
  return false;
}

// On the screen: a button still sliding in from beyond the edge is not yet
// something to point at.
bool OnScreen(const GameObject* o) {
  Vec2 px;
  if (!Input::ScreenPointOf(o, px)) return false;
  return px.x >= 0 && px.y >= 0 && px.x < float(Screen::pixelW) && px.y < float(Screen::pixelH);
}

// A place that still takes a thing: its trigger area is there and switched on.
bool FreePlace(const GameObject* o) {
  const auto* area = o->Get<BoxTrigger>();
  return area && area->enabled() && !area->pendingDestroy();
}

float Smooth(float t) { return t * t * (3 - 2 * t); }

}  // namespace

// ------------------------------------------------------------------ targets

void HintTarget::Describe(Fields& f) {
  f.value("order", order);
  f.ref("to", to);
  f.ref("when", when);
  f.value("toHidden", toHidden);
  f.value("toFree", toFree);
}

void HintTarget::OnEnable() {
  if (all_.capacity() == 0) all_.reserve(64);  // more than a scene has: showing one later takes nothing new
  if (std::find(all_.begin(), all_.end(), this) == all_.end()) all_.push_back(this);
}

void HintTarget::OnDestroy() { std::erase(all_, this); }

bool HintTarget::Ready(GameObject*& dest) const {
  dest = nullptr;
  const GameObject* o = gameObject();
  if (!enabled() || pendingDestroy() || !o->activeInHierarchy()) return false;
  if (when && !when->activeInHierarchy()) return false;
  if (!Workable(o) || !OnScreen(o) || !Input::Reachable(o)) return false;
  if (to.empty()) return true;
  for (GameObject* t : to) {
    if (!t || t->pendingDestroy()) continue;
    if (toFree && !FreePlace(t)) continue;
    bool shown = t->activeInHierarchy() || (toHidden && (!t->parent() || t->parent()->activeInHierarchy()));
    if (shown) {
      dest = t;
      return true;
    }
  }
  return false;  // nowhere left to carry it
}

// --------------------------------------------------------------------- hand

void PauseHint::Describe(Fields& f) {
  f.value("Delay", Delay);
  f.ref("Hand", Hand);
  f.ref("SceneHands", SceneHands);
}

void PauseHint::Start() {
  Instance = this;
  touches_ = Input::touchCount();
  screenShape_ = Screen::changes;
  if (Hand) {
    restScale_ = Hand->localScale();
    Hand->SetActive(false);
  }
}

void PauseHint::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

HintTarget* PauseHint::Current(GameObject*& dest, bool popupsOnly) {
  HintTarget* best = nullptr;
  GameObject* bestDest = nullptr;
  for (HintTarget* t : HintTarget::all()) {
    if (best && t->order >= best->order) continue;
    if (popupsOnly && !t->popup()) continue;
    GameObject* d = nullptr;
    if (t->Ready(d)) {
      best = t;
      bestDest = d;
    }
  }
  dest = bestDest;
  return best;
}

bool PauseHint::SceneHandShowing() const {
  for (GameObject* h : SceneHands)
    if (h && h->activeInHierarchy()) return true;
  return false;
}

void PauseHint::Update() {
  if (!Hand) return;
  // Any touch, or a finger still down: the child is busy.
  if (Input::touchCount() != touches_ || Input::held()) {
    touches_ = Input::touchCount();
    idle_ = 0;
    if (target_) Hide();
    return;
  }
  idle_ += Time::deltaTime;
  // The screen changed shape: what is on it, and where, is looked at again now.
  if (screenShape_ != Screen::changes) {
    screenShape_ = Screen::changes;
    recheck_ = 0;
  }
  if (target_) {
    since_ += Time::deltaTime;
    // The scene moved on by itself (a routine, the end of a step, a popup
    // coming over it): point anew.
    recheck_ -= Time::deltaTime;
    if (recheck_ <= 0) {
      recheck_ = 0.5f;
      GameObject* d = nullptr;
      if (!target_->Ready(d) || (!target_->popup() && SceneHandShowing())) {
        Hide();
        idle_ = Delay - 1;  // a moment's rest, then the next thing
        return;
      }
      dest_ = d;
    }
    Place();
    return;
  }
  if (idle_ < Delay) return;
  recheck_ -= Time::deltaTime;
  if (recheck_ > 0) return;
  recheck_ = 0.5f;
  // While a scene's own hand shows, only a popup's way out is pointed at
  // (the scene's hand under a popup points at nothing a child can reach).
  GameObject* d = nullptr;
  if (HintTarget* t = Current(d, SceneHandShowing())) Show(t, d);
}

void PauseHint::Show(HintTarget* t, GameObject* dest) {
  target_ = t;
  dest_ = dest;
  since_ = 0;
  recheck_ = 0.5f;
  cycle_ = 0;
  ++carries_;
  Hand->SetActive(true);
  Place();
  App::Logf("hint %s", t->gameObject()->name().c_str());
}

void PauseHint::Hide() {
  target_ = nullptr;
  dest_ = nullptr;
  Hand->SetActive(false);
  Hand->setLocalScale(restScale_);
}

// Tap: the hand presses on the thing, twice a second and a bit. Drag: it
// presses, carries the thing's way to the place, lifts and starts again.
void PauseHint::Place() {
  Vec2 from = Player::WorldCentre(target_->gameObject());
  Vec2 at = from;
  float press = 0;  // 0 up, 1 pressed in
  if (dest_) {
    const float cycle = 2.4f;
    if (unsigned n = unsigned(since_ / cycle); n != cycle_) {
      cycle_ = n;
      ++carries_;
    }
    float t = std::fmod(since_, cycle);
    Vec2 to = Player::WorldCentre(dest_);
    if (t < 0.4f) {
      press = Smooth(t / 0.4f);
    } else if (t < 1.8f) {
      press = 1;
      at = from + (to - from) * Smooth((t - 0.4f) / 1.4f);
    } else {
      at = to;
      press = 1 - Smooth(std::min(1.f, (t - 1.8f) / 0.3f));
    }
  } else {
    float t = std::fmod(since_, 1.2f) / 1.2f;
    press = 0.5f - 0.5f * std::cos(t * 6.2831853f);
  }
  Vec3 p = Hand->worldPosition();
  Hand->setWorldPosition({at.x + 10 * press, at.y - 10 * press, p.z});
  float s = 1 - 0.12f * press;
  // The hand reaches in from the lower right of its fingertip; near the
  // right edge of the screen it would be cut off, so it comes from the left.
  float side = at.x > Screen::canvasW * 0.5f - 240.f ? -1.f : 1.f;
  Hand->setLocalScale({restScale_.x * s * side, restScale_.y * s, restScale_.z});
}

}  // namespace game
