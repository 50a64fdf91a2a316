#include "engine/art.h"

#include <SDL.h>
#include <SDL_image.h>
#if RR_ROW_PNG
#include <png.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/assets.h"
#include "engine/media_check.h"
#include "engine/web.h"

namespace rr {

namespace {

// Shrink a picture by area averaging (each output pixel is the mean of the
// input it covers, colours weighted by their alpha so edges stay clean).
// `at(row, x)` gives the RGBA bytes of a source pixel. Row by row: only one
// row of sums is held at a time.
// `rowAt(sy)` gives source row sy (asked for in order, a row at most twice
// running; null: it cannot be read, and the picture is not made).
template <class Row, class Pixel>
SDL_Surface* ShrinkRows(int sw, int sh, int dw, int dh, Row rowAt, Pixel at) {
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, SDL_PIXELFORMAT_RGBA32);
  if (!dst) return nullptr;
  const double fx = double(sw) / dw, fy = double(sh) / dh;
  // Horizontal taps for every output column.
  struct Tap {
    int x;
    float w;
  };
  std::vector<int> first(size_t(dw) + 1);
  std::vector<Tap> taps;
  for (int x = 0; x < dw; ++x) {
    first[size_t(x)] = int(taps.size());
    double a = x * fx, b = (x + 1) * fx;
    for (int sx = int(a); sx < sw && sx < b; ++sx) {
      double w = std::min(b, double(sx + 1)) - std::max(a, double(sx));
      if (w > 1e-6) taps.push_back({sx, float(w / fx)});
    }
  }
  first[size_t(dw)] = int(taps.size());
  std::vector<float> acc(size_t(dw) * 4);
  for (int y = 0; y < dh; ++y) {
    std::fill(acc.begin(), acc.end(), 0.f);
    double a = y * fy, b = (y + 1) * fy;
    for (int sy = int(a); sy < sh && sy < b; ++sy) {
      float wy = float((std::min(b, double(sy + 1)) - std::max(a, double(sy))) / fy);
      if (wy <= 1e-6f) continue;
      const Uint8* row = rowAt(sy);
      if (!row) {
        SDL_FreeSurface(dst);
        return nullptr;
      }
      for (int x = 0; x < dw; ++x) {
        float r = 0, g = 0, bl = 0, al = 0;
        for (int t = first[size_t(x)]; t < first[size_t(x) + 1]; ++t) {
          const Uint8* q = at(row, taps[size_t(t)].x);
          float wa = taps[size_t(t)].w * float(q[3]);
          r += wa * q[0];
          g += wa * q[1];
          bl += wa * q[2];
          al += wa;
        }
        float* o = &acc[size_t(x) * 4];
        o[0] += wy * r;
        o[1] += wy * g;
        o[2] += wy * bl;
        o[3] += wy * al;
      }
    }
    Uint8* out = static_cast<Uint8*>(dst->pixels) + size_t(y) * size_t(dst->pitch);
    for (int x = 0; x < dw; ++x) {
      const float* o = &acc[size_t(x) * 4];
      float al = o[3];
      if (al <= 0.f) {
        out[x * 4] = out[x * 4 + 1] = out[x * 4 + 2] = out[x * 4 + 3] = 0;
        continue;
      }
      for (int c = 0; c < 3; ++c) out[x * 4 + c] = Uint8(std::clamp(o[c] / al + 0.5f, 0.f, 255.f));
      out[x * 4 + 3] = Uint8(std::clamp(al + 0.5f, 0.f, 255.f));
    }
  }
  return dst;
}

template <class Pixel>
SDL_Surface* Shrink(const SDL_Surface* src, int dw, int dh, Pixel at) {
  return ShrinkRows(
      src->w, src->h, dw, dh,
      [src](int sy) { return static_cast<const Uint8*>(src->pixels) + size_t(sy) * size_t(src->pitch); }, at);
}

// The SVG rasteriser leaves a few pixels of solid areas at 253 or 254 of
// 255 (anti-aliasing through a mask): the picture as read is made fully
// opaque there, which changes no colour anyone can see and lets the
// renderer know that nothing under them shows.
constexpr Uint8 kNearlyOpaque = 253;
void SnapNearlyOpaque(SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    Uint8* p = static_cast<Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch);
    for (int x = 0; x < s->w; ++x)
      if (p[x * 4 + 3] >= kNearlyOpaque) p[x * 4 + 3] = 255;
  }
}

