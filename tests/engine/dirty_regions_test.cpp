// Which parts of the screen are drawn again: the old and new places of what
// moved, appeared, went, changed or changed places in the drawing order;
// nothing at all when nothing changed; everything on a new size or when
// asked; a few rectangles however many pieces changed.
#include <gtest/gtest.h>

#include <vector>

#include "engine/dirty.h"

namespace {

struct Piece {
  uint64_t key, hash;
  float x0, y0, x1, y1;
};

std::vector<rr::PixelRect> Frames(const std::vector<Piece>& before, const std::vector<Piece>& after) {
  rr::DirtyRegions d;
  d.Begin();
  for (const Piece& p : before) d.Add(p.key, p.hash, p.x0, p.y0, p.x1, p.y1);
  d.Changed(800, 600, true);
  d.Begin();
  for (const Piece& p : after) d.Add(p.key, p.hash, p.x0, p.y0, p.x1, p.y1);
  return d.Changed(800, 600, false);
}

bool Covers(const std::vector<rr::PixelRect>& rs, rr::PixelRect want) {
  for (const rr::PixelRect& r : rs)
    if (r.contains(want)) return true;
  return false;
}

const Piece kBg{1, 10, 0, 0, 800, 600};
const Piece kBox{2, 20, 100, 100, 150, 150};
const Piece kStar{3, 30, 400, 300, 440, 340};

TEST(DirtyRegions, WhatChangedIsDrawnAgainAndNothingElse) {
  struct Case {
    const char* what;
    std::vector<Piece> before, after;
    std::vector<rr::PixelRect> must;  // inside the regions
    long most;                        // pixels in the regions at most
  };
  Piece moved = kBox;
  moved.x0 += 300, moved.x1 += 300, moved.hash = 21;
  Piece recoloured = kStar;
  recoloured.hash = 31;
  const std::vector<Case> cases = {
      {"nothing changed", {kBg, kBox, kStar}, {kBg, kBox, kStar}, {}, 0},
      {"a box moved: its old and new places", {kBg, kBox, kStar}, {kBg, moved, kStar},
       {{100, 100, 150, 150}, {400, 100, 450, 150}}, 2 * 52 * 52},
      {"a star appeared", {kBg, kBox}, {kBg, kBox, kStar}, {{400, 300, 440, 340}}, 42 * 42},
      {"a box went", {kBg, kBox, kStar}, {kBg, kStar}, {{100, 100, 150, 150}}, 52 * 52},
      {"a star changed colour in place", {kBg, kBox, kStar}, {kBg, kBox, recoloured}, {{400, 300, 440, 340}}, 42 * 42},
      {"the box came to the front", {kBg, kBox, kStar}, {kBg, kStar, kBox}, {{100, 100, 150, 150}}, 52 * 52},
      {"the background came to the front: all of it", {kBg, kBox, kStar}, {kBox, kStar, kBg}, {{0, 0, 800, 600}}, 800 * 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<rr::PixelRect> got = Frames(c.before, c.after);
    long area = 0;
    for (const rr::PixelRect& r : got) area += r.area();
    for (const rr::PixelRect& m : c.must) EXPECT_TRUE(Covers(got, m)) << m.x0 << "," << m.y0;
    EXPECT_LE(area, c.most);
    if (c.must.empty()) {
      EXPECT_TRUE(got.empty());
    }
  }
}

TEST(DirtyRegions, ANewSizeOrAskingDrawsEverythingAndManyChangesStayFewRegions) {
  rr::DirtyRegions d;
  d.Begin();
  d.Add(1, 1, 0, 0, 10, 10);
  d.Changed(800, 600, false);
  d.Begin();
  d.Add(1, 1, 0, 0, 10, 10);
  const auto& resized = d.Changed(1024, 768, false);
  ASSERT_EQ(resized.size(), 1u);
  EXPECT_EQ(resized[0].area(), 1024L * 768L);
  d.Begin();
  d.Add(1, 1, 0, 0, 10, 10);
  EXPECT_EQ(d.Changed(1024, 768, true).size(), 1u);
  // Two hundred sparks scattered over the screen, each new.
  d.Begin();
  d.Add(1, 1, 0, 0, 10, 10);
  for (int i = 0; i < 200; ++i) d.Add(100 + uint64_t(i), uint64_t(i), float(i * 37 % 980), float(i * 53 % 740), float(i * 37 % 980 + 8), float(i * 53 % 740 + 8));
  const auto& sparks = d.Changed(1024, 768, false);
  EXPECT_LE(sparks.size(), size_t(rr::DirtyRegions::kMost));
  EXPECT_FALSE(sparks.empty());
  // Pieces off the screen change nothing on it.
  d.Begin();
  d.Add(1, 1, 0, 0, 10, 10);
  d.Changed(1024, 768, false);
  d.Begin();
  d.Add(1, 1, 0, 0, 10, 10);
  d.Add(5000, 1, -300, -300, -200, -200);
  EXPECT_TRUE(d.Changed(1024, 768, false).empty());
}

}  // namespace
