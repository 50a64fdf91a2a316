#include "engine/world.h"

#include <algorithm>
#include <map>

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/components.h"
#include "engine/tween.h"

namespace rr {

double GameClock() { return Time::time; }
double RealClock() { return Time::realtime; }

// ------------------------------------------------------------ Registry
namespace {
std::map<std::string, Registry::Factory>& Factories() {
  static std::map<std::string, Registry::Factory> f;
  return f;
}
World* g_world = nullptr;
// The routine being resumed right now, and whether it was told to stop while
// it ran (its frame is in use: it ends when it next waits).
Routine::Handle g_running{};
bool g_runningStopped = false;
Behaviour* g_runningOwner = nullptr;
// A scene was loaded and has not yet started (its start takes spare blocks).
bool g_freshScene = false;
// Names the owner of the routine at work for as long as it lives.
struct OwnerAtWork {
  Behaviour* outer = g_runningOwner;
  explicit OwnerAtWork(Behaviour* b) { g_runningOwner = b; }
  ~OwnerAtWork() { g_runningOwner = outer; }
};
}  // namespace

Behaviour* World::routineOwner() { return g_runningOwner; }

void World::MakeRoomForPlay() {
  RoutineFrames::TopUp();
  // A canvas brought to the front, a trigger area or a drag added to an
  // object in play finds room in its list.
  constexpr size_t kMore = 2;
  auto room = [](auto& self, GameObject* o) -> void {
    if (o->components_.capacity() < o->components_.size() + kMore) o->components_.reserve(o->components_.size() + kMore);
    for (auto& c : o->children_) self(self, c.get());
  };
  if (active_)
    for (auto& r : active_->roots) room(room, r.get());
  for (auto& p : persistent_) room(room, p.get());
  if (behaviours_.capacity() < behaviours_.size() + 16) behaviours_.reserve(behaviours_.size() + 16);
}

// Adding a name again replaces its factory.
void Registry::AddFactory(const std::string& name, Factory f) { Factories()[name] = std::move(f); }
std::unique_ptr<Behaviour> Registry::Create(const std::string& name) {
  auto it = Factories().find(name);
  if (it == Factories().end()) return nullptr;
  return it->second();
}
bool Registry::Has(const std::string& name) { return Factories().count(name) > 0; }
std::vector<std::string> Registry::Names() {
  std::vector<std::string> n;
  for (auto& [k, v] : Factories()) n.push_back(k);
  return n;
}

// ------------------------------------------------------------ Behaviour
void Behaviour::StartRoutine(Routine r) {
  Routine::Handle h = r.release();
  if (!h) return;
  if (pendingDestroy()) { h.destroy(); return; }
  // Run at once up to the first wait.
  {
    OwnerAtWork at(this);
    h.resume();
  }
  if (h.done()) { h.destroy(); return; }
  World::Get().ScheduleRoutine(this, h);
}

void Behaviour::StopAllRoutines() { World::Get().StopRoutines(this); }

bool Behaviour::Invoke(const std::string& op, const OpArg& arg) {
  auto it = ops_.find(op);
  if (it == ops_.end()) return false;
  it->second(arg);
  return true;
}

// ------------------------------------------------------------ World
World::World() {
  // Room for the removals of a busy frame, so that taking things away in
  // play makes no new lists.
  for (auto* v : {&destroyObjects_, &spareObjects_}) v->reserve(64);
  for (auto* v : {&destroyComponents_, &spareComponents_}) v->reserve(64);
  routines_.reserve(64);
  pausedSteps_.reserve(8);
}

World& World::Get() {
  if (!g_world) g_world = new World();
  return *g_world;
}

void World::Reset() {
  if (g_world) {
    World& w = *g_world;
    if (w.active_) {
      for (auto& r : w.active_->roots) w.DestroyTree(r.get());
    }
    for (auto& p : w.persistent_) w.DestroyTree(p.get());
    w.FlushDestroyed();
    w.active_.reset();
    w.prepared_.reset();
    w.persistent_.clear();
    w.persistentPtrs_.clear();
    for (auto& r : w.routines_)
      if (r.h) r.h.destroy();  // the scene's teardown above stopped its own
    w.routines_.clear();
    auto hooksIn = w.inputStep;
    auto hooksPh = w.physicsStep;
    auto hooksAn = w.animationStep;
    auto scenes = w.buildScenes;
    auto factory = w.sceneFactory;
    delete g_world;
    g_world = new World();
    g_world->inputStep = hooksIn;
    g_world->physicsStep = hooksPh;
    g_world->animationStep = hooksAn;
    g_world->buildScenes = scenes;
    g_world->sceneFactory = factory;
  }
  Tweens::Clear();
  Time::deltaTime = Time::unscaledDeltaTime = 0;
  Time::timeScale = 1;
  Time::time = Time::realtime = Time::wallTime = 0;
  Time::frameSeconds = 0;
  Time::frameCount = 0;
}

void World::Register(Behaviour* b) { behaviours_.push_back(b); }

void World::Unregister(Behaviour* b) {
  auto it = std::find(behaviours_.begin(), behaviours_.end(), b);
  if (it != behaviours_.end()) behaviours_.erase(it);
  StopRoutines(b);
}

void World::ScheduleRoutine(Behaviour* owner, Routine::Handle h) { routines_.push_back({owner, h}); }

// Entries are emptied, not erased, because RunRoutines may be walking the list by index; it sweeps
// out the empty ones when its pass ends. A coroutine can't be destroyed while it runs, so the
// running one is only flagged and RunRoutines destroys it once it has suspended or finished.
void World::StopRoutines(Behaviour* owner) {
  for (auto& r : routines_)
    if (r.owner == owner && r.h) {
      if (r.h == g_running) g_runningStopped = true;
      else r.h.destroy();
      r.h = {};
    }
}

void World::RunRoutines() {
  size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    Routine::Handle h = routines_[i].h;
    if (!h) continue;
    OwnerAtWork at(routines_[i].owner);
    auto& p = h.promise();
    bool ready;
    if (p.until) ready = p.until();
    else if (p.wakeAt < 0) ready = true;
    else ready = (p.realtime ? Time::realtime : Time::time) >= p.wakeAt - 1e-9;
    if (!ready) continue;
    Routine::Handle outer = g_running;
    bool outerStopped = g_runningStopped;
    g_running = h;
    g_runningStopped = false;
    h.resume();
    bool stopped = g_runningStopped;
    g_running = outer;
    g_runningStopped = outerStopped;
    if (stopped) {
      h.destroy();
      continue;
    }
    // The routine may have stopped routines (even itself): look it up again.
    if (i < routines_.size() && routines_[i].h == h && h.done()) {
      h.destroy();
      routines_[i].h = {};
    }
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.h; }),
                  routines_.end());
}

