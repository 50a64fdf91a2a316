// The renderer's frame: the pieces made from the draw list go out in runs
// of one texture, only where they show, into the kept frame's changed
// regions; then the kept frame goes to the screen.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/app.h"
#include "engine/sdl_backend.h"

namespace rr {

namespace {

constexpr float kEps = 0.01f;

// The letterbox bars (and what nothing covers) in the night blue of the palette.
void LetterboxColour(SDL_Renderer* r) { SDL_SetRenderDrawColor(r, 0x1D, 0x35, 0x57, 255); }

bool SameFit(const Screen::Fit& a, const Screen::Fit& b) {
  return a.scale == b.scale && a.offsetX == b.offsetX && a.offsetY == b.offsetY && a.canvasW == b.canvasW &&
         a.canvasH == b.canvasH;
}

// Every corner on a grid of 64ths of a pixel: what moves by whole pixels
// (a sliding scenery) then lands on exactly the same places plus the move,
// whatever the sums that placed it left in the last bits.
//
// On the GPU, also 3/256 of a pixel down and to the right: an edge exactly
// on a row of pixel centres (a picture at three quarters of its size lands
// there often) is a tie the GPU breaks by its fill rule, and a render
// target is drawn upside down next to the window, so the kept frame would
// take the row above the edge and the screen the row below. No place on the
// grid is then on a centre.
void Settle(std::vector<SDL_Vertex>& verts, bool gpu) {
  const float off = gpu ? 3.f / 256.f : 0.f;
  for (SDL_Vertex& v : verts) {
    v.position.x = std::floor(v.position.x * 64.f + 0.5f) / 64.f + off;
    v.position.y = std::floor(v.position.y * 64.f + 0.5f) / 64.f + off;
  }
}

}  // namespace

bool SdlRenderer::KeptFrame() {
  if (!keep_ || !renderer_ || outW_ <= 0 || outH_ <= 0) return false;
  if (frame_ && frameW_ == outW_ && frameH_ == outH_) return true;
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ = nullptr;
  if (SDL_RenderTargetSupported(renderer_))
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
  if (!frame_) {
    // Every frame drawn in full, as before frames were kept.
    App::Log(std::string("renderer: cannot keep frames (") + SDL_GetError() + "); every frame is drawn in full");
    keep_ = false;
    return false;
  }
  SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
  frameW_ = outW_;
  frameH_ = outH_;
  full_ = true;
  return true;
}

// Everything that decides a piece's pixels: its texture and how it is
// sampled and blended, and each corner's place, colour and texture point.
namespace {
// A piece's hash, a word at a time, begun with its texture and how it is
// sampled and blended.
struct PieceHash {
  uint64_t h = 1469598103934665603ull;
  template <class P>
  explicit PieceHash(const P& p) {
    (*this)(reinterpret_cast<uintptr_t>(p.tex));
    (*this)(uint64_t(p.opaque) | uint64_t(p.filter) << 1 | uint64_t(p.rect) << 3 | uint64_t(p.icount) << 4);
  }
  void operator()(uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
    h ^= h >> 29;
  }
};
}  // namespace

uint64_t SdlRenderer::Hash(const Piece& p) const {
  PieceHash mix(p);
  for (int k = p.ibegin; k < p.ibegin + p.icount; ++k) {
    const SDL_Vertex& v = verts_[size_t(idx_[size_t(k)])];
    uint32_t w[5];
    static_assert(sizeof(SDL_Vertex) == sizeof w);
    std::memcpy(w, &v, sizeof w);
    mix(uint64_t(w[0]) | uint64_t(w[1]) << 32);
    mix(uint64_t(w[2]) | uint64_t(w[3]) << 32);
    mix(w[4]);
  }
  return mix.h;
}

namespace {

using Box = SdlRenderer::Box;

// The parts of `in` outside `out` (up to four), appended to parts.
template <size_t N>
bool Subtract(const Box& in, const Box& out, std::array<Box, N>& parts, int& n) {
  if (out.x0 >= in.x1 || out.x1 <= in.x0 || out.y0 >= in.y1 || out.y1 <= in.y0) {
    if (n >= int(N)) return false;
    parts[size_t(n++)] = in;
    return true;
  }
  const float my0 = std::max(in.y0, out.y0), my1 = std::min(in.y1, out.y1);
  const Box cut[4] = {{in.x0, in.y0, in.x1, out.y0},  // above
                      {in.x0, out.y1, in.x1, in.y1},  // below
                      {in.x0, my0, out.x0, my1},      // left
                      {out.x1, my0, in.x1, my1}};     // right
  for (const Box& c : cut) {
    if (c.empty()) continue;
    if (n >= int(N)) return false;
    parts[size_t(n++)] = c;
  }
  return true;
}

// What filling a pixel costs against a plain copy (a picture a texel to a
// pixel, unblended: the kept frame to the screen): blending reads what is
// there, and smooth sampling reads four texels (as measured on Mesa's
// software GL).
double Weight(bool blended, bool smooth) { return (blended ? 1.3 : 1.0) * (smooth ? 1.4 : 1.0); }

// What a piece's opaque core replaces for sure, on whole pixels.
Box CoreBox(float cx0, float cy0, float cx1, float cy1) {
  return {std::ceil(cx0 - kEps), std::ceil(cy0 - kEps), std::floor(cx1 + kEps), std::floor(cy1 + kEps)};
}

}  // namespace

bool SdlRenderer::Cuttable(const Piece& p) const {
  if (plain || !p.rect || p.icount != 6) return false;
  // SDL's software renderer draws a quad as a copy, and a copy of a part
  // of a picture there is not what the same part of the whole one shows.
  if (software_) return false;
  // A picture drawn a texel to a pixel: each pixel shows one texel, the
  // same in a part as in the whole. (Smoothly sampled, a part's texture
  // points come out a hair off the whole's, which at a sharp line in the
  // art is a shade off.)
  return p.filter == 1 && own_.count(p.tex);
}

// Piece i's part in box that no later opaque layer hides, as up to kParts
// rectangles; none when all of it is hidden. A cut that would take more
// pieces than that is left out (more is drawn, never less).
int SdlRenderer::Visible(int i, const Box& box, std::array<Box, kParts>& out) const {
  std::array<Box, kParts> a, b;
  int n = 1;
  a[0] = box;
  for (int c : covers_) {
    if (c <= i) continue;
    if (limit_ > 0 && c >= limit_) break;
    const Piece& q = pieces_[size_t(c)];
    const Box hide = CoreBox(q.cx0, q.cy0, q.cx1, q.cy1);
    if (hide.empty()) continue;
    int m = 0;
    bool fits = true;
    for (int k = 0; k < n && fits; ++k) fits = Subtract(a[size_t(k)], hide, b, m);
    if (!fits) continue;
    std::swap(a, b);
    n = m;
    if (n == 0) break;
  }
  for (int k = 0; k < n; ++k) out[size_t(k)] = a[size_t(k)];
  return n;
}

// A rectangle piece's part: the same corners' texture points, colour and
// winding, moved to the part's edges (texture points with them).
void SdlRenderer::Part(const Piece& p, const Box& b, std::vector<int>& indices) {
  const int vi[4] = {idx_[size_t(p.ibegin)], idx_[size_t(p.ibegin + 1)], idx_[size_t(p.ibegin + 2)],
                     idx_[size_t(p.ibegin + 5)]};
  SDL_Vertex v[4];
  int corner[4];  // bit 0: on the right edge, bit 1: on the bottom edge
  SDL_FPoint tex[4];
  for (int k = 0; k < 4; ++k) {
    v[k] = verts_[size_t(vi[k])];
    corner[k] = (std::fabs(v[k].position.x - p.x1) < std::fabs(v[k].position.x - p.x0) ? 1 : 0) |
                (std::fabs(v[k].position.y - p.y1) < std::fabs(v[k].position.y - p.y0) ? 2 : 0);
    tex[corner[k]] = v[k].tex_coord;
  }
  const float w = p.x1 - p.x0, h = p.y1 - p.y0;
  const int vb = int(verts_.size());
  for (int k = 0; k < 4; ++k) {
    SDL_Vertex q = v[k];
    q.position.x = corner[k] & 1 ? b.x1 : b.x0;
    q.position.y = corner[k] & 2 ? b.y1 : b.y0;
    const float s = (q.position.x - p.x0) / w, t = (q.position.y - p.y0) / h;
    const SDL_FPoint top{tex[0].x + (tex[1].x - tex[0].x) * s, tex[0].y + (tex[1].y - tex[0].y) * s};
    const SDL_FPoint bottom{tex[2].x + (tex[3].x - tex[2].x) * s, tex[2].y + (tex[3].y - tex[2].y) * s};
    q.tex_coord = {top.x + (bottom.x - top.x) * t, top.y + (bottom.y - top.y) * t};
    verts_.push_back(q);
  }
  for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(vb + k);
}

double SdlRenderer::DrawRegion(const PixelRect& r, bool clip, bool draw) {
  double filled = 0;
  const SDL_Rect rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
  if (draw) {
    clip_ = r;
    if (clip) SDL_RenderSetClipRect(renderer_, &rect);
  }
  const int n = limit_ > 0 ? limit_ : int(pieces_.size());
  const float screen = float(outW_) * float(outH_);
  // Everything before the last opaque layer that hides the whole region is hidden.
  int from = 0;
  bool hidden = false;
  for (size_t k = covers_.size(); k-- > 0;) {
    if (covers_[k] >= n) continue;
    const Piece& q = pieces_[size_t(covers_[k])];
    if (q.cx0 <= float(r.x0) + kEps && q.cy0 <= float(r.y0) + kEps && q.cx1 >= float(r.x1) - kEps &&
        q.cy1 >= float(r.y1) - kEps) {
      from = covers_[k];
      hidden = true;
      break;
    }
  }
  if (!hidden) {
    filled += double(r.area());
    if (draw) {
      LetterboxColour(renderer_);
      if (clip) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, &rect);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      } else {
        SDL_RenderClear(renderer_);
      }
      ++stats.drawCalls;
      stats.pixels += double(r.area());
    }
  }
  if (draw) stats.skipped += from;
  // A piece whose part in the region lies under a later opaque layer.
  auto covered = [&](int i) {
    const Piece& p = pieces_[size_t(i)];
    float x0 = std::max(p.x0, float(r.x0)), y0 = std::max(p.y0, float(r.y0));
    float x1 = std::min(p.x1, float(r.x1)), y1 = std::min(p.y1, float(r.y1));
    for (int c : covers_) {
      if (c <= i) continue;
      if (c >= n) break;
      const Piece& q = pieces_[size_t(c)];
      if (x0 >= q.cx0 - kEps && y0 >= q.cy0 - kEps && x1 <= q.cx1 + kEps && y1 <= q.cy1 + kEps) return true;
    }
    return false;
  };
  SDL_Texture* tex = nullptr;
  bool blend = true;
  int filter = 0;
  batch_.clear();
  // Into the run being made, or a new one when texture, blending or sampling differ.
  auto run = [&](const Piece& p, bool b) {
    bool otherFilter = p.filter != 0 && filter != 0 && p.filter != filter;
    if (!batch_.empty() && (plain || p.tex != tex || b != blend || otherFilter)) {
      Geometry(tex, blend, filter, batch_.data(), int(batch_.size()));
      batch_.clear();
      filter = 0;
    }
    tex = p.tex;
    blend = b;
    if (p.filter != 0) filter = p.filter;
  };
  std::array<Box, kParts> parts;
  for (int i = from; i < n; ++i) {
    const Piece& p = pieces_[size_t(i)];
    if (p.icount == 0 || !r.overlaps(p.x0, p.y0, p.x1, p.y1)) continue;
    // A picture of its own (a background) draws without blending where it
    // is opaque; the small ones keep blending so they stay in one run with
    // their page.
    const bool own = p.tex == nullptr || std::find(pages_.begin(), pages_.end(), p.tex) == pages_.end();
    const bool big = (p.x1 - p.x0) * (p.y1 - p.y0) >= screen / 16;
    const Box box{std::max(p.x0, float(r.x0)), std::max(p.y0, float(r.y0)), std::min(p.x1, float(r.x1)),
                  std::min(p.y1, float(r.y1))};
    if (!Cuttable(p)) {
      if (covered(i)) {
        if (draw) ++stats.skipped;
        continue;
      }
      filled += box.area() * Weight(!(p.opaque && own && big), p.filter != 1);
      if (!draw) continue;
      run(p, !(p.opaque && own && big));
      batch_.insert(batch_.end(), idx_.begin() + p.ibegin, idx_.begin() + p.ibegin + p.icount);
      continue;
    }
    const int np = Visible(i, box, parts);
    if (np == 0) {
      if (draw) ++stats.skipped;
      continue;
    }
    // The opaque core of a big picture with soft edges draws without blending too.
    const Box core = !p.opaque && own && big && p.cx0 < p.cx1 ? CoreBox(p.cx0, p.cy0, p.cx1, p.cy1) : Box{0, 0, 0, 0};
    const bool whole = np == 1 && parts[0].x0 <= p.x0 + kEps && parts[0].y0 <= p.y0 + kEps &&
                       parts[0].x1 >= p.x1 - kEps && parts[0].y1 >= p.y1 - kEps;
    const double weight = core.empty() ? Weight(!(p.opaque && own && big), false) : (1 + Weight(true, false)) / 2;
    for (int k = 0; k < np; ++k) filled += parts[size_t(k)].area() * weight;
    if (!draw) continue;
    if (core.empty()) {
      run(p, !(p.opaque && own && big));
      if (whole) {
        batch_.insert(batch_.end(), idx_.begin() + p.ibegin, idx_.begin() + p.ibegin + p.icount);
      } else {
        for (int k = 0; k < np; ++k) Part(p, parts[size_t(k)], batch_);
      }
      continue;
    }
    // Soft edges blended, then the core copied.
    std::array<Box, kParts> edge;
    for (int k = 0; k < np; ++k) {
      int ne = 0;
      if (!Subtract(parts[size_t(k)], core, edge, ne)) {
        run(p, true);
        Part(p, parts[size_t(k)], batch_);
        continue;
      }
      if (ne > 0) run(p, true);
      for (int e = 0; e < ne; ++e) Part(p, edge[size_t(e)], batch_);
      const Box in{std::max(parts[size_t(k)].x0, core.x0), std::max(parts[size_t(k)].y0, core.y0),
                   std::min(parts[size_t(k)].x1, core.x1), std::min(parts[size_t(k)].y1, core.y1)};
      if (in.empty()) continue;
      run(p, false);
      Part(p, in, batch_);
    }
  }
  if (draw && !batch_.empty()) Geometry(tex, blend, filter, batch_.data(), int(batch_.size()));
  batch_.clear();
  return filled;
}

