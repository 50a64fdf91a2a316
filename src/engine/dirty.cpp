#include "engine/dirty.h"

#include <algorithm>
#include <cmath>

namespace rr {

namespace {

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Two regions are drawn as one when that fills little more than the two
// would on their own: the work per region (a pass over every piece) is
// worth a few pixels.
bool WorthJoining(const PixelRect& a, const PixelRect& b) {
  long joined = Union(a, b).area();
  return joined <= (a.area() + b.area()) * 5 / 4 + 48 * 48;
}

}  // namespace

void DirtyRegions::Mark(const Rec& r) {
  // A pixel more all round: rasterising rounds at the edges.
  PixelRect p{int(std::floor(r.x0)) - 1, int(std::floor(r.y0)) - 1, int(std::ceil(r.x1)) + 1, int(std::ceil(r.y1)) + 1};
  p.x0 = std::max(p.x0, 0);
  p.y0 = std::max(p.y0, 0);
  p.x1 = std::min(p.x1, w_);
  p.y1 = std::min(p.y1, h_);
  if (!p.empty()) raw_.push_back(p);
}

const std::vector<PixelRect>& DirtyRegions::Changed(int w, int h, bool all) {
  raw_.clear();
  out_.clear();
  const bool resized = w != w_ || h != h_;
  w_ = w;
  h_ = h;
  if (all || resized) {
    out_.push_back({0, 0, w, h});
  } else {
    // Pair the two frames' pieces by key (in drawing order among equal keys).
    auto byKey = [](const std::vector<Rec>& v, std::vector<int>& idx) {
      idx.resize(v.size());
      for (size_t i = 0; i < v.size(); ++i) idx[i] = int(i);
      std::sort(idx.begin(), idx.end(), [&](int a, int b) {
        return v[size_t(a)].key != v[size_t(b)].key ? v[size_t(a)].key < v[size_t(b)].key : a < b;
      });
    };
    byKey(prev_, prevByKey_);
    byKey(cur_, curByKey_);
    size_t i = 0, j = 0;
    while (i < prevByKey_.size() || j < curByKey_.size()) {
      Rec* a = i < prevByKey_.size() ? &prev_[size_t(prevByKey_[i])] : nullptr;
      Rec* b = j < curByKey_.size() ? &cur_[size_t(curByKey_[j])] : nullptr;
      if (a && (!b || a->key < b->key)) {
        Mark(*a);  // gone
        ++i;
      } else if (b && (!a || b->key < a->key)) {
        Mark(*b);  // new
        ++j;
      } else {
        if (a->hash != b->hash) {
          Mark(*a);
          Mark(*b);
        } else {
          b->match = a->order;
        }
        ++i;
        ++j;
      }
    }
    // Unchanged pieces that keep their order against each other show the
    // same pixels; one drawn before a piece it used to be drawn after has
    // changed what is on top wherever the two meet.
    int last = -1;
    for (Rec& b : cur_) {
      if (b.match < 0) continue;
      if (b.match < last) Mark(b);
      else last = b.match;
    }
    Merge(long(w) * long(h));
  }
  std::swap(prev_, cur_);
  cur_.clear();
  return out_;
}

void DirtyRegions::Merge(long screen) {
  // Join the two that cost the fewest extra pixels until there are `most`.
  auto reduce = [&](size_t most) {
    while (out_.size() > most) {
      size_t bi = 0, bj = 1;
      long best = -1;
      for (size_t i = 0; i < out_.size(); ++i)
        for (size_t j = i + 1; j < out_.size(); ++j) {
          long extra = Union(out_[i], out_[j]).area() - out_[i].area() - out_[j].area();
          if (best < 0 || extra < best) best = extra, bi = i, bj = j;
        }
      out_[bi] = Union(out_[bi], out_[bj]);
      out_[bj] = out_.back();
      out_.pop_back();
    }
  };
  for (const PixelRect& r : raw_) {
    PixelRect m = r;
    // Join with any region it is worth joining, until none is left.
    for (bool joined = true; joined;) {
      joined = false;
      for (size_t k = 0; k < out_.size(); ++k) {
        if (!WorthJoining(out_[k], m)) continue;
        m = Union(out_[k], m);
        out_[k] = out_.back();
        out_.pop_back();
        joined = true;
        break;
      }
    }
    out_.push_back(m);
    // Many scattered pieces (sparks): keep the list short as it grows.
    if (out_.size() > size_t(4 * kMost)) reduce(size_t(kMost));
  }
  reduce(size_t(kMost));
  // Most of the screen: the whole of it, in one pass.
  long total = 0;
  for (const PixelRect& r : out_) total += r.area();
  if (total * 10 >= screen * 7) {
    out_.clear();
    out_.push_back({0, 0, w_, h_});
  }
}

long DirtyRegions::Area() const {
  long a = 0;
  for (const PixelRect& r : out_) a += r.area();
  return a;
}

}  // namespace rr
