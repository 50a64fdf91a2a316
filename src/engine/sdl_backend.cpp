#include "engine/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unordered_set>
#include <vector>

#include "engine/app.h"
#include "engine/art.h"
#include "engine/assets.h"
#include "engine/input.h"
#include "engine/media_check.h"
#include "engine/screen.h"
#include "engine/web.h"

namespace rr {

bool HandleWindowKey(const SDL_Event& e, SDL_Window* window) {
  if (e.type != SDL_KEYDOWN) return false;
  const SDL_Keysym& k = e.key.keysym;
  bool altEnter = (k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER) && (k.mod & KMOD_ALT);
  if (k.scancode == SDL_SCANCODE_F11 || altEnter) {
    if (e.key.repeat) return true;
    if (window) {
      bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
      SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    return true;
  }
  if (k.scancode == SDL_SCANCODE_AC_BACK || k.scancode == SDL_SCANCODE_ESCAPE) {
    // Held down, the key repeats: that is still one press.
    if (!e.key.repeat) Input::PushKey(Key::Back);
    return true;
  }
  return false;
}

bool SetWindowIcon(SDL_Window* window, const std::string& spriteId) {
  if (!window || spriteId.empty()) return false;
  std::string why;
  SDL_Surface* icon = LoadCheckedPng(Assets::SpritePath(spriteId), why);
  if (!icon) {
    ReportDamagedMedia(Assets::SpritePath(spriteId), why, "the window has no icon");
    return false;
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
  return true;
}

std::string FontPath(bool bold) {
  std::vector<std::string> candidates = fontFiles;
  if (candidates.empty())
    candidates = {bold ? "/usr/share/fonts/truetype/andika/Andika-Bold.ttf" : "/usr/share/fonts/truetype/andika/Andika-Regular.ttf",
                  "/usr/share/fonts/truetype/andika/Andika-Regular.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
  // Each font file is checked once (a damaged one is said once, and the
  // next one tried).
  static std::map<std::string, bool> good;
  for (const std::string& c : candidates) {
    std::error_code ec;
    if (!std::filesystem::exists(c, ec)) continue;
    auto it = good.find(c);
    if (it == good.end()) {
      std::string bytes, why;
      bool ok = ReadMedia(c, MediaKind::Font, bytes, why);
      if (!ok) ReportDamagedMedia(c, why, "the next font is tried instead");
      it = good.emplace(c, ok).first;
    }
    if (it->second) return c;
  }
  return {};
}

namespace {
// What SetTextsAhead made, for the window's renderer to take.
std::map<int, _TTF_Font*> g_fontsAhead;
std::map<std::string, SDL_Surface*> g_textsAhead;
}  // namespace

void SetTextsAhead(const std::vector<TextAhead>& texts) {
  for (const TextAhead& t : texts) {
    std::string key = std::to_string(t.px) + (t.bold ? "b:" : ":") + t.text;
    if (t.text.empty() || g_textsAhead.count(key)) continue;
    _TTF_Font*& f = g_fontsAhead[t.px * 2 + (t.bold ? 1 : 0)];
    if (!f) {
      std::string path = FontPath(t.bold);
      if (!path.empty()) f = TTF_OpenFont(path.c_str(), std::max(6, t.px));
    }
    if (f)
      if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, t.text.c_str(), SDL_Color{255, 255, 255, 255})) g_textsAhead[key] = s;
  }
}

void ForgetTextsAhead() {
  for (auto& [k, s] : g_textsAhead) SDL_FreeSurface(s);
  g_textsAhead.clear();
  for (auto& [k, f] : g_fontsAhead)
    if (f) TTF_CloseFont(f);
  g_fontsAhead.clear();
}

namespace {
SDL_Color ToSdl(const Color& c) {
  auto b = [](float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}
SDL_FPoint Px(Vec2 world) {
  Vec2 p = Screen::ToScreen(world);
  return {p.x, p.y};
}

// A sprite this big gets a texture of its own; smaller ones share atlas pages.
bool OwnTexture(const SDL_Surface* s) { return s->w > 1024 || s->h > 1024 || s->w * s->h > 384 * 384; }
constexpr int kPageSize = 2048;
constexpr int kPad = 2;  // edge pixels repeated around each sprite, so filtering never reads a neighbour

// Copy a sprite into a page with its edge pixels repeated into the padding.
void Place(SDL_Surface* page, const SDL_Surface* s, int x, int y) {
  for (int dy = -kPad; dy < s->h + kPad; ++dy) {
    int sy = std::clamp(dy, 0, s->h - 1);
    const Uint32* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + size_t(sy) * size_t(s->pitch));
    Uint32* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(page->pixels) + size_t(y + dy) * size_t(page->pitch));
    for (int dx = -kPad; dx < s->w + kPad; ++dx) dst[x + dx] = src[std::clamp(dx, 0, s->w - 1)];
  }
}

SDL_Texture* Upload(SDL_Renderer* r, SDL_Surface* s) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    ++SdlRenderer::stats.uploads;
  }
  return t;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Window* window, int w, int h) : window_(window) {
  if (TTF_WasInit() == 0) TTF_Init();
  if (window_) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  } else {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  }
  if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  keep_ = window_ && keepFrames;
  OutputSize(outW_, outH_);
  artScale_ = ArtScale(outH_);
}

void SdlRenderer::TakeTextsAhead() {
  if (!window_) return;
  for (auto& [k, f] : g_fontsAhead)
    if (f) fonts_[k] = {f, true};
  g_fontsAhead.clear();
  for (auto& [k, t] : g_textsAhead)
    if (!ahead_.emplace(k, t).second) SDL_FreeSurface(t);
  g_textsAhead.clear();
}

SdlRenderer::~SdlRenderer() {
  ReleaseSprites();
  if (placeholder_) SDL_DestroyTexture(placeholder_);
  if (frame_) SDL_DestroyTexture(frame_);
  if (base_) SDL_DestroyTexture(base_);
  if (slide_) SDL_DestroyTexture(slide_);
  for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex);
  for (auto& [k, f] : fonts_) TTF_CloseFont(f.font);
  DropTextsAhead();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::OutputSize(int& w, int& h) const {
  if (surface_) {
    w = surface_->w;
    h = surface_->h;
  } else if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  }
}

float SdlRenderer::ArtScale(int outputHeight) {
  // The art is made for 1080 lines; a smaller window takes the next size up
  // of two thirds (720 lines) and a half (540 lines).
  const float sizes[] = {0.5f, 2.f / 3.f, 1.f};
  float want = float(outputHeight) / 1080.f;
  for (float s : sizes)
    if (s >= want - 1e-3f) return s;
  return 1.f;
}

// A decoded picture as a texture of its own; its pixels are let go.
SdlRenderer::SpriteTex SdlRenderer::OwnSprite(DecodedArt& d) {
  SpriteTex t;
  t.tex = Upload(renderer_, d.pixels);
  if (t.tex) own_[t.tex] = {d.pixels->w, d.pixels->h, false};
  t.w = d.w;
  t.h = d.h;
  t.opaque = d.opaque;
  std::copy(d.core, d.core + 4, t.core);
  t.own = true;
  SDL_FreeSurface(d.pixels);
  d.pixels = nullptr;
  return t;
}

// Whenever a texture goes, a new one may come at its address: the kept
// frame is drawn again in full rather than trusted.
void SdlRenderer::DestroyOwn(SDL_Texture* t) {
  full_ = true;
  own_.erase(t);
  SDL_DestroyTexture(t);
}

void SdlRenderer::DropSpare() {
  for (DecodedArt& d : spare_) SDL_FreeSurface(d.pixels);
  spare_.clear();
}