// Send the frame's pieces: where frames are kept, only into the regions
// that changed; those under a later opaque rectangle are left out, the rest
// go in runs of the same texture and blending.
// The opaque rectangles big enough to hide something worth skipping.
void SdlRenderer::Covers() {
  const float screen = float(outW_) * float(outH_);
  covers_.clear();
  for (int i = 0; i < int(pieces_.size()); ++i) {
    const Piece& p = pieces_[size_t(i)];
    if (!plain && p.cx0 < p.cx1 && (p.cx1 - p.cx0) * (p.cy1 - p.cy0) >= screen / 16) covers_.push_back(i);
  }
}

void SdlRenderer::DropBase() {
  if (base_) {
    own_.erase(base_);
    SDL_DestroyTexture(base_);
  }
  base_ = nullptr;
  baseCount_ = 0;
  baseSig_.clear();
}

// What nothing moves, at the bottom of the drawing order (backgrounds and
// the decorations on them), is drawn once into a picture of the screen's
// size, the base; while those pieces stay as they are, the base is drawn in
// their place: one opaque picture instead of several layers. It is made
// once they have held still for half a second, and only where it saves at
// least a third of a screen of drawing; it goes when one of them changes,
// and with a scene load, new art, a new size or fit or lost targets.
void SdlRenderer::Base(bool all) {
  const int n = int(pieces_.size());
  if (all || (base_ && (baseW_ != outW_ || baseH_ != outH_))) DropBase();
  if (baseCount_ > 0) {
    bool same = baseCount_ <= n;
    for (int i = 0; same && i < baseCount_; ++i) same = sig_[size_t(i)] == baseSig_[size_t(i)];
    if (!same) DropBase();
  }
  // How many of the first pieces have held still, and for how long.
  int run = 0;
  while (run < n && run < int(lastSig_.size()) && sig_[size_t(run)] == lastSig_[size_t(run)]) ++run;
  if (all || run < 2) {
    stillCount_ = 0;
    stillFrames_ = 0;
  } else {
    stillCount_ = stillCount_ == 0 ? run : std::min(stillCount_, run);
    ++stillFrames_;
  }
  lastSig_.swap(sig_);
  if (baseCount_ == 0 && !baseOff_ && stillFrames_ >= 30) {
    const PixelRect whole{0, 0, outW_, outH_};
    limit_ = stillCount_;
    const double layers = DrawRegion(whole, false, false) / double(whole.area());
    if (layers >= 4.0 / 3.0) {
      DropSlide();  // the base holds it now (and the two never take memory at once)
      if (!base_) base_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
      if (!base_) {
        baseOff_ = true;  // this renderer cannot: every layer is drawn as before
      } else {
        SDL_SetTextureBlendMode(base_, SDL_BLENDMODE_NONE);
        own_[base_] = {outW_, outH_, false};
        baseW_ = outW_;
        baseH_ = outH_;
        SDL_SetRenderTarget(renderer_, base_);
        DrawRegion(whole, true);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        baseCount_ = stillCount_;
        baseSig_.assign(lastSig_.begin(), lastSig_.begin() + baseCount_);
        ++stats.bakes;
      }
    }
    limit_ = 0;
    stillFrames_ = 0;  // not worth it now: asked again in half a second
  }
  if (baseCount_ == 0) return;
  // The base in place of the pieces it holds: the last of them becomes
  // the base's picture, the others draw nothing.
  for (int i = 0; i + 1 < baseCount_; ++i) {
    pieces_[size_t(i)].icount = 0;
    pieces_[size_t(i)].cx0 = pieces_[size_t(i)].cx1 = 0;
  }
  Piece& b = pieces_[size_t(baseCount_ - 1)];
  const int vb = int(verts_.size()), ib = int(idx_.size());
  const SDL_Color white{255, 255, 255, 255};
  const float w = float(outW_), h = float(outH_);
  verts_.push_back({{0, 0}, white, {0, 0}});
  verts_.push_back({{w, 0}, white, {1, 0}});
  verts_.push_back({{w, h}, white, {1, 1}});
  verts_.push_back({{0, h}, white, {0, 1}});
  for (int k : {0, 1, 2, 0, 2, 3}) idx_.push_back(vb + k);
  b = Piece{base_, true, ib, 6, 0, 0, w, h, true, 1, 0, 0, w, h, b.key};
  Covers();
}

