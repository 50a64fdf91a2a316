// The running game: the loaded scene, objects that survive scene loads, the
// frame loop and the work deferred to the end of a step.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/object.h"

namespace rr {

struct Time {
  static inline float deltaTime = 0;          // game time of this frame
  static inline float unscaledDeltaTime = 0;  // real time of this frame
  static inline float fixedDeltaTime = 0.02f; // length of a physics step
  static inline float timeScale = 1.f;
  static inline double time = 0;              // game time since start
  static inline double realtime = 0;          // real time since start
  // The whole length of this frame, however long it took (deltaTime and
  // unscaledDeltaTime stop at a tenth of a second so that nothing jumps
  // after a stall); 0 while the game is away or paused.
  static inline float frameSeconds = 0;
  static inline double wallTime = 0;          // frameSeconds since start

  static inline long frameCount = 0;
  static inline bool inFixedStep = false;
};

// A scene file or its data did not fit: names the file, object and field.
struct SceneError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class World {
 public:
  static World& Get();
  // Tear everything down (tests start from a clean world).
  static void Reset();

  // Scenes: the load takes effect at the end of the frame.
  void LoadScene(const std::string& name);
  void LoadScene(int buildIndex);
  // Load at once (start-up and tests). Throws SceneError.
  void LoadSceneNow(const std::string& name);
  // Read a scene's file now and keep it for the next load of that name (the
  // first scene, read before the window exists so its art can be decoded
  // meanwhile). Returns false, keeping nothing, when it does not load: the
  // load itself then reports why.
  bool Prepare(const std::string& name);
  void Unprepare() { prepared_.reset(); }
  // The scene most likely to come next (the splash's menu): read ahead,
  // with its art decoded a little each frame, once its files are in and no
  // other load is under way; its load then mostly wakes what is ready.
  // Does nothing where nobody reads ahead (readAhead unset: headless).
  void ReadAhead(const std::string& name) {
    if (readAhead) readAhead(name);
  }
  std::function<void(const std::string&)> readAhead;
  bool loadPending() const { return havePendingLoad_; }
  Scene* activeScene() { return active_.get(); }
  const std::string& activeSceneName() const {
    static const std::string none;
    return active_ ? active_->name : none;
  }
  // Called whenever a scene has started (after its objects woke).
  std::vector<std::function<void(const std::string&)>> onSceneStarted;
  // Asked before a load asked for during play (LoadScene) takes place: while
  // it says no, the load waits and the running scene goes on (the browser's
  // scene whose files are still on their way).
  std::function<bool(const std::string&)> sceneReady;
  // Called when a load fails: the message names what and where.
  std::function<void(const std::string&)> onLoadError;
  // Called after onLoadError when a load asked for during play (LoadScene)
  // failed, with the scene's name: the game decides where to go instead.
  std::function<void(const std::string&)> onLoadFailed;

  // Objects.
  void DontDestroyOnLoad(GameObject* o);
  // Removal takes effect at the end of the current step.
  void Destroy(GameObject* o);
  void Destroy(Component* c);
  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindAllWithTag(const std::string& tag) const;
  // "Canvas/Button" in the active scene (or among the surviving objects).
  GameObject* Find(std::string_view path) const;
  template <class T>
  T* FindObjectOfType() const {
    for (Behaviour* b : behaviours_)
      if (!b->pendingDestroy())
        if (auto* t = dynamic_cast<T*>(b)) return t;
    return nullptr;
  }
  // Every live behaviour of that kind, in the order they woke.
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (Behaviour* b : behaviours_)
      if (!b->pendingDestroy())
        if (auto* t = dynamic_cast<T*>(b)) out.push_back(t);
    return out;
  }
  Behaviour* FindBehaviour(std::string_view typeName) const;
  const std::vector<GameObject*>& persistentRoots() const { return persistentPtrs_; }
  // Every root: the active scene's, then the survivors'.
  std::vector<GameObject*> roots() const;
  // Those, then the roots of a scene read ahead (Prepare) and not yet loaded.
  std::vector<GameObject*> allRoots() const;

  // Adopt a new object tree into the active scene (tests build scenes this way too).
  GameObject* Instantiate(std::unique_ptr<GameObject> root, GameObject* parent = nullptr);
  // Counts scene loads and adopted trees: when it moves, there may be more to draw.
  uint64_t treesAdded() const { return treesAdded_; }

  // One frame: start, physics steps, input, updates, routines, tweens,
  // deferred removals and a pending scene load. wholeDt: the frame's length
  // before realDt was held to its limit (Time::frameSeconds; realDt if not given).
  void Frame(float realDt, float wholeDt = -1);
  // Run deferred removals now (end of a step).
  void FlushDestroyed();
  // Run Start on every active behaviour that has not started yet.
  void StartPending();

  // Paused, as an app is while another screen covers it (a full-screen ad):
  // no game time passes and nothing of the game starts, updates, runs a
  // routine, tweens or animates, and its sounds wait; real time goes on,
  // pointer events still reach what is drawn on top, and the whilePaused
  // steps run each frame (the cover itself, the built-in player). A pointer
  // held down when the pause begins is let go, as the system does.
  void Pause(bool on);
  bool paused() const { return paused_; }
  // By name: registering a name again replaces its step.
  std::map<std::string, std::function<void(float realDt)>> whilePaused;

  // Called by objects as they change.
  void Register(Behaviour* b);
  void Unregister(Behaviour* b);
  void OnComponentDestroyed(Component* c);
  void ScheduleRoutine(Behaviour* owner, Routine::Handle h);
  // The behaviour whose routine runs (or whose routine's wait is being
  // checked) right now; null between routines.
  static Behaviour* routineOwner();
  void StopRoutines(Behaviour* owner);
  size_t routineCount() const { return routines_.size(); }

  // Hooks the engine's subsystems register to take part in the frame.
  std::function<void()> inputStep;                 // dispatch pointer events
  std::function<void(float)> physicsStep;          // one fixed step
  std::function<void(float)> animationStep;        // animators, particles

  // The build-index table and where scene files live.
  std::vector<std::string> buildScenes;
  std::function<std::unique_ptr<Scene>(const std::string&)> sceneFactory;

 private:
  World();
  void DoLoad(const std::string& name);
  void DestroyTree(GameObject* o);
  void RunRoutines();
  // After a scene has started: spare blocks for the routines and components
  // it makes in play, and room in each object's list for a few more.
  void MakeRoomForPlay();
  void WakeScene(Scene& s);
  static void MarkLive(GameObject* o, Scene* s);
  static void MarkRemoved(GameObject* o);

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> prepared_;
  std::string preparedName_;
  uint64_t treesAdded_ = 0;
  std::vector<std::unique_ptr<GameObject>> persistent_;
  std::vector<GameObject*> persistentPtrs_;
  std::vector<Behaviour*> behaviours_;
  std::vector<GameObject*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  std::vector<GameObject*> spareObjects_;
  std::vector<std::function<void(float)>> pausedSteps_;
  std::vector<Component*> spareComponents_;
  std::string pendingLoad_;
  bool havePendingLoad_ = false;
  bool paused_ = false;
  double fixedAcc_ = 0;
  struct RoutineEntry {
    Behaviour* owner;
    Routine::Handle h;
  };
  std::vector<RoutineEntry> routines_;
};

}  // namespace rr