void SdlRenderer::ReleaseSprites() {
  DropSpare();
  full_ = true;
  later_.clear();
  for (auto& [k, t] : madeAhead_)
    if (t.tex) DestroyOwn(t.tex);
  madeAhead_.clear();
  for (auto& [k, t] : sprites_)
    if (t.own && t.tex) DestroyOwn(t.tex);
  for (SDL_Texture* p : pages_) DestroyOwn(p);
  sprites_.clear();
  pages_.clear();
}

bool SdlRenderer::ShownPart(const DrawCmd& d, Vec2 mn, Vec2 mx, float part[4]) const {
  const Image* img = d.image;
  if (!img || img->fill != Image::Fill::None || d.m.b != 0 || d.m.c != 0 || d.m.a <= 0 || d.m.d <= 0) return false;
  SDL_FPoint a = Px(d.m.apply({mn.x, mx.y})), b = Px(d.m.apply({mx.x, mn.y}));  // top left, bottom right
  if (b.x - a.x < 1 || b.y - a.y < 1) return false;
  part[0] = std::clamp(-a.x / (b.x - a.x), 0.f, 1.f);
  part[1] = std::clamp(-a.y / (b.y - a.y), 0.f, 1.f);
  part[2] = std::clamp((float(outW_) - a.x) / (b.x - a.x), 0.f, 1.f);
  part[3] = std::clamp((float(outH_) - a.y) / (b.y - a.y), 0.f, 1.f);
  return true;
}

// A big picture partly off the screen (a background taller and wider than
// the screen's shape) keeps only what the screen shows of it, with two
// texels more around for filtering; it is drawn as that part of its
// rectangle.
void SdlRenderer::KeepShownPart(DecodedArt& d, SpriteTex& t) {
  auto it = shownParts_.find(d.id);
  if (it == shownParts_.end() || !d.pixels || d.pixels->format->BytesPerPixel != 4) return;
  const int W = d.pixels->w, H = d.pixels->h;
  const std::array<float, 4>& p = it->second;
  int x0 = std::max(0, int(std::floor(p[0] * float(W))) - 2), y0 = std::max(0, int(std::floor(p[1] * float(H))) - 2);
  int x1 = std::min(W, int(std::ceil(p[2] * float(W))) + 2), y1 = std::min(H, int(std::ceil(p[3] * float(H))) + 2);
  if (x1 <= x0 || y1 <= y0 || double(x1 - x0) * double(y1 - y0) > 0.85 * double(W) * double(H)) return;
  SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, x1 - x0, y1 - y0, 32, d.pixels->format->format);
  if (!part) return;
  for (int y = y0; y < y1; ++y)
    std::memcpy(static_cast<Uint8*>(part->pixels) + size_t(y - y0) * size_t(part->pitch),
                static_cast<const Uint8*>(d.pixels->pixels) + size_t(y) * size_t(d.pixels->pitch) + size_t(x0) * 4,
                size_t(x1 - x0) * 4);
  SDL_FreeSurface(d.pixels);
  d.pixels = part;
  t.cut = true;
  t.part[0] = float(x0) / float(W);
  t.part[1] = float(y0) / float(H);
  t.part[2] = float(x1) / float(W);
  t.part[3] = float(y1) / float(H);
}

// A picture kept in part drawn beyond it: the whole picture now, and
// whole for the rest of the run.
const SdlRenderer::SpriteTex* SdlRenderer::Whole(const std::string& id) {
  whole_[id] = true;
  DecodedArt d = DecodeArt(id, artScale_);
  if (!d.pixels) return Sprite(id);
  SpriteTex& t = sprites_[id];
  if (t.own && t.tex) DestroyOwn(t.tex);
  t = OwnSprite(d);
  return t.tex ? &t : nullptr;
}

void SdlRenderer::Preload(const std::vector<std::string>& wanted, const DrawList* shown) {
  if (!renderer_) return;
  OutputSize(outW_, outH_);
  // What the screen shows of each picture the scene draws as it stands
  // (one drawn turned, flipped, filled or fitted anywhere: all of it).
  shownParts_.clear();
  if (shown && !plain) {
    std::unordered_map<std::string, bool> all;
    for (const DrawCmd& c : shown->cmds) {
      if (c.kind != DrawCmd::Kind::Image || !c.image || !c.image->sprite.valid()) continue;
      const std::string& id = c.image->sprite.id;
      float p[4];
      if (whole_.count(id) || c.image->preserveAspect || !ShownPart(c, c.rectMin, c.rectMax, p)) {
        all[id] = true;
        continue;
      }
      if (p[2] <= p[0] || p[3] <= p[1]) continue;  // off the screen now
      auto [it, fresh] = shownParts_.try_emplace(id, std::array<float, 4>{p[0], p[1], p[2], p[3]});
      if (!fresh) {
        std::array<float, 4>& q = it->second;
        q = {std::min(q[0], p[0]), std::min(q[1], p[1]), std::max(q[2], p[2]), std::max(q[3], p[3])};
      }
    }
    for (auto& [id, yes] : all) shownParts_.erase(id);
  }
  std::vector<std::string> ids = wanted;
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  preloaded_ = ids;
  full_ = true;
  // The last scene's texts go with its pictures, and the fonts it did not use.
  DropTexts();
  CloseUnusedFonts();
  if (shownOnce_) DropTextsAhead();
  // Sprites with textures of their own that are still wanted stay; the
  // atlas pages are made again for the new set.
  std::unordered_map<std::string, SpriteTex> keep;
  for (auto& [k, t] : sprites_) {
    if (t.own && t.tex && std::binary_search(ids.begin(), ids.end(), k)) keep[k] = t;
    else if (t.own && t.tex) DestroyOwn(t.tex);
  }
  for (SDL_Texture* p : pages_) DestroyOwn(p);
  pages_.clear();
  sprites_ = std::move(keep);
  // Pictures still drawn from their small copies are made in full now.
  for (const std::string& id : later_) {
    auto it = sprites_.find(id);
    if (it == sprites_.end()) continue;
    if (it->second.own && it->second.tex) DestroyOwn(it->second.tex);
    sprites_.erase(it);
  }
  later_.clear();
  laterAsked_ = false;
  const bool quick = smallFirst_;
  smallFirst_ = false;
  framesDrawn_ = 0;
  std::vector<std::string> todo;
  for (const std::string& id : ids) {
    if (sprites_.count(id)) continue;
    // Made a texture ahead at this scale: taken as it is.
    if (auto a = madeAhead_.find(id); a != madeAhead_.end() && aheadScale_ == artScale_) {
      sprites_[id] = a->second;
      madeAhead_.erase(a);
      continue;
    }
    todo.push_back(id);
  }
  for (auto& [k, t] : madeAhead_)
    if (t.tex) DestroyOwn(t.tex);
  madeAhead_.clear();
  // The first scene's art may have been decoded while the window was being
  // made: take it, and decode only what is still missing.
  // At start-up, art still being decoded is not waited for where a small
  // copy can stand in for the first frames.
  const bool waitFor = !(quick && ArtPrefetch::Busy());
  std::vector<DecodedArt> got;
  std::unordered_set<std::string> have;
  // What was decoded ahead for the scene's code to show (a form it opens
  // as it starts) waits, as pixels, for the frame that first draws it.
  DropSpare();
  for (DecodedArt& d : waitFor ? ArtPrefetch::Take(artScale_) : ArtPrefetch::TakeFirst(artScale_)) {
    if (d.pixels && std::binary_search(todo.begin(), todo.end(), d.id) && have.insert(d.id).second) got.push_back(d);
    else if (d.pixels && !std::binary_search(ids.begin(), ids.end(), d.id) && have.insert(d.id).second) spare_.push_back(d);
    else if (d.pixels) SDL_FreeSurface(d.pixels);
  }
  std::vector<std::string> rest;
  for (const std::string& id : todo) {
    if (have.count(id)) continue;
    if (quick && Assets::HasSmallCopy(id)) {
      DecodedArt d = DecodeSmallArt(id);
      if (d.pixels) {
        SpriteTex t = OwnSprite(d);
        if (t.tex) {
          sprites_[id] = t;
          later_.push_back(id);
          continue;
        }
      }
    }
    rest.push_back(id);
  }
  // The full pictures come from the start-up decoding still under way, or
  // from a new one.
  if (!later_.empty() && waitFor) ArtPrefetch::Start(later_, artScale_);
  laterAsked_ = !later_.empty();
  // Each picture becomes a texture as soon as it is decoded and its pixels
  // go at once; only the small ones wait, to be packed together.
  std::vector<DecodedArt> small;
  auto take = [&](DecodedArt& d) {
    if (!d.pixels) {
      sprites_[d.id] = Placeholder(d);
    } else if (OwnTexture(d.pixels)) {
      SpriteTex part;
      KeepShownPart(d, part);
      SpriteTex t = OwnSprite(d);
      if (part.cut) {
        std::copy(part.part, part.part + 4, t.part);
        t.cut = true;
        // The opaque band, in fractions of the part.
        if (t.core[0] < t.core[2]) {
          const float pw = t.part[2] - t.part[0], ph = t.part[3] - t.part[1];
          for (int i = 0; i < 4; ++i)
            t.core[i] = std::clamp((t.core[i] - t.part[i % 2]) / (i % 2 ? ph : pw), 0.f, 1.f);
        }
      }
      sprites_[d.id] = t;
    } else {
      small.push_back(d);
      d.pixels = nullptr;
    }
  };
  for (DecodedArt& d : got) take(d);
  got.clear();
  DecodeArtEach(rest, artScale_, take);
  PackSmall(small);
}