// Each piece's look (everything that decides its pixels but its place) and
// its corners.
void SdlRenderer::Looks(std::vector<Look>& out, std::vector<Pt>& pts) const {
  out.clear();
  pts.clear();
  for (const Piece& p : pieces_) {
    PieceHash mix(p);
    const int p0 = int(pts.size());
    for (int k = p.ibegin; k < p.ibegin + p.icount; ++k) {
      const SDL_Vertex& v = verts_[size_t(idx_[size_t(k)])];
      uint32_t w[3];
      std::memcpy(&w[0], &v.color, 4);
      std::memcpy(&w[1], &v.tex_coord.x, 4);
      std::memcpy(&w[2], &v.tex_coord.y, 4);
      mix(uint64_t(w[0]) | uint64_t(w[1]) << 32);
      mix(w[2]);
      pts.push_back({v.position.x, v.position.y});
    }
    out.push_back({p.key, mix.h, p0, int(pts.size()) - p0});
  }
}

bool SdlRenderer::Moved(const Look& a, const std::vector<Pt>& ap, const Look& b, const std::vector<Pt>& bp, Pt& d) {
  if (a.key != b.key || a.look != b.look || a.np != b.np || a.np == 0) return false;
  const Pt& a0 = ap[size_t(a.p0)];
  const Pt& b0 = bp[size_t(b.p0)];
  d = {b0.x - a0.x, b0.y - a0.y};
  if (d.x != std::round(d.x) || d.y != std::round(d.y)) return false;
  // Every corner by exactly as much: the same pixels, moved.
  for (int k = 0; k < a.np; ++k) {
    const Pt& p = ap[size_t(a.p0 + k)];
    const Pt& q = bp[size_t(b.p0 + k)];
    if (q.x != p.x + d.x || q.y != p.y + d.y) return false;
  }
  return true;
}