bool Opaque(const SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch);
    for (int x = 0; x < s->w; ++x)
      if (p[x * 4 + 3] != 255) return false;
  }
  return true;
}

#if RR_ROW_PNG
// A PNG read a row at a time as RGBA, so a big picture is shrunk without
// ever being whole in memory at its own size. libpng reports its errors by
// a long jump: each call into it sets its own landing place, in a function
// that holds nothing to clean up.
struct RowPng {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string_view bytes;
  size_t at = 0;
  int w = 0, h = 0, next = 0;
  std::vector<Uint8> row;

  static void Read(png_structp p, png_bytep out, png_size_t n) {
    auto* self = static_cast<RowPng*>(png_get_io_ptr(p));
    if (self->bytes.size() - self->at < n) png_error(p, "cut short");
    std::memcpy(out, self->bytes.data() + self->at, n);
    self->at += n;
  }
  static void Quiet(png_structp, png_const_charp) {}
  static void Fail(png_structp p, png_const_charp) { png_longjmp(p, 1); }

  // Header and the transformations to 8-bit RGBA; false when the picture
  // is interlaced (it cannot come a row at a time) or cannot be read.
  bool Open() {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &Fail, &Quiet);
    if (!png) return false;
    info = png_create_info_struct(png);
    if (!info) return false;
    return Header();
  }
  bool Header() {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, this, &Read);
    png_read_info(png, info);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) return false;
    png_set_expand(png);  // palette and grey to RGB, tRNS to alpha, low depths to 8 bits
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    w = int(png_get_image_width(png, info));
    h = int(png_get_image_height(png, info));
    if (png_get_rowbytes(png, info) != size_t(w) * 4) return false;
    row.resize(size_t(w) * 4);
    return true;
  }
  bool ReadOne() {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_row(png, row.data(), nullptr);
    return true;
  }
  // Row sy, reading on to it (rows are asked for in order).
  const Uint8* Row(int sy) {
    while (next <= sy) {
      if (!ReadOne()) return nullptr;
      ++next;
    }
    return row.data();
  }
  ~RowPng() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

// The picture at dw x dh straight from its PNG bytes; null when it cannot
// be read that way (the whole picture is then decoded instead).
SDL_Surface* ShrinkPng(std::string_view bytes, int dw, int dh) {
  RowPng r;
  r.bytes = bytes;
  if (!r.Open() || dw >= r.w || dh >= r.h) return nullptr;
  return ShrinkRows(
      r.w, r.h, dw, dh, [&r](int sy) { return r.Row(sy); },
      [](const Uint8* row, int x) {
        // As the whole picture is read: nearly opaque is opaque.
        static thread_local Uint8 px[4];
        const Uint8* q = row + size_t(x) * 4;
        px[0] = q[0];
        px[1] = q[1];
        px[2] = q[2];
        px[3] = q[3] >= kNearlyOpaque ? 255 : q[3];
        return static_cast<const Uint8*>(px);
      });
}
#endif

// The size a PNG's header gives, where the header is there to read.
void HeaderSize(const std::string& bytes, int& w, int& h) {
  if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) return;
  auto be = [&](size_t at) {
    return int(uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3])));
  };
  int bw = be(16), bh = be(20);
  if (bw > 0 && bh > 0 && bw <= 16384 && bh <= 16384) w = bw, h = bh;
}