namespace {

// The free space of a page being filled, as the lowest free row of each
// run of columns (its skyline): a picture goes where its bottom is the
// highest, which fills the room beside and under the tall ones.
struct Skyline {
  struct Run {
    int x, y, w;
  };
  std::vector<Run> runs;
  int width;
  explicit Skyline(int w) : runs{{0, 0, w}}, width(w) {}
  // Where a box w x h would go (its top left and the run it starts at).
  bool Find(int w, int h, int& bx, int& by, size_t& at) const {
    int best = kPageSize + 1;
    for (size_t i = 0; i < runs.size() && runs[i].x + w <= width; ++i) {
      int y = 0;
      for (size_t j = i, left = 0; left < size_t(w) && j < runs.size(); ++j) {
        y = std::max(y, runs[j].y);
        left += size_t(runs[j].w);
      }
      if (y + h <= kPageSize && y + h < best) {
        best = y + h;
        bx = runs[i].x;
        by = y;
        at = i;
      }
    }
    return best <= kPageSize;
  }
  void Take(size_t at, int x, int y, int w, int h) {
    const int end = x + w;
    while (at < runs.size() && runs[at].x < end) {
      int runEnd = runs[at].x + runs[at].w;
      if (runEnd <= end) {
        runs.erase(runs.begin() + std::ptrdiff_t(at));
      } else {
        runs[at].w = runEnd - end;
        runs[at].x = end;
        break;
      }
    }
    runs.insert(runs.begin() + std::ptrdiff_t(at), Run{x, y + h, w});
    for (size_t k = 0; k + 1 < runs.size();) {
      if (runs[k].y == runs[k + 1].y) {
        runs[k].w += runs[k + 1].w;
        runs.erase(runs.begin() + std::ptrdiff_t(k) + 1);
      } else {
        ++k;
      }
    }
  }
};

struct Spot {
  size_t i;      // the picture
  int page;      // on this page
  int x, y;      // its box's top left, padding included
};

// Pages of this width (or less) for the pictures (tallest first): where
// each goes, and each page's size.
std::vector<Spot> Pack(const std::vector<DecodedArt>& small, int width, std::vector<std::pair<int, int>>& pages) {
  std::vector<Spot> spots;
  pages.clear();
  Skyline sky(width);
  for (size_t i = 0; i < small.size(); ++i) {
    const int w = small[i].pixels->w + 2 * kPad, h = small[i].pixels->h + 2 * kPad;
    int x = 0, y = 0;
    size_t at = 0;
    if (pages.empty() || !sky.Find(w, h, x, y, at)) {
      sky = Skyline(width);
      pages.push_back({0, 0});
      if (!sky.Find(w, h, x, y, at)) return {};  // wider than the page
    }
    sky.Take(at, x, y, w, h);
    spots.push_back({i, int(pages.size()) - 1, x, y});
    pages.back().first = std::max(pages.back().first, x + w);
    pages.back().second = std::max(pages.back().second, y + h);
  }
  return spots;
}

}  // namespace

// Small pictures share atlas pages, tallest first, each where it leaves the
// least room under it; the page width that takes the fewest pages, then the
// fewest texels, is kept. A page is made clear a band of rows at a time and
// each picture goes in on its own and is let go at once.
void SdlRenderer::PackSmall(std::vector<DecodedArt>& small) {
  std::sort(small.begin(), small.end(), [](const DecodedArt& a, const DecodedArt& b) {
    return a.pixels->h != b.pixels->h ? a.pixels->h > b.pixels->h : a.id < b.id;
  });
  std::vector<std::pair<int, int>> pages, tried;
  std::vector<Spot> spots;
  double area = 0;
  for (int width : {kPageSize, kPageSize * 3 / 4, kPageSize / 2, kPageSize * 3 / 8, kPageSize / 4}) {
    std::vector<Spot> s = Pack(small, width, tried);
    if (s.size() != small.size()) continue;
    double a = 0;
    for (auto [w, h] : tried) a += double(w) * double(h);
    if (spots.empty() || tried.size() < pages.size() || (tried.size() == pages.size() && a < area)) {
      spots = std::move(s);
      pages = tried;
      area = a;
    }
  }
  std::vector<SDL_Texture*> made;
  for (auto [w, h] : pages) {
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (tex) {
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
      ++stats.uploads;
      pages_.push_back(tex);
      // A picture on a page drawn at its size is sampled a texel to a pixel too.
      own_[tex] = {w, h, false};
      // Clear, a band of rows at a time (what lies between the pictures).
      constexpr int kBand = 64;
      if (SDL_Surface* clear = SDL_CreateRGBSurfaceWithFormat(0, w, kBand, 32, SDL_PIXELFORMAT_RGBA32)) {
        SDL_memset(clear->pixels, 0, size_t(clear->pitch) * kBand);
        for (int y = 0; y < h; y += kBand) {
          SDL_Rect r{0, y, w, std::min(kBand, h - y)};
          SDL_UpdateTexture(tex, &r, clear->pixels, clear->pitch);
        }
        SDL_FreeSurface(clear);
      }
    }
    made.push_back(tex);
  }
  for (const Spot& sp : spots) {
    DecodedArt& d = small[sp.i];
    SDL_Texture* tex = made[size_t(sp.page)];
    const int pw = pages[size_t(sp.page)].first, ph = pages[size_t(sp.page)].second;
    const int w = d.pixels->w, h = d.pixels->h;
    if (SDL_Surface* box = tex ? SDL_CreateRGBSurfaceWithFormat(0, w + 2 * kPad, h + 2 * kPad, 32, SDL_PIXELFORMAT_RGBA32) : nullptr) {
      Place(box, d.pixels, kPad, kPad);
      SDL_Rect r{sp.x, sp.y, box->w, box->h};
      SDL_UpdateTexture(tex, &r, box->pixels, box->pitch);
      SDL_FreeSurface(box);
    }
    SpriteTex t;
    t.tex = tex;
    t.u0 = float(sp.x + kPad) / float(pw);
    t.v0 = float(sp.y + kPad) / float(ph);
    t.u1 = float(sp.x + kPad + w) / float(pw);
    t.v1 = float(sp.y + kPad + h) / float(ph);
    t.w = d.w;
    t.h = d.h;
    t.opaque = d.opaque;
    std::copy(d.core, d.core + 4, t.core);
    sprites_[d.id] = t;
    SDL_FreeSurface(d.pixels);
    d.pixels = nullptr;
  }
  for (DecodedArt& d : small)
    if (d.pixels) SDL_FreeSurface(d.pixels);
  small.clear();
}

