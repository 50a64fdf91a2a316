// A first-in first-out queue that keeps its storage: once it has held as
// many items as a frame queues, pushing and popping allocate nothing (a
// std::deque frees and takes a block every few dozen items).
#pragma once
#include <cstddef>
#include <vector>

namespace rr {

template <class T>
class Fifo {
 public:
  explicit Fifo(size_t room = 0) { items_.reserve(room); }
  void push_back(const T& v) { items_.push_back(v); }
  bool empty() const { return head_ == items_.size(); }
  size_t size() const { return items_.size() - head_; }
  T& front() { return items_[head_]; }
  const T& front() const { return items_[head_]; }
  void pop_front() {
    if (++head_ == items_.size()) clear();
  }
  // Empty, keeping the storage.
  void clear() {
    items_.clear();
    head_ = 0;
  }

 private:
  std::vector<T> items_;
  size_t head_ = 0;
};

}  // namespace rr
