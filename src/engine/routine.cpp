#include "engine/routine.h"

#include <mutex>
#include <new>

namespace rr::RoutineFrames {

namespace {

// Sizes in steps of 64 bytes up to 2 KiB; a larger routine (rare) takes its
// own memory. Under the address sanitizer every routine does, so that a
// routine used after its end is still caught.
constexpr std::size_t kStep = 64, kSizes = 32;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

struct Block {
  Block* next;
};

constexpr std::size_t kCommonSizes = 16, kEach = 8;

// Spare blocks of a size to keep ready: many of the smallest (a scene has
// dozens of short routines waiting at once: delays, waits for a button),
// a few of each common size, two of the larger ones (a routine with much
// state).
constexpr std::size_t Wanted(std::size_t size) { return size < 4 ? 32 : size < kCommonSizes ? kEach : 2; }

struct Pool {
  // The start-up thread builds the first scene (its components) while the
  // window opens; everything else is the main thread's.
  std::mutex lock;
  Block* spare[kSizes] = {};
  std::size_t have[kSizes] = {};
  std::size_t count = 0;
  // A few blocks of each common size from the start: the routines a scene
  // starts as it plays (a delay after a step, a wait for a button) find
  // them ready.
  Pool() { Fill(); }
  void Fill() {
    if (!kPooled) return;
    for (std::size_t s = 0; s < kSizes; ++s)
      while (have[s] < Wanted(s)) Push(s, ::operator new((s + 1) * kStep));
  }
  void Push(std::size_t size, void* p) {
    auto* b = static_cast<Block*>(p);
    b->next = spare[size];
    spare[size] = b;
    ++have[size];
    ++count;
  }
};

Pool& P() {
  static Pool* pool = new Pool;  // never freed: routines may end as the program does
  return *pool;
}

std::size_t SizeOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kStep; }

}  // namespace

void* Take(std::size_t bytes) {
  std::size_t s = SizeOf(bytes);
  if (!kPooled || s >= kSizes) return ::operator new(bytes);
  Pool& p = P();
  std::lock_guard<std::mutex> hold(p.lock);
  if (Block* b = p.spare[s]) {
    p.spare[s] = b->next;
    --p.have[s];
    --p.count;
    return b;
  }
  return ::operator new((s + 1) * kStep);
}

void Give(void* block, std::size_t bytes) noexcept {
  std::size_t s = SizeOf(bytes);
  if (!kPooled || s >= kSizes) {
    ::operator delete(block);
    return;
  }
  Pool& p = P();
  std::lock_guard<std::mutex> hold(p.lock);
  p.Push(s, block);
}

std::size_t Spare() {
  Pool& p = P();
  std::lock_guard<std::mutex> hold(p.lock);
  return p.count;
}

void TopUp() {
  Pool& p = P();
  std::lock_guard<std::mutex> hold(p.lock);
  p.Fill();
}

}  // namespace rr::RoutineFrames