// Only roots can survive, so a child takes its whole tree along. persistent_ owns the objects and
// persistentPtrs_ mirrors it index for index; change both together.
void World::DontDestroyOnLoad(GameObject* o) {
  if (!o) return;
  while (o->parent_) o = o->parent_;
  if (o->dontDestroyOnLoad_) return;
  o->dontDestroyOnLoad_ = true;
  if (!active_) return;
  auto& v = active_->roots;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].get() == o) {
      persistent_.push_back(std::move(v[i]));
      v.erase(v.begin() + long(i));
      persistentPtrs_.push_back(o);
      return;
    }
}

// Null and repeated calls are ignored. Since marking covers the tree, destroying a child after its
// parent queues nothing, which avoids freeing it twice. Child first, then parent, queues both, and
// the flush unlinks the child before it reaches the parent.
void World::Destroy(GameObject* o) {
  if (!o || o->pendingDestroy_) return;
  destroyObjects_.push_back(o);
  // Mark the whole tree now: nothing in it reports anything more.
  MarkRemoved(o);
}

void World::MarkRemoved(GameObject* o) {
  o->pendingDestroy_ = true;
  for (GameObject* c : o->childPtrs_) MarkRemoved(c);
}

void World::Destroy(Component* c) {
  if (!c || c->pendingDestroy_) return;
  // Disable first so that the component's own off step runs.
  if (c->go_ && c->go_->live_) c->go_->RunDisable(c);
  c->pendingDestroy_ = true;
  destroyComponents_.push_back(c);
}