// scale (when below 1): a big picture may come shrunk already, read a row
// at a time (*shrunk is then set).
SDL_Surface* DecodeChecked(const std::string& path, std::string& why, int* w = nullptr, int* h = nullptr,
                           float scale = 1, bool* shrunk = nullptr) {
  // A picture found damaged before is not read again.
  if (ReportedMedia(path, &why)) return nullptr;
  std::string bytes;
  bool ok = ReadMedia(path, MediaKind::Png, bytes, why);
  if (w && h) HeaderSize(bytes, *w, *h);
  if (!ok) return nullptr;
#if RR_ROW_PNG
  if (shrunk && w && h && scale < 1 && *w * *h >= 512 * 512) {
    int dw = std::min(*w, std::max(1, int(std::lround(*w * scale))));
    int dh = std::min(*h, std::max(1, int(std::lround(*h * scale))));
    if (SDL_Surface* s = ShrinkPng(bytes, dw, dh)) {
      *shrunk = true;
      return s;
    }
  }
#endif
  // Only the bytes that were checked are decoded.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  SDL_Surface* s = rw ? IMG_LoadPNG_RW(rw) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!s) why = std::string("the decoder cannot read it: ") + IMG_GetError();
  return s;
}


// The biggest band of whole opaque columns or whole opaque rows (a
// background that fades at one edge is opaque everywhere else), one texel in
// from its edges. Only bands of at least a quarter of the picture count.
void OpaqueCore(const SDL_Surface* s, float core[4]) {
  core[0] = core[1] = core[2] = core[3] = 0;
  const int w = s->w, h = s->h;
  if (w < 8 || h < 8) return;
  auto alpha = [&](int x, int y) { return static_cast<const Uint8*>(s->pixels)[size_t(y) * size_t(s->pitch) + size_t(x) * 4 + 3]; };
  std::vector<char> colOk(size_t(w), 1), rowOk(size_t(h), 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (alpha(x, y) != 255) colOk[size_t(x)] = rowOk[size_t(y)] = 0;
  // The longest run of good lines.
  auto longest = [](const std::vector<char>& ok, int& from, int& to) {
    from = to = 0;
    for (int i = 0, start = 0; i <= int(ok.size()); ++i) {
      if (i < int(ok.size()) && ok[size_t(i)]) continue;
      if (i - start > to - from) from = start, to = i;
      start = i + 1;
    }
  };
  int c0, c1, r0, r1;
  longest(colOk, c0, c1);
  longest(rowOk, r0, r1);
  // One texel in where a see-through part is next to it, so linear
  // filtering reads opaque texels only (past the picture's own edges it
  // reads the edge again).
  bool cols = (c1 - c0) * h >= (r1 - r0) * w;
  auto in = [](int from, int to, int n, int& a, int& b) {
    a = from > 0 ? from + 1 : 0;
    b = to < n ? to - 1 : n;
  };
  int x0 = 0, x1 = w, y0 = 0, y1 = h;
  if (cols) in(c0, c1, w, x0, x1);
  else in(r0, r1, h, y0, y1);
  if (x1 - x0 < 4 || y1 - y0 < 4 || (x1 - x0) * (y1 - y0) * 4 < w * h) return;
  core[0] = float(x0) / float(w);
  core[1] = float(y0) / float(h);
  core[2] = float(x1) / float(w);
  core[3] = float(y1) / float(h);
}

}  // namespace

SDL_Surface* LoadCheckedPng(const std::string& path, std::string& why) { return DecodeChecked(path, why); }

