// The renderer's frame: the pieces made from the draw list go out in runs
// of one texture, only where they show, into the kept frame's changed
// regions; then the kept frame goes to the screen.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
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
uint64_t SdlRenderer::Hash(const Piece& p) const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
    h ^= h >> 29;
  };
  mix(reinterpret_cast<uintptr_t>(p.tex));
  mix(uint64_t(p.opaque) | uint64_t(p.filter) << 1 | uint64_t(p.rect) << 3 | uint64_t(p.icount) << 4);
  for (int k = p.ibegin; k < p.ibegin + p.icount; ++k) {
    const SDL_Vertex& v = verts_[size_t(idx_[size_t(k)])];
    uint32_t w[5];
    static_assert(sizeof(SDL_Vertex) == sizeof w);
    std::memcpy(w, &v, sizeof w);
    mix(uint64_t(w[0]) | uint64_t(w[1]) << 32);
    mix(uint64_t(w[2]) | uint64_t(w[3]) << 32);
    mix(w[4]);
  }
  return h;
}

// A rectangle whose one side lies under a later opaque layer that spans it
// (the sky under a forecourt that fades in only at its left edge) is cut to
// the part that shows; one that shows nowhere is dropped. The texture
// points move with the edge, so what remains samples as before.
void SdlRenderer::Trim() {
  const int n = int(pieces_.size());
  for (int i = 0; i < n; ++i) {
    Piece& p = pieces_[size_t(i)];
    if (!p.rect || p.icount != 6) continue;
    for (int c : covers_) {
      if (c <= i) continue;
      const Piece& q = pieces_[size_t(c)];
      bool spansY = q.cy0 <= p.y0 + kEps && q.cy1 >= p.y1 - kEps, spansX = q.cx0 <= p.x0 + kEps && q.cx1 >= p.x1 - kEps;
      float nx0 = p.x0, nx1 = p.x1, ny0 = p.y0, ny1 = p.y1;
      if (spansY && q.cx0 <= p.x0 + kEps && q.cx1 > p.x0) nx0 = q.cx1;
      else if (spansY && q.cx1 >= p.x1 - kEps && q.cx0 < p.x1) nx1 = q.cx0;
      else if (spansX && q.cy0 <= p.y0 + kEps && q.cy1 > p.y0) ny0 = q.cy1;
      else if (spansX && q.cy1 >= p.y1 - kEps && q.cy0 < p.y1) ny1 = q.cy0;
      else continue;
      if (nx0 >= nx1 - kEps || ny0 >= ny1 - kEps) {
        p.icount = 0;  // hidden entirely: it hides nothing either
        p.cx0 = p.cx1 = p.cy0 = p.cy1 = 0;
        break;
      }
      // The four corners: each moves along the edge to its partner on the
      // other side, texture point and all.
      int vi[4] = {idx_[size_t(p.ibegin)], idx_[size_t(p.ibegin + 1)], idx_[size_t(p.ibegin + 2)],
                   idx_[size_t(p.ibegin + 5)]};
      SDL_Vertex before[4];
      for (int k = 0; k < 4; ++k) before[k] = verts_[size_t(vi[k])];
      for (int k = 0; k < 4; ++k) {
        SDL_Vertex& v = verts_[size_t(vi[k])];
        const SDL_Vertex& a = before[k];
        auto partner = [&](bool alongX) -> const SDL_Vertex* {
          for (const SDL_Vertex& b : before)
            if (&b != &a && (alongX ? std::fabs(b.position.y - a.position.y) < kEps && std::fabs(b.position.x - a.position.x) > kEps
                                    : std::fabs(b.position.x - a.position.x) < kEps && std::fabs(b.position.y - a.position.y) > kEps))
              return &b;
          return nullptr;
        };
        auto move = [&](bool alongX, float to) {
          const SDL_Vertex* b = partner(alongX);
          if (!b) return;
          float from = alongX ? a.position.x : a.position.y, other = alongX ? b->position.x : b->position.y;
          float t = (to - from) / (other - from);
          v.tex_coord.x = a.tex_coord.x + (b->tex_coord.x - a.tex_coord.x) * t;
          v.tex_coord.y = a.tex_coord.y + (b->tex_coord.y - a.tex_coord.y) * t;
          (alongX ? v.position.x : v.position.y) = to;
        };
        if (nx0 != p.x0 && std::fabs(a.position.x - p.x0) < kEps) move(true, nx0);
        if (nx1 != p.x1 && std::fabs(a.position.x - p.x1) < kEps) move(true, nx1);
        if (ny0 != p.y0 && std::fabs(a.position.y - p.y0) < kEps) move(false, ny0);
        if (ny1 != p.y1 && std::fabs(a.position.y - p.y1) < kEps) move(false, ny1);
      }
      p.x0 = nx0;
      p.x1 = nx1;
      p.y0 = ny0;
      p.y1 = ny1;
      // What it hides is only what is left of it.
      p.cx0 = std::max(p.cx0, nx0);
      p.cx1 = std::min(p.cx1, nx1);
      p.cy0 = std::max(p.cy0, ny0);
      p.cy1 = std::min(p.cy1, ny1);
    }
  }
}