// Drops the raw pointers that the behaviour list, the routines and the tweens hold to the
// component, and so must run before it is freed.
void World::OnComponentDestroyed(Component* c) {
  if (auto* b = dynamic_cast<Behaviour*>(c)) Unregister(b);
  if (auto* img = dynamic_cast<Image*>(c)) Tweens::Forget(img);
}

// Runs the teardown callbacks but frees nothing; the caller releases the tree afterwards.
// OnDestroy goes only to components that have awoken.
void World::DestroyTree(GameObject* o) {
  // Disable and destroy every component, children first.
  for (GameObject* c : o->childPtrs_) DestroyTree(c);
  for (auto& c : o->components_) {
    if (o->live_) o->RunDisable(c.get());
    if (c->awoken_) c->OnDestroy();
    OnComponentDestroyed(c.get());
  }
  Tweens::Forget(o);
  o->live_ = false;
}

void World::FlushDestroyed() {
  // Repeats until both queues are empty, because an OnDestroy may queue more. Components go before
  // objects: freeing an object frees its components too, and would leave queued pointers to them
  // dangling.
  while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
    // The lists trade places with spare ones, so that their storage is kept
    // from one removal to the next (a removal inside a removal makes its own).
    std::vector<Component*> comps = std::move(spareComponents_);
    comps.clear();
    comps.swap(destroyComponents_);
    for (Component* c : comps) {
      GameObject* o = c->go_;
      if (c->awoken_) c->OnDestroy();
      OnComponentDestroyed(c);
      auto& v = o->components_;
      for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == c) {
          v.erase(v.begin() + long(i));
          break;
        }
    }
    comps.clear();
    spareComponents_ = std::move(comps);
    std::vector<GameObject*> objs = std::move(spareObjects_);
    objs.clear();
    objs.swap(destroyObjects_);
    for (GameObject* o : objs) {
      DestroyTree(o);
      // Unlink from its parent, scene or the survivors and free it.
      if (o->parent_) {
        auto& v = o->parent_->children_;
        for (size_t i = 0; i < v.size(); ++i)
          if (v[i].get() == o) {
            // Must come before the erase from children_, which frees o and with it the parent_
            // read here.
            o->parent_->childPtrs_.erase(o->parent_->childPtrs_.begin() + long(i));
            v.erase(v.begin() + long(i));
            break;
          }
      } else {
        bool done = false;
        if (active_) {
          auto& v = active_->roots;
          for (size_t i = 0; i < v.size(); ++i)
            if (v[i].get() == o) { v.erase(v.begin() + long(i)); done = true; break; }
        }
        if (!done) {
          for (size_t i = 0; i < persistent_.size(); ++i)
            if (persistent_[i].get() == o) {
              persistent_.erase(persistent_.begin() + long(i));
              persistentPtrs_.erase(persistentPtrs_.begin() + long(i));
              break;
            }
        }
      }
    }
    objs.clear();
    spareObjects_ = std::move(objs);
  }
}

namespace {
// Stops at a hidden or removed object, so nothing below it is found even if the child itself is
// active.
void FindTagIn(GameObject* o, const std::string& tag, std::vector<GameObject*>& out) {
  if (!o->activeSelf() || o->pendingDestroy()) return;
  if (o->tag() == tag) out.push_back(o);
  for (GameObject* c : o->children()) FindTagIn(c, tag, out);
}
// The first shown object with the tag, depth first (asked every frame under a cover).
GameObject* FirstWithTag(GameObject* o, const std::string& tag) {
  if (!o->activeSelf() || o->pendingDestroy()) return nullptr;
  if (o->tag() == tag) return o;
  for (GameObject* c : o->children())
    if (GameObject* g = FirstWithTag(c, tag)) return g;
  return nullptr;
}
}  // namespace

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> r;
  if (active_)
    for (auto& o : active_->roots) r.push_back(o.get());
  for (GameObject* o : persistentPtrs_) r.push_back(o);
  return r;
}