void SdlRenderer::DropSlide() {
  if (slide_) {
    own_.erase(slide_);
    SDL_DestroyTexture(slide_);
  }
  slide_ = nullptr;
  slideLooks_.clear();
  slidePts_.clear();
  slideCores_.clear();
}

void SdlRenderer::Slide(bool all) {
  Looks(looks_, pts_);
  const int n = int(pieces_.size());
  const PixelRect screen{0, 0, outW_, outH_};
  auto clipped = [&](PixelRect r, Pt d) {
    r = {r.x0 + int(d.x), r.y0 + int(d.y), r.x1 + int(d.x), r.y1 + int(d.y)};
    return PixelRect{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, outW_), std::min(r.y1, outH_)};
  };
  // A core big enough to be worth a picture, on whole pixels on screen.
  auto core = [&](int i) {
    const Piece& p = pieces_[size_t(i)];
    const Box c = CoreBox(p.cx0, p.cy0, p.cx1, p.cy1);
    if (c.empty()) return PixelRect{};
    PixelRect r = clipped({int(c.x0), int(c.y0), int(c.x1), int(c.y1)}, {0, 0});
    return r.area() * 8 >= screen.area() ? r : PixelRect{};
  };
  // The picture made earlier: the same pieces, all moved by the same whole pixels.
  int b = -1;
  Pt d{0, 0};
  const bool can = !all && !plain && baseCount_ == 0;
  if (can && slide_) {
    int g = 0;
    while (g < n && looks_[size_t(g)].key != slideLooks_[0].key) ++g;
    bool same = g + int(slideLooks_.size()) <= n;
    for (size_t j = 0; same && j < slideLooks_.size(); ++j) {
      Pt dj;
      same = Moved(slideLooks_[j], slidePts_, looks_[size_t(g) + j], pts_, dj) && (j == 0 || (dj.x == d.x && dj.y == d.y));
      if (j == 0) d = dj;
    }
    if (same) b = g + int(slideLooks_.size());
  }
  long shown = 0;
  if (b >= 0)
    for (const PixelRect& c : slideCores_) shown += clipped(c, d).area();
  // A picture anew: what moved together since the last frame, from a big
  // opaque core up, when the one there is no longer shows most of it.
  if (can) {
    for (int g = 0; g < n; ++g) {
      if (core(g).empty()) continue;
      int k = 0;
      while (k < int(lastLooks_.size()) && lastLooks_[size_t(k)].key != looks_[size_t(g)].key) ++k;
      Pt dg;
      if (k == int(lastLooks_.size()) || !Moved(lastLooks_[size_t(k)], lastPts_, looks_[size_t(g)], pts_, dg) ||
          (dg.x == 0 && dg.y == 0))
        continue;
      int e = g + 1;
      for (Pt de; e < n && k + (e - g) < int(lastLooks_.size()) &&
                  Moved(lastLooks_[size_t(k + e - g)], lastPts_, looks_[size_t(e)], pts_, de) && de.x == dg.x && de.y == dg.y;)
        ++e;
      long there = 0;
      for (int i = g; i < e; ++i) there += core(i).area();
      if (there * 4 < screen.area() || (b >= 0 && shown * 5 >= there * 4)) break;
      if (!slide_) {
        slide_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
        if (!slide_) break;
        SDL_SetTextureBlendMode(slide_, SDL_BLENDMODE_NONE);
        own_[slide_] = {outW_, outH_, false};
      }
      slideCores_.clear();
      PixelRect box{outW_, outH_, 0, 0};
      for (int i = g; i < e; ++i)
        if (PixelRect c = core(i); !c.empty()) {
          slideCores_.push_back(c);
          box = {std::min(box.x0, c.x0), std::min(box.y0, c.y0), std::max(box.x1, c.x1), std::max(box.y1, c.y1)};
        }
      slideLooks_.assign(looks_.begin() + g, looks_.begin() + e);
      slidePts_.clear();
      for (Look& l : slideLooks_) {
        const int p0 = int(slidePts_.size());
        slidePts_.insert(slidePts_.end(), pts_.begin() + l.p0, pts_.begin() + l.p0 + l.np);
        l.p0 = p0;
      }
      // Everything up to the last piece that goes with it, over the cores.
      // (SDL's software renderer draws it whole: clipped, its scaled
      // copies would be a pixel off.)
      limit_ = e;
      SDL_SetRenderTarget(renderer_, slide_);
      DrawRegion(software_ ? screen : box, !software_);
      SDL_RenderSetClipRect(renderer_, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      limit_ = 0;
      ++stats.slides;
      b = e;
      d = {0, 0};
      break;
    }
  }
  lastLooks_.swap(looks_);
  lastPts_.swap(pts_);
  if (b < 0) {
    DropSlide();
    return;
  }
  // The cores copied from the picture, on top of the last piece that goes with it.
  const SDL_Color white{255, 255, 255, 255};
  const float w = float(outW_), h = float(outH_);
  int at = b;
  for (size_t c = 0; c < slideCores_.size(); ++c) {
    const PixelRect r = clipped(slideCores_[c], d);
    if (r.empty()) continue;
    const float x0 = float(r.x0), y0 = float(r.y0), x1 = float(r.x1), y1 = float(r.y1);
    const float u0 = (x0 - d.x) / w, v0 = (y0 - d.y) / h, u1 = (x1 - d.x) / w, v1 = (y1 - d.y) / h;
    const int vb = int(verts_.size()), ib = int(idx_.size());
    verts_.push_back({{x0, y0}, white, {u0, v0}});
    verts_.push_back({{x1, y0}, white, {u1, v0}});
    verts_.push_back({{x1, y1}, white, {u1, v1}});
    verts_.push_back({{x0, y1}, white, {u0, v1}});
    for (int k : {0, 1, 2, 0, 2, 3}) idx_.push_back(vb + k);
    pieces_.insert(pieces_.begin() + at++,
                   Piece{slide_, true, ib, 6, x0, y0, x1, y1, true, 1, x0, y0, x1, y1, 0x5117E00000000000ull + c});
  }
  Covers();
}