// What a picture that cannot be read shows instead, reported once with its
// path: a pale card with a border and a cross, plainly not part of the
// scene, at the picture's own size where its header still gives it.
SdlRenderer::SpriteTex SdlRenderer::Placeholder(const DecodedArt& d) {
  ReportDamagedMedia(Assets::SpritePath(d.id), d.why.empty() ? std::string("it cannot be read") : d.why,
                     "a placeholder is shown instead");
  SpriteTex t;
  t.tex = PlaceholderTexture();
  t.w = d.w > 0 ? d.w : 64;
  t.h = d.h > 0 ? d.h : 64;
  return t;
}

SDL_Texture* SdlRenderer::PlaceholderTexture() {
  if (!placeholder_) {
    constexpr int n = 64, edge = 4;
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32)) {
      for (int y = 0; y < n; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch));
        for (int x = 0; x < n; ++x) {
          bool line = x < edge || y < edge || x >= n - edge || y >= n - edge || std::abs(x - y) < 2 ||
                      std::abs(x + y - (n - 1)) < 2;
          row[x] = line ? SDL_MapRGBA(s->format, 0x8A, 0x90, 0xA8, 0xFF) : SDL_MapRGBA(s->format, 0xEC, 0xEC, 0xF2, 0xE6);
        }
      }
      placeholder_ = SDL_CreateTextureFromSurface(renderer_, s);
      if (placeholder_) SDL_SetTextureBlendMode(placeholder_, SDL_BLENDMODE_BLEND);
      SDL_FreeSurface(s);
    }
  }
  return placeholder_;
}

void SdlRenderer::DropTextsAhead() {
  for (auto& [k, t] : ahead_) SDL_FreeSurface(t);
  ahead_.clear();
}

void SdlRenderer::CloseUnusedFonts() {
  for (auto it = fonts_.begin(); it != fonts_.end();) {
    if (it->second.used) {
      it->second.used = false;
      ++it;
    } else {
      TTF_CloseFont(it->second.font);
      it = fonts_.erase(it);
    }
  }
}

void SdlRenderer::DropTexts() {
  for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex);
  texts_.clear();
  full_ = true;
}

void SdlRenderer::UploadAhead() {
  if (!renderer_) return;
  if (aheadScale_ != artScale_) {
    for (auto& [k, t] : madeAhead_)
      if (t.tex) DestroyOwn(t.tex);
    madeAhead_.clear();
    aheadScale_ = artScale_;
  }
  DecodedArt d;
  if (!ArtPrefetch::TakeOne(artScale_, [](const SDL_Surface* s) { return OwnTexture(s); }, d)) return;
  if (auto old = madeAhead_.find(d.id); old != madeAhead_.end() && old->second.tex) DestroyOwn(old->second.tex);
  SpriteTex t = OwnSprite(d);
  if (t.tex) madeAhead_[d.id] = t;
}

// A picture drawn from its small copy gets its full art.
void SdlRenderer::Replace(DecodedArt& d) {
  SpriteTex& t = sprites_[d.id];
  if (t.own && t.tex) DestroyOwn(t.tex);
  t = OwnSprite(d);
}

// The full art of the pictures drawn from small copies, once it is decoded
// (never in the first frame: that is what the small copies are for).
void SdlRenderer::TakeLater() {
  if (later_.empty() || framesDrawn_ < 1) return;
  auto drop = [&](const std::string& id) { later_.erase(std::remove(later_.begin(), later_.end(), id), later_.end()); };
  if (web::kBrowser || !laterAsked_) {
    // No threads (the browser): one picture a frame, behind the bar.
    std::string id = later_.front();
    DecodedArt d = DecodeArt(id, artScale_);
    if (d.pixels) Replace(d);
    drop(id);
    return;
  }
  if (ArtPrefetch::Busy()) return;
  for (DecodedArt& d : ArtPrefetch::Take(artScale_)) {
    bool wanted = std::find(later_.begin(), later_.end(), d.id) != later_.end();
    if (wanted && !d.pixels) ReportDamagedMedia(Assets::SpritePath(d.id), d.why, "its small copy is shown instead");
    if (wanted && d.pixels) Replace(d);
    else if (d.pixels) SDL_FreeSurface(d.pixels);
    if (wanted) drop(d.id);  // one that cannot be read keeps its small copy
  }
  // Not among what was decoded (another scale): one a frame from here on.
  laterAsked_ = false;
}

// A sprite's texture; one not made ahead (named only from code) is made now.
const SdlRenderer::SpriteTex* SdlRenderer::Sprite(const std::string& id) {
  auto it = sprites_.find(id);
  if (it != sprites_.end()) return it->second.tex ? &it->second : nullptr;
  missed_.push_back(id);
  auto ahead = std::find_if(spare_.begin(), spare_.end(), [&](const DecodedArt& d) { return d.id == id; });
  DecodedArt d;
  if (ahead != spare_.end()) {
    d = *ahead;
    spare_.erase(ahead);
  } else {
    d = DecodeArt(id, artScale_);
  }
  SpriteTex t = d.pixels ? OwnSprite(d) : Placeholder(d);
  auto& slot = sprites_[id] = t;
  return slot.tex ? &slot : nullptr;
}

SDL_Texture* SdlRenderer::TextTexture(const std::string& text, int px, bool bold, int& w, int& h) {
  textKey_.clear();
  textKey_ += std::to_string(px);
  textKey_ += bold ? "b:" : ":";
  textKey_ += text;
  auto it = texts_.find(textKey_);
  if (it != texts_.end()) {
    w = it->second.w;
    h = it->second.h;
    return it->second.tex;
  }
  int fkey = px * 2 + (bold ? 1 : 0);
  FontEntry& font = fonts_[fkey];
  font.used = true;
  _TTF_Font* f = font.font;
  if (!f) {
    std::string path = FontPath(bold);
    if (!path.empty()) f = font.font = TTF_OpenFont(path.c_str(), std::max(6, px));
  }
  SDL_Texture* tex = nullptr;
  w = h = 0;
  SDL_Surface* ahead = nullptr;
  if (auto a = ahead_.find(textKey_); a != ahead_.end()) {
    ahead = a->second;
    ahead_.erase(a);
  }
  if (f && !text.empty()) {
    if (SDL_Surface* s = ahead ? ahead : TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255})) {
      tex = SDL_CreateTextureFromSurface(renderer_, s);
      ++stats.uploads;
      w = s->w;
      h = s->h;
      SDL_FreeSurface(s);
    }
  } else if (ahead) {
    SDL_FreeSurface(ahead);
  }
  texts_[textKey_] = {tex, w, h};
  return tex;
}