DecodedArt DecodeArt(const std::string& id, float scale) {
  DecodedArt d;
  d.id = id;
  bool shrunk = false;
  SDL_Surface* raw = DecodeChecked(Assets::SpritePath(id), d.why, &d.w, &d.h, scale, &shrunk);
  if (!raw) return d;
  if (shrunk) {
    d.opaque = Opaque(raw);
    if (!d.opaque) OpaqueCore(raw, d.core);
    d.pixels = raw;
    return d;
  }
  d.w = raw->w;
  d.h = raw->h;
  int dw = std::min(d.w, std::max(1, int(std::lround(d.w * scale))));
  int dh = std::min(d.h, std::max(1, int(std::lround(d.h * scale))));
  SDL_Surface* out = nullptr;
  const SDL_Palette* pal = raw->format->palette;
  if ((dw < d.w || dh < d.h) && pal && raw->format->BitsPerPixel == 8) {
    // The shipped art is palette PNG: shrink straight from the palette
    // rather than through a full-size copy in RGBA (four times the bytes).
    Uint8 rgba[256][4] = {};
    for (int i = 0; i < pal->ncolors && i < 256; ++i) {
      const SDL_Color& c = pal->colors[i];
      rgba[i][0] = c.r;
      rgba[i][1] = c.g;
      rgba[i][2] = c.b;
      rgba[i][3] = c.a;
    }
    // A colour key (tRNS with one transparent entry) reads as alpha 0.
    Uint32 key = 0;
    if (SDL_GetColorKey(raw, &key) == 0 && key < 256) rgba[key][3] = 0;
    for (auto& c : rgba)
      if (c[3] >= kNearlyOpaque) c[3] = 255;
    out = Shrink(raw, dw, dh, [&](const Uint8* row, int x) { return rgba[row[x]]; });
    SDL_FreeSurface(raw);
  } else {
    SDL_Surface* full = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!full) return d;
    SnapNearlyOpaque(full);
    if (dw < d.w || dh < d.h) {
      out = Shrink(full, dw, dh, [](const Uint8* row, int x) { return row + size_t(x) * 4; });
      SDL_FreeSurface(full);
    } else {
      out = full;
    }
  }
  if (!out) return d;
  d.opaque = Opaque(out);
  if (!d.opaque) OpaqueCore(out, d.core);
  d.pixels = out;
  return d;
}

DecodedArt DecodeSmallArt(const std::string& id) {
  DecodedArt d;
  d.id = id;
  // The full picture's size, from its PNG header.
  SDL_RWops* rw = SDL_RWFromFile(Assets::SpritePath(id).c_str(), "rb");
  if (!rw) return d;
  Uint8 head[24] = {};
  bool png = SDL_RWread(rw, head, 1, sizeof head) == sizeof head && head[1] == 'P' && head[2] == 'N' && head[3] == 'G';
  SDL_RWclose(rw);
  if (!png) return d;
  int w = (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
  int h = (head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23];
  std::string why;
  SDL_Surface* raw = DecodeChecked(Assets::SmallSpritePath(id), why);
  if (!raw) {
    // The full picture stands in for its small copy.
    ReportDamagedMedia(Assets::SmallSpritePath(id), why, "the full picture is used instead");
    return d;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!rgba) return d;
  d.w = w;
  d.h = h;
  SnapNearlyOpaque(rgba);
  d.opaque = Opaque(rgba);
  if (!d.opaque) OpaqueCore(rgba, d.core);
  d.pixels = rgba;
  return d;
}

std::vector<DecodedArt> DecodeArtAll(const std::vector<std::string>& ids, float scale) {
  std::vector<DecodedArt> out(ids.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < ids.size();) out[i] = DecodeArt(ids[i], scale);
  };
  // The browser build has no threads: one decoder there.
  unsigned n = web::kBrowser ? 1u : std::min<unsigned>(3, std::max(1u, std::thread::hardware_concurrency()));
  n = std::min<unsigned>(n, unsigned(ids.size()));
  std::vector<std::thread> pool;
  // SDL keeps an error message per thread (a picture that cannot be read
  // sets one): threads not made by SDL let theirs go themselves.
  for (unsigned t = 1; t < n; ++t) pool.emplace_back([&] {
      work();
      SDL_TLSCleanup();
    });
  work();
  for (auto& t : pool) t.join();
  return out;
}

