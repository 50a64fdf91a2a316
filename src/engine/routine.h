// Timed routines as C++20 coroutines.
//
//   Routine MainMenu::wait() {
//     co_await Wait(0.5f);
//     ...
//   }
//
// A routine runs at once up to its first wait, belongs to the behaviour that
// started it and ends when that behaviour is destroyed (its scene unloads).
#pragma once
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>

#include "engine/small_function.h"

namespace rr {

// Where routines (and the components added in play) keep their state:
// blocks of a few sizes, handed back when a routine ends and given to the
// next one, so that starting a routine in play takes no new memory. Safe
// from any thread (the first scene is read ahead on the start-up thread).
namespace RoutineFrames {
void* Take(std::size_t bytes);
void Give(void* block, std::size_t bytes) noexcept;
// Blocks waiting for a routine (tests).
std::size_t Spare();
// Make sure a few blocks of each common size wait, so that what a scene
// starts or adds in play finds them ready (after a scene's load).
void TopUp();
}  // namespace RoutineFrames

class Routine {
 public:
  struct promise_type {
    static void* operator new(std::size_t bytes) { return RoutineFrames::Take(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept { RoutineFrames::Give(block, bytes); }
    double wakeAt = 0;     // in the clock chosen by realtime
    bool realtime = false;
    SmallFunction<bool(), 48> until;  // resume once this is true
    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { if (h_) h_.destroy(); h_ = o.h_; o.h_ = {}; }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { if (h_) h_.destroy(); }
  Handle release() { Handle h = h_; h_ = {}; return h; }

 private:
  Handle h_{};
};

double GameClock();  // seconds of game time since start
double RealClock();  // seconds of real time since start

// Wait in game time (stands still while the time scale is 0).
struct Wait {
  float seconds;
  explicit Wait(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().realtime = false;
    h.promise().until = nullptr;
    h.promise().wakeAt = GameClock() + seconds;
  }
  void await_resume() const noexcept {}
};

// Wait in real time (runs on while the game time is stopped).
struct WaitRealtime {
  float seconds;
  explicit WaitRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().realtime = true;
    h.promise().until = nullptr;
    h.promise().wakeAt = RealClock() + seconds;
  }
  void await_resume() const noexcept {}
};

// Resume on the first frame where the condition holds (checked every frame).
struct WaitUntil {
  SmallFunction<bool(), 48> cond;  // a condition with a few captures is kept inline
  template <class F>
  explicit WaitUntil(F&& c) : cond(std::forward<F>(c)) {}
  bool await_ready() const { return cond(); }
  void await_suspend(Routine::Handle h) {
    h.promise().until = std::move(cond);
    h.promise().wakeAt = 0;
    h.promise().realtime = false;
  }
  void await_resume() const noexcept {}
};

// Resume on the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().realtime = false;
    h.promise().until = nullptr;
    h.promise().wakeAt = -1;  // any frame after this one
  }
  void await_resume() const noexcept {}
};

}  // namespace rr