// ------------------------------------------------------------ pieces and batches
void SdlRenderer::AddPiece(SDL_Texture* tex, bool opaque, int vbegin, int ibegin) {
  Piece p{tex, opaque, ibegin, int(idx_.size()) - ibegin, 1e30f, 1e30f, -1e30f, -1e30f, false, 2, 0, 0, 0, 0,
          key_ * 0x9E3779B97F4A7C15ull + sub_++};
  for (size_t i = size_t(vbegin); i < verts_.size(); ++i) {
    const SDL_FPoint& q = verts_[i].position;
    p.x0 = std::min(p.x0, q.x);
    p.y0 = std::min(p.y0, q.y);
    p.x1 = std::max(p.x1, q.x);
    p.y1 = std::max(p.y1, q.y);
  }
  // Four corners on the bounds' edges: an upright rectangle.
  if (verts_.size() - size_t(vbegin) == 4) {
    p.rect = true;
    for (size_t i = size_t(vbegin); i < verts_.size(); ++i) {
      const SDL_FPoint& q = verts_[i].position;
      bool onX = std::fabs(q.x - p.x0) < 0.01f || std::fabs(q.x - p.x1) < 0.01f;
      bool onY = std::fabs(q.y - p.y0) < 0.01f || std::fabs(q.y - p.y1) < 0.01f;
      if (!onX || !onY) p.rect = false;
    }
  }
  // A picture of its own drawn upright at its texel size (most art is: it
  // was made at the window's size) is put on whole pixels and sampled one
  // texel to a pixel, which is exact and much cheaper to fill than
  // filtering. Scaled or turned, it is filtered.
  p.filter = eitherFilter_ ? 0 : 2;
  auto own = p.rect && tex && !eitherFilter_ ? own_.find(tex) : own_.end();
  if (own != own_.end()) {
    const SDL_Vertex* v = &verts_[size_t(vbegin)];
    float du = std::fabs(v[1].tex_coord.x - v[0].tex_coord.x) * float(own->second.w);
    float dv = std::fabs(v[2].tex_coord.y - v[1].tex_coord.y) * float(own->second.h);
    bool across = std::fabs(v[1].position.y - v[0].position.y) < 0.01f;  // the picture's rows run across the screen
    float w = p.x1 - p.x0, h = p.y1 - p.y0;
    if (across && std::fabs(w - du) < 1.f && std::fabs(h - dv) < 1.f) {
      float x0 = std::round(p.x0), y0 = std::round(p.y0), x1 = x0 + std::round(du), y1 = y0 + std::round(dv);
      for (size_t i = size_t(vbegin); i < verts_.size(); ++i) {
        SDL_FPoint& q = verts_[i].position;
        q.x = std::fabs(q.x - p.x0) < 0.01f ? x0 : x1;
        q.y = std::fabs(q.y - p.y0) < 0.01f ? y0 : y1;
      }
      p.x0 = x0;
      p.y0 = y0;
      p.x1 = x1;
      p.y1 = y1;
      p.filter = 1;
    }
  }
  if (p.rect && p.opaque) {
    p.cx0 = p.x0;
    p.cy0 = p.y0;
    p.cx1 = p.x1;
    p.cy1 = p.y1;
  }
  pieces_.push_back(p);
}

void SdlRenderer::Quad(SDL_Texture* tex, bool opaque, const Affine& m, Vec2 mn, Vec2 mx, float u0, float v0, float u1,
                       float v1, const Color& c, const float* core) {
  SDL_Color col = ToSdl(c);
  // Fully see-through (a faded-out layer, a hidden hit area): blending it
  // changes no pixel, so it is not drawn at all.
  if (col.a == 0) return;
  int vb = int(verts_.size()), ib = int(idx_.size());
  // Texture v runs down the image; object y runs up.
  verts_.push_back({Px(m.apply({mn.x, mx.y})), col, {u0, v0}});
  verts_.push_back({Px(m.apply({mx.x, mx.y})), col, {u1, v0}});
  verts_.push_back({Px(m.apply({mx.x, mn.y})), col, {u1, v1}});
  verts_.push_back({Px(m.apply({mn.x, mn.y})), col, {u0, v1}});
  for (int k : {0, 1, 2, 0, 2, 3}) idx_.push_back(vb + k);
  AddPiece(tex, opaque && col.a == 255, vb, ib);
  Piece& p = pieces_.back();
  if (core && core[0] < core[2] && col.a == 255 && p.rect) {
    // The opaque band on screen, a pixel in from each side and on whole
    // pixels: every pixel in it is replaced whatever the sampling.
    const SDL_Vertex* v = &verts_[size_t(vb)];  // top left, top right, bottom right, bottom left of the picture
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    float xa = lerp(v[0].position.x, v[1].position.x, core[0]), xb = lerp(v[0].position.x, v[1].position.x, core[2]);
    float ya = lerp(v[1].position.y, v[2].position.y, core[1]), yb = lerp(v[1].position.y, v[2].position.y, core[3]);
    bool upright = std::fabs(v[1].position.y - v[0].position.y) < 0.01f;
    if (upright) {
      // At the picture's own edges the band ends where the picture does.
      auto inside = [](float a, float b, bool aEdge, bool bEdge, float& lo, float& hi) {
        bool flip = a > b;
        if (flip) std::swap(a, b), std::swap(aEdge, bEdge);
        lo = aEdge ? a : std::ceil(a) + 1;
        hi = bEdge ? b : std::floor(b) - 1;
      };
      inside(xa, xb, core[0] <= 0, core[2] >= 1, p.cx0, p.cx1);
      inside(ya, yb, core[1] <= 0, core[3] >= 1, p.cy0, p.cy1);
    }
  }
}

// A screen taller than 16:9 (a 4:3 tablet) shows more above and below the
// reference canvas. A background (an opaque picture of its own, upright)
// that reaches the reference canvas's top or bottom edge but not the
// screen's is carried on to the screen's edge with its own edge row, so
// sky and ground go on instead of bars. Art drawn taller (1440 units) never
// needs this. A screen wider than the background (22:9 past the 2400 units
// backgrounds are drawn for) shows the background's own edge again, turned
// over at its side: hills, road and sky go on with nothing cut or smeared.
void SdlRenderer::ExtendBackground(const SpriteTex& st, const Affine& m, Vec2 mn, Vec2 mx, float u0, float u1, float v0,
                                   float v1, const Color& c) {
  if (m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0) return;
  Vec2 lo = m.apply(mn), hi = m.apply(mx);
  Affine world;
  const float halfW = Screen::canvasW * 0.5f, refW = Screen::kRefW * 0.5f, wide = hi.x - lo.x;
  if (halfW > refW + 0.5f && wide > 1) {
    if (lo.x <= -refW + 1 && lo.x > -halfW) {
      float e = std::min(lo.x + halfW, wide);
      Quad(st.tex, true, world, {lo.x - e, lo.y}, {lo.x, hi.y}, u0 + (u1 - u0) * (e / wide), v0, u0, v1, c);
    }
    if (hi.x >= refW - 1 && hi.x < halfW) {
      float e = std::min(halfW - hi.x, wide);
      Quad(st.tex, true, world, {hi.x, lo.y}, {hi.x + e, hi.y}, u1, v0, u1 - (u1 - u0) * (e / wide), v1, c);
    }
  }
  const float half = Screen::canvasH * 0.5f, ref = Screen::kRefH * 0.5f;
  if (half <= ref + 0.5f) return;
  float texel = 0.5f / std::max(1.f, float(st.h) * artScale_) * (v1 - v0);  // the middle of the edge row
  // One row stretched: any sampling gives the same colours.
  eitherFilter_ = true;
  // SDL's software renderer (headless pictures, a desktop with no GPU)
  // draws a quad whose texture is less than a texel tall as blank white: it
  // samples the whole edge row, which it reads without blending anyway.
  const float in = software_ ? texel : 0, out = software_ ? texel : 0;
  if (hi.y >= ref - 1 && hi.y < half)
    Quad(st.tex, true, world, {lo.x, hi.y}, {hi.x, half}, u0, v0 + texel - out, u1, v0 + texel + in, c);
  if (lo.y <= -ref + 1 && lo.y > -half)
    Quad(st.tex, true, world, {lo.x, -half}, {hi.x, lo.y}, u0, v1 - texel - in, u1, v1 - texel + out, c);
  eitherFilter_ = false;
}