namespace {
// About the memory a picture takes while it is decoded and until its
// texture is made: the picture read at its own size (the decoder gives
// RGBA for palette art with soft edges) and at the scale asked for (from
// the PNG's header; nothing when that cannot be read).
size_t DecodeBytes(const std::string& id, float scale) {
  SDL_RWops* rw = SDL_RWFromFile(Assets::SpritePath(id).c_str(), "rb");
  if (!rw) return 0;
  Uint8 head[24] = {};
  bool png = SDL_RWread(rw, head, 1, sizeof head) == sizeof head && head[1] == 'P' && head[2] == 'N' && head[3] == 'G';
  SDL_RWclose(rw);
  if (!png) return 0;
  size_t w = size_t(head[16]) << 24 | size_t(head[17]) << 16 | size_t(head[18]) << 8 | head[19];
  size_t h = size_t(head[20]) << 24 | size_t(head[21]) << 16 | size_t(head[22]) << 8 | head[23];
  if (w > 16384 || h > 16384) return 0;
  double s = std::min(1.f, scale);
  return w * h * 4 + size_t(double(w) * s * double(h) * s * 4);
}
// At most this much decoding at once (one picture always may be).
constexpr size_t kDecodeBudget = size_t(12) << 20;
}  // namespace

void DecodeArtEach(const std::vector<std::string>& ids, float scale, const std::function<void(DecodedArt&)>& take) {
  unsigned n = web::kBrowser ? 0u : std::min<unsigned>(3, std::max(1u, std::thread::hardware_concurrency()));
  n = std::min<unsigned>(n, unsigned(ids.size()));
  if (n <= 1) {
    for (const std::string& id : ids) {
      DecodedArt d = DecodeArt(id, scale);
      take(d);
      if (d.pixels) SDL_FreeSurface(d.pixels);
    }
    return;
  }
  // The workers decode; this thread takes what is done. A picture starts
  // only while what is being decoded and what waits to be taken stay within
  // the budget: three big backgrounds are never decoded side by side.
  std::vector<size_t> cost(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) cost[i] = DecodeBytes(ids[i], scale);
  std::mutex m;
  std::condition_variable ready, room;
  std::vector<std::pair<DecodedArt, size_t>> done;
  size_t next = 0, finished = 0, inFlight = 0;
  auto work = [&] {
    std::unique_lock lock(m);
    for (;;) {
      room.wait(lock, [&] { return next >= ids.size() || inFlight == 0 || inFlight + cost[next] <= kDecodeBudget; });
      if (next >= ids.size()) break;
      size_t i = next++;
      inFlight += cost[i];
      lock.unlock();
      DecodedArt d = DecodeArt(ids[i], scale);
      lock.lock();
      done.emplace_back(d, cost[i]);
      ready.notify_one();
    }
    ++finished;
    ready.notify_one();
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < n; ++t) pool.emplace_back([&] {
      work();
      SDL_TLSCleanup();
    });
  for (;;) {
    std::pair<DecodedArt, size_t> got;
    {
      std::unique_lock lock(m);
      ready.wait(lock, [&] { return !done.empty() || finished == pool.size(); });
      if (done.empty()) break;
      got = done.back();
      done.pop_back();
    }
    take(got.first);
    if (got.first.pixels) SDL_FreeSurface(got.first.pixels);
    {
      std::lock_guard lock(m);
      inFlight -= got.second;
    }
    room.notify_all();
  }
  for (auto& t : pool) t.join();
}

// ------------------------------------------------------------ decoding ahead
namespace {
// The pictures without a small copy come first: start-up cannot draw
// without them, while the others can stand in with their small copies.
struct Ahead {
  std::mutex m;  // one caller at a time
  std::thread worker;
  float scale = 0;
  std::mutex dm;  // the first part, handed over while the rest goes on
  std::condition_variable firstDone;
  bool firstReady = false;
  std::vector<DecodedArt> first, rest;
  std::atomic<bool> busy{false};
  // The browser's: what StartInFrames still has to decode.
  std::vector<std::string> todo;
  size_t next = 0;

