#include "engine/player.h"

#include <cmath>

#include "engine/app.h"
#include "engine/screen.h"
#include "engine/world.h"

namespace rr {

void Player::Awake() {
  instance = this;
  // The hook goes through the static instance instead of capturing this, so it does nothing once
  // the player is destroyed.
  World::Get().whilePaused["player"] = [](float) {
    if (instance) instance->WhilePaused();
  };
}

bool Player::Working() {
  return working_ > 0 || (instance && World::routineOwner() == instance);
}

void Player::WhilePaused() {
  AtWork working;
  GameObject* close = World::Get().FindWithTag(kCoverCloseTag);
  if (!close || !close->activeInHierarchy()) {
    coverFrames_ = 0;
    return;
  }
  // Half a second to look, then press and lift; again a while later if the
  // cover is still there.
  ++coverFrames_;
  Vec2 at = Screen::ToScreen(WorldCentre(close));
  if (coverFrames_ == 30) Press({PointerInput::Type::Down, at});
  if (coverFrames_ == 34) Press({PointerInput::Type::Up, at});
  if (coverFrames_ >= 150) coverFrames_ = 0;
}
void Player::Press(const PointerInput& e) {
  if (finger)
    finger(e);
  else
    Input::Push(e);
}

void Player::OnDestroy() {
  if (instance == this) instance = nullptr;
}

GameObject* Player::Find(std::string_view path) const { return World::Get().Find(path); }

Vec2 Player::WorldCentre(const GameObject* o) {
  // The pivot is the object's local origin: a 100 by 40 rectangle with pivot (0, 0) has its centre
  // at (50, 20).
  Vec2 size = o->rectSize();
  Vec2 pv = o->rect().pivot;
  return o->worldMatrix().apply({(0.5f - pv.x) * size.x, (0.5f - pv.y) * size.y});
}

void Player::Queue(int frames, PointerInput::Type t, Vec2 world, int64_t finger) {
  actions_.push_back({frames, {t, Screen::ToScreen(world), finger}});
  ++stepsQueued_;
}

// A spot where a resting palm works nothing: the first of a few places
// near the screen's sides (clear of the banners) where no finger would do anything.
bool Player::RestingSpot(Vec2& world) {
  const Vec2 spots[] = {{0.04f, 0.5f}, {0.96f, 0.5f}, {0.04f, 0.35f}, {0.96f, 0.65f}, {0.5f, 0.62f}};
  for (Vec2 f : spots) {
    Vec2 px{f.x * float(Screen::pixelW), f.y * float(Screen::pixelH)};
    if (Input::WorksNothingAt(px)) {
      world = Screen::ToWorld(px);
      return true;
    }
  }
  return false;
}

WaitUntil Player::Done() {
  return WaitUntil([this] { return actions_.empty(); });
}

WaitUntil Player::Active(const std::string& path) {
  // The path is captured by copy because the condition runs after this call has returned.
  return WaitUntil([this, path] {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  });
}

WaitUntil Player::Tap(std::string_view path) {
  GameObject* o = Find(path);
  if (!o) {
    App::Log("player: nothing to tap at " + std::string(path));
    return Done();
  }
  Vec2 p = WorldCentre(o);
  Queue(1, PointerInput::Type::Down, p);
  Queue(3, PointerInput::Type::Up, p);
  Queue(2, PointerInput::Type::Move, p);  // settle
  return Done();
}

WaitUntil Player::DragToPoint(std::string_view path, Vec2 to, float seconds) {
  return Stroke(path, &to, 1, seconds);
}

WaitUntil Player::DragTo(std::string_view path, std::string_view targetPath, float seconds) {
  GameObject* t = Find(targetPath);
  if (!t) {
    App::Log("player: no drag target at " + std::string(targetPath));
    return Done();
  }
  Vec2 to = WorldCentre(t);
  return Stroke(path, &to, 1, seconds);
}

WaitUntil Player::Rub(std::string_view path, const std::vector<Vec2>& points, float secondsPerLeg) {
  return Stroke(path, points.data(), points.size(), secondsPerLeg);
}

WaitUntil Player::Stroke(std::string_view path, const Vec2* points, size_t count, float secondsPerLeg) {
  GameObject* o = Find(path);
  if (!o) {
    App::Log("player: nothing to drag at " + std::string(path));
    return Done();
  }
  Vec2 from = WorldCentre(o);
  // As a child often does, the other hand rests on the screen meanwhile.
  Vec2 rest;
  bool resting = RestingSpot(rest);
  if (resting) Queue(1, PointerInput::Type::Down, rest, kRestingFinger);
  Queue(1, PointerInput::Type::Down, from);
  // Start moving a little so the drag begins, as a finger would.
  int framesPerLeg = std::max(2, int(std::lround(secondsPerLeg * 60)));
  Vec2 cur = from;
  for (size_t k = 0; k < count; ++k) {
    Vec2 to = points[k];
    for (int i = 1; i <= framesPerLeg; ++i) {
      float u = float(i) / float(framesPerLeg);
      Queue(1, PointerInput::Type::Move, cur + (to - cur) * u);
    }
    cur = to;
  }
  Queue(6, PointerInput::Type::Up, cur);
  if (resting) Queue(2, PointerInput::Type::Up, rest, kRestingFinger);
  return Done();
}

WaitUntil Player::Hold(std::string_view path, float seconds) {
  GameObject* o = Find(path);
  if (!o) {
    App::Log("player: nothing to hold at " + std::string(path));
    return Done();
  }
  Vec2 p = WorldCentre(o);
  Queue(1, PointerInput::Type::Down, p);
  Queue(std::max(1, int(std::lround(seconds * 60))), PointerInput::Type::Up, p);
  return Done();
}

namespace {

// The first shown object tagged `tag` below o that a finger can reach.
GameObject* ReachableWithTag(GameObject* o, const char* tag) {
  if (!o->activeSelf() || o->pendingDestroy()) return nullptr;
  if (o->tag() == tag && Input::Reachable(o)) return o;
  for (GameObject* c : o->children())
    if (GameObject* g = ReachableWithTag(c, tag)) return g;
  return nullptr;
}

}  // namespace

GameObject* Player::OpenPopupClose() {
  World& w = World::Get();
  if (Scene* s = w.activeScene())
    for (auto& r : s->roots)
      if (GameObject* g = ReachableWithTag(r.get(), kPopupCloseTag)) return g;
  for (GameObject* r : w.persistentRoots())
    if (GameObject* g = ReachableWithTag(r, kPopupCloseTag)) return g;
  return nullptr;
}

// A few times a second the player looks for a popup in its way. Once one has
// shown for half a second it lifts its finger if it is down, drops what it
// meant to do, taps the popup's way out and, a moment later, starts the
// scene's play again (the play scripts go on from where a scene stands).
void Player::LiftFingers() {
  if (fingerDown_) Press({PointerInput::Type::Up, fingerAt_});
  if (restDown_) Press({PointerInput::Type::Up, restAt_, kRestingFinger});
  fingerDown_ = restDown_ = false;
}

bool Player::ClosePopup() {
  if (popupClosing_ > 0) {
    if (--popupClosing_ == 0) SceneStarted(World::Get().activeSceneName());
    return true;
  }
  if (++popupLook_ < 10) return false;
  popupLook_ = 0;
  GameObject* close = OpenPopupClose();
  if (!close) {
    popupSeen_ = 0;
    return false;
  }
  if (++popupSeen_ < 3) return false;
  popupSeen_ = 0;
  StopAllRoutines();
  actions_.clear();
  LiftFingers();
  Vec2 at = Screen::ToScreen(WorldCentre(close));
  Press({PointerInput::Type::Down, at});
  Press({PointerInput::Type::Up, at});
  popupClosing_ = 40;
  return true;
}

void Player::Update() {
  AtWork working;
  // While the game stands still (the cover before an ad) the finger waits.
  if (Time::timeScale == 0) return;
  if (ClosePopup() || actions_.empty()) return;
  Action& a = actions_.front();
  if (--a.frames > 0) return;
  Press(a.e);
  if (a.e.finger == kRestingFinger) {
    restAt_ = a.e.screen;
    restDown_ = a.e.type == PointerInput::Type::Down;
  } else {
    if (a.e.type != PointerInput::Type::Move) fingerDown_ = a.e.type == PointerInput::Type::Down;
    fingerAt_ = a.e.screen;
  }
  actions_.pop_front();
}

void Player::SceneStarted(const std::string& scene) {
  AtWork working;
  StopAllRoutines();
  actions_.clear();
  // A press the last scene's play left down is lifted first.
  LiftFingers();
  auto it = Scripts().find(scene);
  if (it != Scripts().end()) StartRoutine(it->second(*this));
}

}  // namespace rr