void SdlRenderer::DrawImage(const DrawCmd& d) {
  const Image* img = d.image;
  const SpriteTex* st = img->sprite.valid() ? Sprite(img->sprite.id) : nullptr;
  if (img->sprite.valid() && !st) return;
  SDL_Texture* tex = st ? st->tex : nullptr;
  bool opaque = !st || st->opaque;
  Color c = d.color;
  // Buttons answer the finger: darker while pressed, faded while off.
  if (auto* b = d.obj->Get<Button>()) {
    if (b->pressed()) c = c * Color{0.82f, 0.82f, 0.82f, 1};
    if (!b->interactable || !b->enabled()) c = c * Color{0.75f, 0.75f, 0.75f, 0.75f};
  }
  Vec2 mn = d.rectMin, mx = d.rectMax;
  if (img->preserveAspect && st) {
    float tw = float(st->w), th = float(st->h);
    float rw = mx.x - mn.x, rh = mx.y - mn.y;
    float s = std::min(rw / tw, rh / th);
    Vec2 ctr{(mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f};
    mn = {ctr.x - tw * s * 0.5f, ctr.y - th * s * 0.5f};
    mx = {ctr.x + tw * s * 0.5f, ctr.y + th * s * 0.5f};
  }
  if (st && st->cut) {
    // A picture kept in part, drawn where the screen shows more of it.
    float p[4];
    const float* k = st->part;
    constexpr float e = 1e-4f;
    bool inside = !img->preserveAspect && ShownPart(d, mn, mx, p) &&
                  (p[2] <= p[0] || p[3] <= p[1] || (p[0] >= k[0] - e && p[1] >= k[1] - e && p[2] <= k[2] + e && p[3] <= k[3] + e));
    if (!inside) {
      st = Whole(img->sprite.id);
      if (!st) return;
      tex = st->tex;
    } else {
      // Only the part is drawn: the rest is off the screen.
      const Vec2 a = mn, b = mx;
      mn = {a.x + (b.x - a.x) * k[0], b.y - (b.y - a.y) * k[3]};
      mx = {a.x + (b.x - a.x) * k[2], b.y - (b.y - a.y) * k[1]};
    }
  }
  // Texture coordinates 0..1 of the sprite, in its texture.
  float su0 = st ? st->u0 : 0, sv0 = st ? st->v0 : 0, su1 = st ? st->u1 : 1, sv1 = st ? st->v1 : 1;
  auto U = [&](float u) { return su0 + (su1 - su0) * u; };
  auto V = [&](float v) { return sv0 + (sv1 - sv0) * v; };
  float a = std::clamp(img->fillAmount, 0.f, 1.f);
  switch (img->fill) {
    case Image::Fill::None:
      Quad(tex, opaque, d.m, mn, mx, U(0), V(0), U(1), V(1), c, st && !opaque ? st->core : nullptr);
      if (st && st->own && st->opaque) ExtendBackground(*st, d.m, mn, mx, U(0), U(1), V(0), V(1), c);
      break;
    case Image::Fill::Horizontal:
      if (a <= 0) return;
      if (img->fillOrigin == 1) Quad(tex, opaque, d.m, {mx.x - (mx.x - mn.x) * a, mn.y}, mx, U(1 - a), V(0), U(1), V(1), c);
      else Quad(tex, opaque, d.m, mn, {mn.x + (mx.x - mn.x) * a, mx.y}, U(0), V(0), U(a), V(1), c);
      break;
    case Image::Fill::Vertical:
      if (a <= 0) return;
      if (img->fillOrigin == 1) Quad(tex, opaque, d.m, {mn.x, mx.y - (mx.y - mn.y) * a}, mx, U(0), V(0), U(1), V(a), c);
      else Quad(tex, opaque, d.m, mn, {mx.x, mn.y + (mx.y - mn.y) * a}, U(0), V(1 - a), U(1), V(1), c);
      break;
    case Image::Fill::Radial360: {
      if (a <= 0) return;
      // A fan from the centre, clockwise from the origin side.
      const int segs = 48;
      int n = std::max(1, int(std::ceil(segs * a)));
      Vec2 ctr{(mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f};
      float hw = (mx.x - mn.x) * 0.5f, hh = (mx.y - mn.y) * 0.5f;
      float start = -90.f + 90.f * float(img->fillOrigin);  // 0 = bottom
      SDL_Color col = ToSdl(c);
      int vb = int(verts_.size()), ib = int(idx_.size());
      auto vert = [&](Vec2 l) {
        float u = (l.x - mn.x) / (mx.x - mn.x), vv = 1 - (l.y - mn.y) / (mx.y - mn.y);
        verts_.push_back({Px(d.m.apply(l)), col, {U(u), V(vv)}});
      };
      vert(ctr);
      for (int i = 0; i <= n; ++i) {
        float ang = (start - 360.f * a * float(i) / float(n)) * kDegToRad;
        float cx = std::cos(ang), sy = std::sin(ang);
        // Project the ray onto the rectangle's edge.
        float k = 1.f / std::max(std::fabs(cx), std::fabs(sy));
        vert({ctr.x + cx * k * hw, ctr.y + sy * k * hh});
      }
      for (int i = 1; i <= n; ++i) {
        idx_.push_back(vb);
        idx_.push_back(vb + i);
        idx_.push_back(vb + i + 1);
      }
      AddPiece(tex, false, vb, ib);
      break;
    }
  }
}

void SdlRenderer::DrawText(const DrawCmd& d) {
  const Text* t = d.text;
  float scaleX = std::sqrt(d.m.a * d.m.a + d.m.b * d.m.b);
  int px = std::max(6, int(std::lround(t->fontSize * scaleX * Screen::scale)));
  int w = 0, h = 0;
  SDL_Texture* tex = TextTexture(t->text, px, t->bold, w, h);
  bool card = false;
  if (!tex && !t->text.empty() && fonts_[px * 2 + (t->bold ? 1 : 0)].font == nullptr) {
    // No usable font at all: the text's place shows the placeholder card,
    // about as wide as the text would be.
    tex = PlaceholderTexture();
    w = int(t->text.size()) * px / 2;
    h = px;
    card = true;
  }
  if (!tex) return;
  // The font's pixels were made at the on-screen size: back to object units.
  float unit = 1.f / std::max(1e-6f, scaleX * Screen::scale);
  float tw = float(w) * unit, th = float(h) * unit;
  Vec2 mn = d.rectMin, mx = d.rectMax;
  // A line wider than its rectangle (a longer language) is set smaller to fit.
  float room = mx.x - mn.x;
  if (!card && room > 1 && tw > room * 1.01f) {
    int fit = std::max(6, int(float(px) * room / tw));
    if (SDL_Texture* smaller = TextTexture(t->text, fit, t->bold, w, h)) {
      tex = smaller;
      tw = float(w) * unit;
      th = float(h) * unit;
    }
  }
  float cy = (mn.y + mx.y) * 0.5f;
  float x0 = t->align == Text::Align::Left ? mn.x : t->align == Text::Align::Right ? mx.x - tw : (mn.x + mx.x - tw) * 0.5f;
  Quad(tex, false, d.m, {x0, cy - th * 0.5f}, {x0 + tw, cy + th * 0.5f}, 0, 0, 1, 1,
       card ? Color{1, 1, 1, d.color.a} : d.color);
}

void SdlRenderer::DrawParticles(const DrawCmd& d) {
  const auto* ps = d.obj->Get<ParticleSystem>();
  if (!ps) return;
  for (const auto& p : ps->particles()) {
    const SpriteTex* st = ps->sprites.empty() ? nullptr : Sprite(ps->sprites[size_t(p.spriteIndex)].id);
    if (!ps->sprites.empty() && !st) continue;
    float u = p.age / p.life;
    float s = p.size * Lerp(1.f, ps->endSize, u) * 0.5f;
    Color c = p.color;
    c.a *= d.color.a * (u > 0.7f ? (1 - u) / 0.3f : 1.f);
    Affine m = Affine::TRS(p.pos, {0, 0, p.angle}, {1, 1});
    if (st) Quad(st->tex, false, m, {-s, -s}, {s, s}, st->u0, st->v0, st->u1, st->v1, c);
    else Quad(nullptr, false, m, {-s, -s}, {s, s}, 0, 0, 1, 1, c);
  }
}

void SdlRenderer::Geometry(SDL_Texture* tex, bool blend, int filter, const int* idx, int ni) {
  if (ni <= 0) return;
  if (auto it = tex && filter != 0 ? own_.find(tex) : own_.end(); it != own_.end() && it->second.nearest != (filter == 1)) {
    // The sampling is the texture's, not the draw's: what was queued with
    // the old one goes out first.
    SDL_RenderFlush(renderer_);
    it->second.nearest = filter == 1;
    SDL_SetTextureScaleMode(tex, it->second.nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }
  SDL_BlendMode mode = blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  if (tex) SDL_SetTextureBlendMode(tex, mode);
  else SDL_SetRenderDrawBlendMode(renderer_, mode);
  for (int i = 0; i + 2 < ni; i += 3) {
    const SDL_FPoint &a = verts_[size_t(idx[i])].position, &b = verts_[size_t(idx[i + 1])].position,
                     &c = verts_[size_t(idx[i + 2])].position;
    float area = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    float x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
    float y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
    float box = (x1 - x0) * (y1 - y0);
    float cw = std::min(x1, float(clip_.x1)) - std::max(x0, float(clip_.x0));
    float ch = std::min(y1, float(clip_.y1)) - std::max(y0, float(clip_.y0));
    if (box > 0 && cw > 0 && ch > 0) stats.pixels += double(area) * double(cw * ch) / double(box);
  }
  ++stats.drawCalls;
  SDL_RenderGeometry(renderer_, tex, verts_.data(), int(verts_.size()), idx, ni);
  if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  else SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::Draw(const DrawList& list) {
  if (!renderer_) return;
  stats = {};
  OutputSize(outW_, outH_);
  stats.width = outW_;
  stats.height = outH_;
  // A window grown or shrunk past another art size: the art again, at that size.
  if (float s = ArtScale(outH_); s != artScale_) {
    artScale_ = s;
    ReleaseSprites();
    Preload(std::vector<std::string>(preloaded_));
  }
  TakeLater();
  stats.later = int(later_.size());
  ++framesDrawn_;
  // Keep the text cache small: texts that change every frame (counters) churn.
  if (texts_.size() > 256) DropTexts();
  for (const DrawCmd& d : list.cmds) {
    // The pieces of one command keep their keys from frame to frame.
    key_ = reinterpret_cast<uintptr_t>(d.image ? static_cast<const void*>(d.image)
                                       : d.text ? static_cast<const void*>(d.text)
                                                : static_cast<const void*>(d.obj));
    sub_ = 0;
    switch (d.kind) {
      case DrawCmd::Kind::Image: DrawImage(d); break;
      case DrawCmd::Kind::Text: DrawText(d); break;
      case DrawCmd::Kind::Particle: DrawParticles(d); break;
    }
  }
  Flush();
}


// ------------------------------------------------------------ audio
#ifdef __EMSCRIPTEN__
// SDL_mixer's own Ogg Vorbis decoder (stb_vorbis, built into the wasm
// libSDL2_mixer), declared by its own header (scripts/web-deps.sh puts it
// beside the libraries), with the options SDL_mixer builds it with.
#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_SDL 1
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_CRT 1
#define STB_VORBIS_NO_PUSHDATA_API 1
#include <stb/stb_vorbis.h>

namespace {
// In the browser neither SDL's audio nor SDL_mixer is opened: a clip is
// decoded here into the mix's format (rate, channels), to be sent once to
// the page's audio thread.
bool DecodeClip(const std::string& bytes, bool wav, int rate, int channels, std::vector<int16_t>& out,
                std::string& why) {
  SDL_AudioSpec have{};
  std::vector<Uint8> raw;
  if (wav) {
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, &have, &buf, &len)) {
      why = std::string("the decoder cannot read it: ") + SDL_GetError();
      return false;
    }
    raw.assign(buf, buf + len);
    SDL_FreeWAV(buf);
  } else {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_rwops(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, &error, nullptr);
    if (!v) {
      why = "the Ogg Vorbis decoder cannot read it (error " + std::to_string(error) + ")";
      return false;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    const int ch = info.channels;
    std::vector<int16_t> pcm;
    for (;;) {
      const size_t at = pcm.size();
      pcm.resize(at + 4096 * size_t(ch));
      int frames = stb_vorbis_get_samples_short_interleaved(v, ch, pcm.data() + at, 4096 * ch);
      pcm.resize(at + size_t(std::max(frames, 0)) * size_t(ch));
      if (frames <= 0) break;
    }
    stb_vorbis_close(v);
    if (ch < 1 || pcm.empty()) {
      why = "the Ogg Vorbis decoder found no sound in it";
      return false;
    }
    have.freq = int(info.sample_rate);
    have.format = AUDIO_S16SYS;
    have.channels = Uint8(ch);
    raw.resize(pcm.size() * sizeof(int16_t));
    std::memcpy(raw.data(), pcm.data(), raw.size());
  }
  SDL_AudioCVT cvt;
  int conv = SDL_BuildAudioCVT(&cvt, have.format, have.channels, have.freq, AUDIO_S16SYS, Uint8(channels), rate);
  if (conv < 0) {
    why = std::string("its format cannot be converted: ") + SDL_GetError();
    return false;
  }
  if (conv > 0) {
    cvt.len = int(raw.size());
    raw.resize(raw.size() * size_t(cvt.len_mult));
    cvt.buf = raw.data();
    SDL_ConvertAudio(&cvt);
    raw.resize(size_t(cvt.len_cvt));
  }
  out.resize(raw.size() / sizeof(int16_t));
  std::memcpy(out.data(), raw.data(), out.size() * sizeof(int16_t));
  if (out.size() < size_t(channels)) {
    why = "it holds no sound";
    return false;
  }
  return true;
}
}  // namespace
#endif

namespace {
// A clip SDL_mixer decoded: the desktop's (the browser links no SDL_mixer
// playback and keeps no clip of its own).
void FreeChunk(Mix_Chunk* c) {
#ifndef __EMSCRIPTEN__
  Mix_FreeChunk(c);
#else
  (void)c;
#endif
}
}  // namespace

MixerBackend::MixerBackend(Output out) : output_(out) {
  if (web::kBrowser && out == Output::Device) {
    // The browser: the mix runs on the page's audio thread (web/audio.js:
    // an AudioWorklet, started by the first touch), so the sound plays on
    // while the page's own thread is busy; the game sends it each clip
    // once and then its commands. The clips keep the rate and the one
    // channel they are made with, and the browser resamples the output.
    mix_.Configure(22050, 1);
    if (MixLink* link = web::StartAudio(22050, 1, [this](int voice) { remote_->Ended(voice); })) {
      remote_ = std::make_unique<RemoteMix>(*link);
      ok_ = true;
    }
    return;
  }
#ifndef __EMSCRIPTEN__
  if (out == Output::Offline) {
    // Nothing is heard: SDL's dummy driver stands in for the device, so the
    // clips decode to the very samples the game would play.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  } else if (!std::getenv("SDL_AUDIODRIVER") && !std::filesystem::exists("/dev/snd") && !std::getenv("PULSE_SERVER") &&
             !std::getenv("XDG_RUNTIME_DIR")) {
    // A machine without sound hardware (a CI box under Xvfb) records instead.
    App::Log("audio: no sound device on this machine; sounds are recorded only");
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    App::Log(std::string("audio: no sound device (") + SDL_GetError() + "); sounds are recorded only");
    return;
  }
  // Every clip is made at 22050 Hz in mono, and SDL_mixer keeps a clip
  // decoded in the output's format: mixing in that format keeps them a
  // quarter of the size of 44.1 kHz stereo (about 5 MiB for all of them
  // rather than 20) and loses nothing they hold. A device may insist on
  // its own rate and two channels; the mix follows what was granted.
  if (Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 512) != 0) {
    App::Log(std::string("audio: cannot open the sound device (") + Mix_GetError() + "); sounds are recorded only");
    return;
  }
  int rate = 22050, channels = 1;
  Uint16 format = AUDIO_S16SYS;
  Mix_QuerySpec(&rate, &format, &channels);
  if (format != AUDIO_S16SYS || channels < 1 || channels > 2) {
    App::Log("audio: the sound device wants a format the mix does not make; sounds are recorded only");
    Mix_CloseAudio();
    return;
  }
  mix_.Configure(rate, channels);
  // The sounds ship as Ogg Vorbis.
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
    App::Log(std::string("audio: no Ogg Vorbis decoder (") + Mix_GetError() + "); the sounds cannot play");
  // SDL_mixer's own channels stay unused: the whole output is the game's mix.
  Mix_AllocateChannels(0);
  if (out == Output::Device) Mix_HookMusic(&MixerBackend::Fill, this);
  ok_ = true;
#endif
}

MixerBackend::~MixerBackend() {
  if (!ok_) return;
  if (remote_) {
    web::StopAudio();
    return;
  }
#ifndef __EMSCRIPTEN__
  Mix_HookMusic(nullptr, nullptr);
  mix_.StopAll();
  for (auto& [k, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
#endif
}

void MixerBackend::Fill(void* self, uint8_t* stream, int len) {
  auto* m = static_cast<MixerBackend*>(self);
  const int frames = len / int(sizeof(int16_t)) / m->mix_.channels();
  if (m->paused_) std::memset(stream, 0, size_t(len));
  else m->mix_.Render(reinterpret_cast<int16_t*>(stream), frames);
}

Mix_Chunk* MixerBackend::Chunk(const std::string& id) {
  auto it = chunks_.find(id);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
#ifndef __EMSCRIPTEN__
  // Checked whole before the decoder sees it; a sound that cannot be used
  // is said once and stays silent (the game goes on without it).
  std::string path = Assets::ClipPath(id), bytes, why;
  bool wav = path.size() > 4 && path.compare(path.size() - 4, 4, ".wav") == 0;
  if (ReadMedia(path, wav ? MediaKind::Wav : MediaKind::Ogg, bytes, why)) {
    c = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (!c) why = std::string("the decoder cannot read it: ") + Mix_GetError();
  }
  if (!c) ReportDamagedMedia(path, why, "it stays silent");
#endif
  chunks_[id] = c;
  return c;
}

int MixerBackend::PageClip(const std::string& id) {
  auto it = pageClips_.find(id);
  if (it != pageClips_.end()) return it->second;
  int clip = 0;
#ifdef __EMSCRIPTEN__
  // As on the desktop: checked whole first, said once when it cannot be used.
  // The samples go to the audio thread; none are kept here.
  std::string path = Assets::ClipPath(id), bytes, why;
  bool wav = path.size() > 4 && path.compare(path.size() - 4, 4, ".wav") == 0;
  std::vector<int16_t> pcm;
  if (ReadMedia(path, wav ? MediaKind::Wav : MediaKind::Ogg, bytes, why) &&
      DecodeClip(bytes, wav, mix_.rate(), mix_.channels(), pcm, why))
    clip = remote_->AddClip(pcm.data(), int(pcm.size()) / mix_.channels());
  else
    ReportDamagedMedia(path, why, "it stays silent");
#endif
  pageClips_[id] = clip;
  return clip;
}

void MixerBackend::Forget(const std::string& clip) {
  if (remote_) {
    auto it = pageClips_.find(clip);
    if (it == pageClips_.end()) return;
    remote_->FreeClip(it->second);  // its voices end with it
    pageClips_.erase(it);
    return;
  }
  auto it = chunks_.find(clip);
  if (it == chunks_.end()) return;
  if (Mix_Chunk* c = it->second) {
    // Its voices end with it.
    mix_.StopSamples(reinterpret_cast<const int16_t*>(c->abuf));
    FreeChunk(c);
  }
  chunks_.erase(it);
}

void MixerBackend::ForgetUnused() {
  // (One that could not be read stays known, and is not read again.)
  for (auto it = pageClips_.begin(); it != pageClips_.end();) {
    if (!it->second || remote_->Uses(it->second)) {
      ++it;
      continue;
    }
    remote_->FreeClip(it->second);
    it = pageClips_.erase(it);
  }
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    Mix_Chunk* c = it->second;
    if (!c || mix_.Uses(reinterpret_cast<const int16_t*>(c->abuf))) {
      ++it;
      continue;
    }
    FreeChunk(c);
    it = chunks_.erase(it);
  }
}

int MixerBackend::Play(const std::string& clip, bool loop, float volume) {
  Audio::Note(loop ? "loop" : "play", clip, volume);
  if (!ok_) return -1;
  if (remote_) {
    const int n = PageClip(clip);
    return n ? remote_->Play(n, loop, volume, IsSpokenClip(clip)) : -1;
  }
  Mix_Chunk* c = Chunk(clip);
  if (!c) return -1;
  const int frames = int(c->alen / sizeof(int16_t)) / mix_.channels();
  return mix_.Play(reinterpret_cast<const int16_t*>(c->abuf), frames, loop, volume, IsSpokenClip(clip));
}

void MixerBackend::Stop(int voice) {
  if (!Playing(voice)) return;
  Audio::Note("stop", "", 0);
  if (remote_) remote_->Stop(voice);
  else mix_.Stop(voice);
}

void MixerBackend::SetVolume(int voice, float volume) {
  Audio::Note("volume", "", volume);
  if (remote_) remote_->SetVolume(voice, volume);
  else mix_.SetVolume(voice, volume);
}

bool MixerBackend::Playing(int voice) { return remote_ ? remote_->Playing(voice) : mix_.Playing(voice); }

void MixerBackend::Pause(bool paused) {
  if (remote_ && paused != paused_) remote_->Pause(paused);
  paused_ = paused;
}

}  // namespace rr