  void Join() {
    if (worker.joinable()) worker.join();
  }
  static void Free(std::vector<DecodedArt>& v) {
    for (DecodedArt& d : v)
      if (d.pixels) SDL_FreeSurface(d.pixels);
    v.clear();
  }
  void FreeAll() {
    Free(first);
    Free(rest);
    todo.clear();
    next = 0;
    firstReady = false;
    scale = 0;
  }
  ~Ahead() {
    Join();
    FreeAll();
  }
};
Ahead& TheAhead() {
  static Ahead a;
  return a;
}
}  // namespace

void ArtPrefetch::Start(std::vector<std::string> ids, float scale) {
  if (web::kBrowser || ids.empty()) return;
  Ahead& a = TheAhead();
  std::lock_guard lock(a.m);
  a.Join();
  a.FreeAll();
  a.scale = scale;
  a.busy = true;
  a.worker = std::thread([&a, ids = std::move(ids), scale] {
    std::vector<std::string> now, later;
    for (const std::string& id : ids) (Assets::HasSmallCopy(id) ? later : now).push_back(id);
    std::vector<DecodedArt> got = DecodeArtAll(now, scale);
    {
      std::lock_guard hand(a.dm);
      a.first = std::move(got);
      a.firstReady = true;
    }
    a.firstDone.notify_all();
    a.rest = DecodeArtAll(later, scale);
    a.busy = false;
    SDL_TLSCleanup();
  });
}

void ArtPrefetch::StartInFrames(std::vector<std::string> ids, float scale) {
  if (!web::kBrowser) return Start(std::move(ids), scale);
  Ahead& a = TheAhead();
  a.FreeAll();
  a.scale = scale;
  a.todo = std::move(ids);
}

bool ArtPrefetch::TakeOne(float scale, const std::function<bool(const SDL_Surface*)>& want, DecodedArt& out) {
  Ahead& a = TheAhead();
  if (!web::kBrowser || std::fabs(a.scale - scale) >= 1e-4f) return false;
  for (auto it = a.rest.begin(); it != a.rest.end(); ++it) {
    if (!it->pixels || !want(it->pixels)) continue;
    out = *it;
    a.rest.erase(it);
    return true;
  }
  return false;
}

void ArtPrefetch::Step(double ms) {
  Ahead& a = TheAhead();
  if (!web::kBrowser || a.next >= a.todo.size()) return;
  auto start = std::chrono::steady_clock::now();
  do {
    a.rest.push_back(DecodeArt(a.todo[a.next++], a.scale));
  } while (a.next < a.todo.size() &&
           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() < ms);
}

std::vector<DecodedArt> ArtPrefetch::Take(float scale) {
  Ahead& a = TheAhead();
  std::lock_guard lock(a.m);
  a.Join();
  // What the frames have not decoded yet is decoded now.
  if (std::fabs(a.scale - scale) < 1e-4f)
    while (a.next < a.todo.size()) a.rest.push_back(DecodeArt(a.todo[a.next++], a.scale));
  std::vector<DecodedArt> out;
  if (std::fabs(a.scale - scale) < 1e-4f) {
    out = std::move(a.first);
    for (DecodedArt& d : a.rest) out.push_back(d);
    a.rest.clear();
  }
  a.FreeAll();
  return out;
}

std::vector<DecodedArt> ArtPrefetch::TakeFirst(float scale) {
  Ahead& a = TheAhead();
  std::lock_guard lock(a.m);
  if (!a.worker.joinable()) return {};
  std::unique_lock hand(a.dm);
  a.firstDone.wait(hand, [&] { return a.firstReady; });
  std::vector<DecodedArt> out;
  if (std::fabs(a.scale - scale) < 1e-4f) out = std::move(a.first);
  Ahead::Free(a.first);
  return out;
}

bool ArtPrefetch::Busy() { return TheAhead().busy; }

void ArtPrefetch::Drop() {
  Ahead& a = TheAhead();
  std::lock_guard lock(a.m);
  a.Join();
  a.FreeAll();
}

}  // namespace rr
