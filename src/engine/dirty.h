// What changed on screen from one frame to the next. The renderer tells it
// every piece it would draw (a quad or a fan), in drawing order, with a key
// that follows the piece from frame to frame (its image, text or particle),
// a hash of everything that decides its pixels (texture, corners, texture
// coordinates, colours, blending, sampling) and its bounds on screen. The
// regions that changed are the bounds, old and new, of every piece that
// appeared, went, changed, or moved in the drawing order against the
// others, merged into a few rectangles. Pixels outside them are what the
// last frame showed.
#pragma once
#include <cstdint>
#include <vector>

namespace rr {

// Whole pixels, x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
  bool contains(const PixelRect& o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
  bool overlaps(float ax0, float ay0, float ax1, float ay1) const {
    return ax0 < float(x1) && ax1 > float(x0) && ay0 < float(y1) && ay1 > float(y0);
  }
};

class DirtyRegions {
 public:
  static constexpr int kMost = 6;  // rectangles after merging

  // Start a frame's pieces.
  void Begin() { cur_.clear(); }
  void Add(uint64_t key, uint64_t hash, float x0, float y0, float x1, float y1) {
    cur_.push_back({key, hash, x0, y0, x1, y1, int(cur_.size()), -1});
  }
  // The regions of a w x h screen that differ from the last frame's (or the
  // whole screen when `all`), at most kMost of them; this frame becomes the
  // one the next is compared with.
  const std::vector<PixelRect>& Changed(int w, int h, bool all);
  // Pixels in the regions (overlaps counted once per region).
  long Area() const;

 private:
  struct Rec {
    uint64_t key, hash;
    float x0, y0, x1, y1;
    int order;  // place in the drawing order
    int match;  // the same piece in the other frame, unchanged (-1: none)
  };
  void Mark(const Rec& r);
  void Merge(long screen);
  std::vector<Rec> prev_, cur_;
  std::vector<int> prevByKey_, curByKey_;
  std::vector<PixelRect> raw_, out_;
  int w_ = 0, h_ = 0;
};

}  // namespace rr