std::vector<GameObject*> World::allRoots() const {
  std::vector<GameObject*> r = roots();
  if (prepared_)
    for (auto& o : prepared_->roots) r.push_back(o.get());
  return r;
}

GameObject* World::FindWithTag(const std::string& tag) const {
  if (active_)
    for (auto& r : active_->roots)
      if (GameObject* g = FirstWithTag(r.get(), tag)) return g;
  for (GameObject* r : persistentPtrs_)
    if (GameObject* g = FirstWithTag(r, tag)) return g;
  return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (GameObject* r : roots()) FindTagIn(r, tag, out);
  return out;
}

// The active scene wins over the survivors. For "Hud/Score" the head is "Hud" and "Score" is
// looked up below it. The first survivor with that name settles the result, even if the rest of
// the path is not found there.
GameObject* World::Find(std::string_view p) const {
  if (active_)
    if (GameObject* g = active_->Find(p)) return g;
  size_t slash = p.find('/');
  std::string_view head = p.substr(0, slash);
  for (GameObject* r : persistentPtrs_)
    if (r->name() == head) return slash == std::string_view::npos ? r : r->FindPath(p.substr(slash + 1));
  return nullptr;
}

Behaviour* World::FindBehaviour(std::string_view typeName) const {
  for (Behaviour* b : behaviours_)
    if (!b->pendingDestroy() && typeName == b->typeName()) return b;
  return nullptr;
}

void World::MarkLive(GameObject* o, Scene* s) {
  o->live_ = true;
  o->scene_ = s;
  for (GameObject* c : o->children()) MarkLive(c, s);
}

// The tree is linked and marked live before activation, so its callbacks already find it in the
// world. Without an active scene, an empty one is made to hold it.
GameObject* World::Instantiate(std::unique_ptr<GameObject> root, GameObject* parent) {
  GameObject* raw = root.get();
  if (!active_) {
    active_ = std::make_unique<Scene>();
    active_->name = "Untitled";
  }
  if (parent) parent->AddChild(std::move(root));
  else {
    raw->scene_ = active_.get();
    active_->roots.push_back(std::move(root));
  }
  MarkLive(raw, active_.get());
  ++treesAdded_;
  if (raw->activeInHierarchy()) raw->DeliverActivation(true);
  return raw;
}

void World::WakeScene(Scene& s) {
  // Index loop: a waking object may move itself to the survivors.
  std::vector<GameObject*> rs;
  for (auto& r : s.roots) rs.push_back(r.get());
  // Every root is made live before the first one wakes, so a waking object can meet others that
  // are live already.
  for (GameObject* r : rs) MarkLive(r, &s);
  for (GameObject* r : rs)
    if (r->activeSelf() && !r->pendingDestroy()) r->DeliverActivation(true);
}

// Only records the name: a second request in the same frame replaces the first, and a request made
// while paused waits until play resumes.
void World::LoadScene(const std::string& name) {
  pendingLoad_ = name;
  havePendingLoad_ = true;
}

void World::LoadScene(int buildIndex) {
  if (buildIndex < 0 || size_t(buildIndex) >= buildScenes.size()) {
    // A bad index is reported through onLoadError alone; no load is queued and onLoadFailed is not
    // called.
    std::string msg = "unknown scene build index " + std::to_string(buildIndex);
    if (onLoadError) onLoadError(msg);
    return;
  }
  LoadScene(buildScenes[size_t(buildIndex)]);
}

void World::LoadSceneNow(const std::string& name) { DoLoad(name); }

bool World::Prepare(const std::string& name) {
  prepared_.reset();
  if (!sceneFactory) return false;
  try {
    prepared_ = sceneFactory(name);
    preparedName_ = name;
  } catch (const SceneError&) {
    return false;
  }
  return prepared_ != nullptr;
}

