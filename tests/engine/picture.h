// The frame as a player sees it: the running scene drawn by the real
// renderer into an off-screen picture, read back pixel by pixel.
#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/sdl_backend.h"

namespace enginetest {

struct Picture {
  int w = 0, h = 0;
  std::vector<Uint32> px;  // ARGB, row by row
  Uint32 at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
  // The share of the pixels in [x0, x1) x [y0, y1) of this colour (0xRRGGBB).
  float Share(Uint32 rgb, int x0, int y0, int x1, int y1) const {
    int hit = 0, all = 0;
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
        Uint32 p = at(x, y);
        bool same = true;
        for (int sh = 0; sh < 24; sh += 8) same = same && std::abs(int((p >> sh) & 255) - int((rgb >> sh) & 255)) <= 2;
        hit += same;
        ++all;
      }
    return all ? float(hit) / float(all) : 0.f;
  }
  // Where nothing is drawn: the letterbox bars' night blue, or the blank
  // white of a picture that failed to draw.
  float BarShare(int x0, int y0, int x1, int y1) const { return Share(0x1D3557, x0, y0, x1, y1); }
  float BlankShare(int x0, int y0, int x1, int y1) const {
    return BarShare(x0, y0, x1, y1) + Share(0xFFFFFF, x0, y0, x1, y1);
  }
};

// Two pixels a person would call the same colour.
inline bool Alike(Uint32 a, Uint32 b, int by = 24) {
  for (int sh = 0; sh < 24; sh += 8)
    if (std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)) > by) return false;
  return true;
}

// Draw what runs now with r (an off-screen renderer of the screen's size)
// and read it back through a PNG in dir.
inline Picture Draw(rr::SdlRenderer& r, const std::string& dir) {
  rr::DrawList list;
  list.Build();
  r.Draw(list);
  Picture out;
  std::string png = dir + "/frame.png";
  if (!r.SavePng(png)) return out;
  SDL_Surface* s = IMG_Load(png.c_str());
  if (!s) return out;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!c) return out;
  out.w = c->w;
  out.h = c->h;
  for (int y = 0; y < c->h; ++y)
    for (int x = 0; x < c->w; ++x) out.px.push_back(static_cast<Uint32*>(c->pixels)[y * (c->pitch / 4) + x]);
  SDL_FreeSurface(c);
  return out;
}

}  // namespace enginetest
