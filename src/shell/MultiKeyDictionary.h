// A dictionary under two keys: for each first key, a dictionary of second
// keys to values. Reading a first key that is not there adds an empty inner
// dictionary for it.
#pragma once
#include <map>

namespace game {

template <class K1, class K2, class V>
class MultiKeyDictionary {
 public:
  using Inner = std::map<K2, V>;

  Inner& operator[](const K1& k1) { return outer_[k1]; }
  bool ContainsKey(const K1& k1, const K2& k2) const {
    auto it = outer_.find(k1);
    return it != outer_.end() && it->second.count(k2) > 0;
  }
  bool ContainsKey(const K1& k1) const { return outer_.count(k1) > 0; }
  size_t size() const { return outer_.size(); }

 private:
  std::map<K1, Inner> outer_;
};

}  // namespace game