void SdlRenderer::Flush() {
  const float screen = float(outW_) * float(outH_);
  Settle(verts_, !software_);
  Covers();
  // A window's first frame goes straight to the screen: the kept frame (a
  // texture of the window's size, and the driver's first drawing into a
  // texture) comes with the next one.
  const bool keep = (shownOnce_ || !window_) && KeptFrame();
  regions_.clear();
  if (keep) {
    dirty_.Begin();
    sig_.clear();
    for (const Piece& p : pieces_) {
      sig_.push_back({p.key, Hash(p)});
      dirty_.Add(p.key, sig_.back().second, p.x0, p.y0, p.x1, p.y1);
    }
    const Screen::Fit fit = Screen::Now();
    const bool all = full_ || !SameFit(fit, fit_);
    fit_ = fit;
    full_ = false;
    const std::vector<PixelRect>& changed = dirty_.Changed(outW_, outH_, all);
    regions_.insert(regions_.end(), changed.begin(), changed.end());
    Base(all);
    Slide(all);
  } else {
    regions_.push_back({0, 0, outW_, outH_});
  }
  if (software_) {
    // SDL's software renderer draws a quad as a copy, and a clip rectangle
    // shifts a scaled copy's texels by a pixel: there a region takes in
    // the whole of every scaled piece it touches (a picture drawn one
    // texel to a pixel, whole, copies the same clipped or not).
    auto exact = [&](const Piece& p) {
      if (p.filter != 1) return false;
      for (int k = p.ibegin; k < p.ibegin + p.icount; ++k) {
        const SDL_FPoint& t = verts_[size_t(idx_[size_t(k)])].tex_coord;
        if ((t.x != 0 && t.x != 1) || (t.y != 0 && t.y != 1)) return false;
      }
      return true;
    };
    for (PixelRect& r : regions_)
      for (bool grew = true; grew;) {
        grew = false;
        for (const Piece& p : pieces_) {
          if (p.icount == 0 || !r.overlaps(p.x0, p.y0, p.x1, p.y1) || exact(p)) continue;
          PixelRect u{std::max(0, std::min(r.x0, int(std::floor(p.x0)))), std::max(0, std::min(r.y0, int(std::floor(p.y0)))),
                      std::min(outW_, std::max(r.x1, int(std::ceil(p.x1)))), std::min(outH_, std::max(r.y1, int(std::ceil(p.y1))))};
          if (u.area() > r.area()) r = u, grew = true;
        }
      }
  }
  // Drawing the regions into the kept frame costs their pixels and a
  // screen more to show it; drawing the frame whole straight to the screen
  // costs the whole frame's pixels. The cheaper one is drawn (a scene
  // sliding in goes straight to the screen). The kept frame is then behind,
  // and it is drawn whole again once the frames change little enough for
  // that to pay. (SDL's software renderer shows the kept frame with a plain
  // copy of its rows, next to nothing beside drawing the pictures.)
  bool direct = false;
  if (keep && (!regions_.empty() || showAgain_)) {
    const PixelRect all{0, 0, outW_, outH_};
    double kept = software_ ? 0.0 : double(screen), whole = DrawRegion(all, false, false);
    for (const PixelRect& r : regions_) kept += DrawRegion(r, true, false);
    if (stale_) direct = kept >= whole * 0.9;  // once more whole, into the kept frame, pays in a few frames
    else direct = whole < kept * 0.9;
    if (direct || stale_) regions_.assign(1, all);
  }
  stats.regions = int(regions_.size());
  for (const PixelRect& r : regions_) stats.redrawn += double(r.area());
  if (!regions_.empty()) {
    const bool into = keep && !direct;
    if (into) SDL_SetRenderTarget(renderer_, frame_);
    for (const PixelRect& r : regions_) DrawRegion(r, into);
    if (into) {
      SDL_RenderSetClipRect(renderer_, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      stale_ = false;
    }
  }
  presentNow_ = !keep;
  if (direct) stale_ = true;
  if (keep && (!regions_.empty() || showAgain_)) {
    // The kept frame to the screen, as it is.
    if (!direct) {
      SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
      ++stats.drawCalls;
      stats.pixels += double(screen);
    }
    if (showRedraw) {
      SDL_SetRenderDrawColor(renderer_, 0xFF, 0x00, 0xC8, 255);
      for (const PixelRect& r : regions_) {
        SDL_Rect box{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        SDL_RenderDrawRect(renderer_, &box);
        SDL_Rect inner{box.x + 1, box.y + 1, box.w - 2, box.h - 2};
        if (inner.w > 0 && inner.h > 0) SDL_RenderDrawRect(renderer_, &inner);
      }
    }
    showAgain_ = false;
    presentNow_ = true;
  }
  stats.presented = presentNow_;
  pieces_.clear();
  verts_.clear();
  idx_.clear();
}

void SdlRenderer::Present() {
  // Nothing new: the window keeps the picture it has.
  if (renderer_ && window_ && presentNow_) SDL_RenderPresent(renderer_);
  shownOnce_ = shownOnce_ || presentNow_;
  presentNow_ = false;
}

bool SdlRenderer::ReadFrame(std::vector<uint32_t>& argb, int& w, int& h) {
  if (!renderer_) return false;
  w = frame_ ? frameW_ : outW_;
  h = frame_ ? frameH_ : outH_;
  if (w <= 0 || h <= 0) OutputSize(w, h);
  argb.resize(size_t(w) * size_t(h));
  // The kept frame is the picture; without one (or when the last frames
  // went straight to the screen), what the output holds.
  const bool kept = frame_ && !stale_;
  if (kept) SDL_SetRenderTarget(renderer_, frame_);
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), w * 4) == 0;
  if (kept) SDL_SetRenderTarget(renderer_, nullptr);
  return ok;
}

bool SdlRenderer::SavePng(const std::string& path) {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  if (!ReadFrame(px, w, h)) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace rr