void World::DoLoad(const std::string& name) {
  if (!sceneFactory) throw SceneError("no scene loader is set up");
  g_freshScene = true;
  // Build the whole new scene first: a scene that does not load leaves the
  // running one as it was.
  std::unique_ptr<Scene> next;
  if (prepared_ && preparedName_ == name) next = std::move(prepared_);
  else next = sceneFactory(name);
  prepared_.reset();
  for (size_t i = 0; i < buildScenes.size(); ++i)
    if (buildScenes[i] == name) next->buildIndex = int(i);
  if (active_) {
    for (auto& r : active_->roots) DestroyTree(r.get());
    FlushDestroyed();
  }
  active_ = std::move(next);
  ++treesAdded_;
  WakeScene(*active_);
  App::Trace("scene " + active_->name);
  for (auto& fn : onSceneStarted) fn(active_->name);
}

void World::Pause(bool on) {
  if (on == paused_) return;
  paused_ = on;
  if (on) Input::Cancel();
  Audio::Backend().Pause(on);
}

void World::Frame(float realDt, float wholeDt) {
  Time::frameSeconds = paused_ ? 0.f : wholeDt >= 0 ? wholeDt : realDt;
  Time::wallTime += Time::frameSeconds;
  if (paused_) {
    Time::unscaledDeltaTime = realDt;
    Time::deltaTime = 0;
    Time::realtime += realDt;
    ++Time::frameCount;
    if (inputStep) inputStep();
    FlushDestroyed();
    // A step may register or replace steps: run this frame's copy (in a
    // list kept from frame to frame).
    pausedSteps_.clear();
    for (auto& [name, step] : whilePaused) pausedSteps_.push_back(step);
    for (auto& step : pausedSteps_) step(realDt);
    FlushDestroyed();
    return;
  }
  Time::unscaledDeltaTime = realDt;
  Time::deltaTime = realDt * Time::timeScale;
  Time::realtime += realDt;
  Time::time += Time::deltaTime;
  ++Time::frameCount;

  StartPending();
  if (g_freshScene) {
    // The scene has started: what it adds or starts in play finds blocks ready.
    g_freshScene = false;
    MakeRoomForPlay();
  }

  // Physics in fixed steps of game time.
  fixedAcc_ += Time::deltaTime;
  int steps = 0;
  while (fixedAcc_ >= Time::fixedDeltaTime - 1e-7 && steps < 8) {
    fixedAcc_ -= Time::fixedDeltaTime;
    ++steps;
    Time::inFixedStep = true;
    for (size_t i = 0; i < behaviours_.size(); ++i) {
      Behaviour* b = behaviours_[i];
      if (b->started_ && b->isActiveAndEnabled()) b->FixedUpdate();
    }
    if (physicsStep) physicsStep(Time::fixedDeltaTime);
    Time::inFixedStep = false;
    FlushDestroyed();
  }
  if (steps == 8) fixedAcc_ = 0;  // a long stall: do not spiral

  if (inputStep) inputStep();
  FlushDestroyed();

  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b->started_ && b->isActiveAndEnabled()) b->Update();
  }
  RunRoutines();
  Tweens::Update(Time::deltaTime, Time::unscaledDeltaTime);
  if (animationStep) animationStep(Time::deltaTime);
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b->started_ && b->isActiveAndEnabled()) b->LateUpdate();
  }
  FlushDestroyed();

  if (havePendingLoad_ && (!sceneReady || sceneReady(pendingLoad_))) {
    havePendingLoad_ = false;
    std::string name = pendingLoad_;
    try {
      DoLoad(name);
      // The new scene starts before it is first drawn: a popup that hides
      // itself as it starts never shows for a frame.
      StartPending();
      g_freshScene = false;
      MakeRoomForPlay();
    } catch (const SceneError& e) {
      if (onLoadError) onLoadError(e.what());
      if (onLoadFailed) onLoadFailed(name);
    }
  }
}

void World::StartPending() {
  // Start every behaviour that has not started yet.
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (!b->started_ && b->isActiveAndEnabled()) {
      // Set before the call, so that a Start which leads back here does not run twice. Behaviours
      // added by a Start join the same pass; inactive ones are tried again next time.
      b->started_ = true;
      b->Start();
    }
  }
  FlushDestroyed();
}

}  // namespace rr
