// A callable taking no arguments, like std::function, that keeps a small
// one (a lambda with a few captures) inside itself instead of on the heap:
// making a tween's completion or a routine's wait condition in play then
// takes no new memory. A larger callable goes to the heap as with
// std::function; an empty std::function or null pointer makes an empty one.
#pragma once
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace rr {

template <class Signature, std::size_t Size>
class SmallFunction;

template <class R, std::size_t Size>
class SmallFunction<R(), Size> {
  static_assert(Size >= sizeof(void*), "room for at least a pointer");

 public:
  SmallFunction() noexcept = default;
  SmallFunction(std::nullptr_t) noexcept {}
  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&>>>
  SmallFunction(F&& f) {
    if constexpr (std::is_constructible_v<bool, const D&>)
      if (!static_cast<bool>(f)) return;
    if constexpr (kInline<D>) {
      ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
      ops_ = &kInlineOps<D>;
    } else {
      *reinterpret_cast<D**>(buf_) = new D(std::forward<F>(f));
      ops_ = &kHeapOps<D>;
    }
  }
  SmallFunction(const SmallFunction& o) {
    if (o.ops_) o.ops_->copy(o.buf_, buf_);
    ops_ = o.ops_;
  }
  SmallFunction(SmallFunction&& o) noexcept { Take(o); }
  ~SmallFunction() { reset(); }
  SmallFunction& operator=(const SmallFunction& o) {
    if (this != &o) {
      SmallFunction copy(o);
      reset();
      Take(copy);
    }
    return *this;
  }
  SmallFunction& operator=(SmallFunction&& o) noexcept {
    if (this != &o) {
      reset();
      Take(o);
    }
    return *this;
  }
  SmallFunction& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }

  explicit operator bool() const noexcept { return ops_ != nullptr; }
  R operator()() const {
    if (!ops_) throw std::bad_function_call();
    return ops_->call(const_cast<unsigned char*>(buf_));
  }
  void reset() noexcept {
    if (ops_) ops_->destroy(buf_);
    ops_ = nullptr;
  }

 private:
  struct Ops {
    R (*call)(void* buf);
    void (*copy)(const void* from, void* to);
    void (*move)(void* from, void* to) noexcept;  // and ends the source
    void (*destroy)(void* buf) noexcept;
  };
  template <class D>
  static constexpr bool kInline =
      sizeof(D) <= Size && alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;
  template <class D>
  static constexpr Ops kInlineOps = {
      [](void* b) -> R { return (*static_cast<D*>(b))(); },
      [](const void* f, void* t) { ::new (t) D(*static_cast<const D*>(f)); },
      [](void* f, void* t) noexcept {
        ::new (t) D(std::move(*static_cast<D*>(f)));
        static_cast<D*>(f)->~D();
      },
      [](void* b) noexcept { static_cast<D*>(b)->~D(); },
  };
  template <class D>
  static constexpr Ops kHeapOps = {
      [](void* b) -> R { return (**static_cast<D**>(b))(); },
      [](const void* f, void* t) { *static_cast<D**>(t) = new D(**static_cast<D* const*>(f)); },
      [](void* f, void* t) noexcept { *static_cast<D**>(t) = *static_cast<D**>(f); },
      [](void* b) noexcept { delete *static_cast<D**>(b); },
  };
  void Take(SmallFunction& o) noexcept {
    if (o.ops_) o.ops_->move(o.buf_, buf_);
    ops_ = o.ops_;
    o.ops_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char buf_[Size];
  const Ops* ops_ = nullptr;
};

// What runs when something is over (a tween's end): room for a lambda with
// a handful of captures.
using Callback = SmallFunction<void(), 64>;

}  // namespace rr