void SdlRenderer::DrawRegion(const PixelRect& r, bool clip) {
  clip_ = r;
  const SDL_Rect box{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
  if (clip) SDL_RenderSetClipRect(renderer_, &box);
  const int n = int(pieces_.size());
  const float screen = float(outW_) * float(outH_);
  // Everything before the last opaque layer that hides the whole region is hidden.
  int from = 0;
  bool hidden = false;
  for (size_t k = covers_.size(); k-- > 0;) {
    const Piece& q = pieces_[size_t(covers_[k])];
    if (q.cx0 <= float(r.x0) + kEps && q.cy0 <= float(r.y0) + kEps && q.cx1 >= float(r.x1) - kEps &&
        q.cy1 >= float(r.y1) - kEps) {
      from = covers_[k];
      hidden = true;
      break;
    }
  }
  if (!hidden) {
    LetterboxColour(renderer_);
    if (clip) {
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_RenderFillRect(renderer_, &box);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    } else {
      SDL_RenderClear(renderer_);
    }
    ++stats.drawCalls;
    stats.pixels += double(r.area());
  }
  stats.skipped += from;
  // A piece whose part in the region lies under a later opaque layer.
  auto covered = [&](int i) {
    const Piece& p = pieces_[size_t(i)];
    float x0 = std::max(p.x0, float(r.x0)), y0 = std::max(p.y0, float(r.y0));
    float x1 = std::min(p.x1, float(r.x1)), y1 = std::min(p.y1, float(r.y1));
    for (int c : covers_) {
      if (c <= i) continue;
      const Piece& q = pieces_[size_t(c)];
      if (x0 >= q.cx0 - kEps && y0 >= q.cy0 - kEps && x1 <= q.cx1 + kEps && y1 <= q.cy1 + kEps) return true;
    }
    return false;
  };
  SDL_Texture* tex = nullptr;
  bool blend = true;
  int filter = 0;
  batch_.clear();
  for (int i = from; i < n; ++i) {
    const Piece& p = pieces_[size_t(i)];
    if (p.icount == 0 || !r.overlaps(p.x0, p.y0, p.x1, p.y1)) continue;
    if (covered(i)) {
      ++stats.skipped;
      continue;
    }
    // An opaque picture of its own (a background) draws without blending;
    // the small ones keep blending so they stay in one run with their page.
    bool own = p.tex == nullptr || std::find(pages_.begin(), pages_.end(), p.tex) == pages_.end();
    bool b = !(p.opaque && own && (p.x1 - p.x0) * (p.y1 - p.y0) >= screen / 16);
    bool otherFilter = p.filter != 0 && filter != 0 && p.filter != filter;
    if (!batch_.empty() && (plain || p.tex != tex || b != blend || otherFilter)) {
      Geometry(tex, blend, filter, batch_.data(), int(batch_.size()));
      batch_.clear();
      filter = 0;
    }
    tex = p.tex;
    blend = b;
    if (p.filter != 0) filter = p.filter;
    batch_.insert(batch_.end(), idx_.begin() + p.ibegin, idx_.begin() + p.ibegin + p.icount);
  }
  if (!batch_.empty()) Geometry(tex, blend, filter, batch_.data(), int(batch_.size()));
  batch_.clear();
}

// Send the frame's pieces: where frames are kept, only into the regions
// that changed; those under a later opaque rectangle are left out, the rest
// go in runs of the same texture and blending.
void SdlRenderer::Flush() {
  const int n = int(pieces_.size());
  const float screen = float(outW_) * float(outH_);
  // The opaque rectangles big enough to hide something worth skipping.
  covers_.clear();
  for (int i = 0; i < n; ++i) {
    const Piece& p = pieces_[size_t(i)];
    if (!plain && p.cx0 < p.cx1 && (p.cx1 - p.cx0) * (p.cy1 - p.cy0) >= screen / 16) covers_.push_back(i);
  }
  const bool keep = KeptFrame();
  regions_.clear();
  if (keep) {
    dirty_.Begin();
    for (const Piece& p : pieces_) dirty_.Add(p.key, Hash(p), p.x0, p.y0, p.x1, p.y1);
    const Screen::Fit fit = Screen::Now();
    const bool all = full_ || !SameFit(fit, fit_);
    fit_ = fit;
    full_ = false;
    const std::vector<PixelRect>& changed = dirty_.Changed(outW_, outH_, all);
    regions_.insert(regions_.end(), changed.begin(), changed.end());
  } else {
    regions_.push_back({0, 0, outW_, outH_});
  }
  // A frame drawn whole, after another drawn whole (a scene sliding in),
  // goes straight to the screen: copying it into the kept frame first
  // would cost a screen more. The kept frame is then behind, and the next
  // frame that draws less is drawn whole into it.
  const bool whole = keep && regions_.size() == 1 && regions_[0].area() == long(outW_) * long(outH_);
  bool direct = false;
  if (keep && stale_ && !whole && (!regions_.empty() || showAgain_)) regions_.assign(1, {0, 0, outW_, outH_});
  else direct = whole && lastWhole_;
  lastWhole_ = whole;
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
  stats.regions = int(regions_.size());
  for (const PixelRect& r : regions_) stats.redrawn += double(r.area());
  if (!regions_.empty()) {
    // (Not in SDL's software renderer: its triangles sample a little
    // differently once cut, and what was drawn before would not match.)
    if (!plain && !software_) Trim();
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
