#include "engine/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/app.h"
#include "engine/assets.h"
#include "engine/input.h"
#include "engine/screen.h"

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
  SDL_Surface* icon = IMG_Load(Assets::SpritePath(spriteId).c_str());
  if (!icon) {
    std::fprintf(stderr, "rescue-ride: no window icon: %s\n", IMG_GetError());
    return false;
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
  return true;
}

std::string FontPath(bool bold) {
  const char* candidates[] = {
      bold ? "/usr/share/fonts/truetype/andika/Andika-Bold.ttf" : "/usr/share/fonts/truetype/andika/Andika-Regular.ttf",
      "/usr/share/fonts/truetype/andika/Andika-Regular.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
  for (const char* c : candidates)
    if (std::filesystem::exists(c)) return c;
  return candidates[0];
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
}

SdlRenderer::~SdlRenderer() {
  for (auto& [k, t] : textures_) SDL_DestroyTexture(t);
  for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex);
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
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

SDL_Texture* SdlRenderer::Texture(const std::string& id) {
  auto it = textures_.find(id);
  if (it != textures_.end()) return it->second;
  SDL_Texture* t = nullptr;
  std::string path = Assets::SpritePath(id);
  if (SDL_Surface* s = IMG_Load(path.c_str())) {
    t = SDL_CreateTextureFromSurface(renderer_, s);
    ++stats.uploads;
    SDL_FreeSurface(s);
    if (t) {
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
  }
  if (!t && !missing_[id]) {
    missing_[id] = true;
    App::Log("renderer: cannot load sprite " + id + " from " + path);
  }
  textures_[id] = t;
  return t;
}

SDL_Texture* SdlRenderer::TextTexture(const std::string& text, int px, bool bold, int& w, int& h) {
  std::string key = std::to_string(px) + (bold ? "b:" : ":") + text;
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    w = it->second.w;
    h = it->second.h;
    return it->second.tex;
  }
  int fkey = px * 2 + (bold ? 1 : 0);
  _TTF_Font* f = fonts_[fkey];
  if (!f) f = fonts_[fkey] = TTF_OpenFont(FontPath(bold).c_str(), std::max(6, px));
  SDL_Texture* tex = nullptr;
  w = h = 0;
  if (f && !text.empty()) {
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255})) {
      tex = SDL_CreateTextureFromSurface(renderer_, s);
      w = s->w;
      h = s->h;
      SDL_FreeSurface(s);
    }
  }
  // Keep the cache small: texts that change every frame (counters) churn.
  if (texts_.size() > 256) {
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex);
    texts_.clear();
  }
  texts_[key] = {tex, w, h};
  return tex;
}

void SdlRenderer::DrawQuad(SDL_Texture* tex, const Affine& m, Vec2 mn, Vec2 mx, float u0, float v0, float u1, float v1,
                           const Color& c) {
  SDL_Color col = ToSdl(c);
  // Texture v runs down the image; object y runs up.
  SDL_Vertex v[4] = {{Px(m.apply({mn.x, mx.y})), col, {u0, v0}},
                     {Px(m.apply({mx.x, mx.y})), col, {u1, v0}},
                     {Px(m.apply({mx.x, mn.y})), col, {u1, v1}},
                     {Px(m.apply({mn.x, mn.y})), col, {u0, v1}}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  Geometry(tex, v, 4, idx, 6);
}

void SdlRenderer::Geometry(SDL_Texture* tex, const SDL_Vertex* v, int nv, const int* idx, int ni) {
  int ow = 0, oh = 0;
  OutputSize(ow, oh);
  for (int i = 0; i + 2 < ni; i += 3) {
    const SDL_FPoint &a = v[idx[i]].position, &b = v[idx[i + 1]].position, &c = v[idx[i + 2]].position;
    float area = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    float x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
    float y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
    float box = (x1 - x0) * (y1 - y0);
    float cw = std::min(x1, float(ow)) - std::max(x0, 0.f), ch = std::min(y1, float(oh)) - std::max(y0, 0.f);
    if (box > 0 && cw > 0 && ch > 0) stats.pixels += double(area) * double(cw * ch) / double(box);
  }
  ++stats.drawCalls;
  SDL_RenderGeometry(renderer_, tex, v, nv, idx, ni);
}

void SdlRenderer::DrawImage(const DrawCmd& d) {
  const Image* img = d.image;
  SDL_Texture* tex = img->sprite.valid() ? Texture(img->sprite.id) : nullptr;
  if (img->sprite.valid() && !tex) return;
  Color c = d.color;
  // Buttons answer the finger: darker while pressed, faded while off.
  if (auto* b = d.obj->Get<Button>()) {
    if (b->pressed()) c = c * Color{0.82f, 0.82f, 0.82f, 1};
    if (!b->interactable || !b->enabled()) c = c * Color{0.75f, 0.75f, 0.75f, 0.75f};
  }
  Vec2 mn = d.rectMin, mx = d.rectMax;
  if (img->preserveAspect && tex) {
    int tw, th;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    float rw = mx.x - mn.x, rh = mx.y - mn.y;
    float s = std::min(rw / float(tw), rh / float(th));
    Vec2 ctr{(mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f};
    mn = {ctr.x - tw * s * 0.5f, ctr.y - th * s * 0.5f};
    mx = {ctr.x + tw * s * 0.5f, ctr.y + th * s * 0.5f};
  }
  float a = std::clamp(img->fillAmount, 0.f, 1.f);
  switch (img->fill) {
    case Image::Fill::None: DrawQuad(tex, d.m, mn, mx, 0, 0, 1, 1, c); break;
    case Image::Fill::Horizontal:
      if (a <= 0) return;
      if (img->fillOrigin == 1) DrawQuad(tex, d.m, {mx.x - (mx.x - mn.x) * a, mn.y}, mx, 1 - a, 0, 1, 1, c);
      else DrawQuad(tex, d.m, mn, {mn.x + (mx.x - mn.x) * a, mx.y}, 0, 0, a, 1, c);
      break;
    case Image::Fill::Vertical:
      if (a <= 0) return;
      if (img->fillOrigin == 1) DrawQuad(tex, d.m, {mn.x, mx.y - (mx.y - mn.y) * a}, mx, 0, 0, 1, a, c);
      else DrawQuad(tex, d.m, mn, {mx.x, mn.y + (mx.y - mn.y) * a}, 0, 1 - a, 1, 1, c);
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
      std::vector<SDL_Vertex> v;
      std::vector<int> idx;
      auto vert = [&](Vec2 l) {
        float u = (l.x - mn.x) / (mx.x - mn.x), vv = 1 - (l.y - mn.y) / (mx.y - mn.y);
        v.push_back({Px(d.m.apply(l)), col, {u, vv}});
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
        idx.push_back(0);
        idx.push_back(i);
        idx.push_back(i + 1);
      }
      Geometry(tex, v.data(), int(v.size()), idx.data(), int(idx.size()));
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
  if (!tex) return;
  // The font's pixels were made at the on-screen size: back to object units.
  float unit = 1.f / std::max(1e-6f, scaleX * Screen::scale);
  float tw = float(w) * unit, th = float(h) * unit;
  Vec2 mn = d.rectMin, mx = d.rectMax;
  float cy = (mn.y + mx.y) * 0.5f;
  float x0 = t->align == Text::Align::Left ? mn.x : t->align == Text::Align::Right ? mx.x - tw : (mn.x + mx.x - tw) * 0.5f;
  DrawQuad(tex, d.m, {x0, cy - th * 0.5f}, {x0 + tw, cy + th * 0.5f}, 0, 0, 1, 1, d.color);
}

void SdlRenderer::DrawParticles(const DrawCmd& d) {
  const auto* ps = d.obj->Get<ParticleSystem>();
  if (!ps) return;
  for (const auto& p : ps->particles()) {
    SDL_Texture* tex = ps->sprites.empty() ? nullptr : Texture(ps->sprites[size_t(p.spriteIndex)].id);
    float u = p.age / p.life;
    float s = p.size * Lerp(1.f, ps->endSize, u) * 0.5f;
    Color c = p.color;
    c.a *= d.color.a * (u > 0.7f ? (1 - u) / 0.3f : 1.f);
    Affine m = Affine::TRS(p.pos, {0, 0, p.angle}, {1, 1});
    DrawQuad(tex, m, {-s, -s}, {s, s}, 0, 0, 1, 1, c);
  }
}

void SdlRenderer::Draw(const DrawList& list) {
  if (!renderer_) return;
  // Letterbox bars in the night blue of the palette.
  SDL_SetRenderDrawColor(renderer_, 0x1D, 0x35, 0x57, 255);
  SDL_RenderClear(renderer_);
  int ow = 0, oh = 0;
  OutputSize(ow, oh);
  stats.drawCalls = 1;
  stats.pixels = double(ow) * double(oh);
  stats.uploads = 0;
  stats.width = ow;
  stats.height = oh;
  for (const DrawCmd& d : list.cmds) {
    switch (d.kind) {
      case DrawCmd::Kind::Image: DrawImage(d); break;
      case DrawCmd::Kind::Text: DrawText(d); break;
      case DrawCmd::Kind::Particle: DrawParticles(d); break;
    }
  }
}

void SdlRenderer::Present() {
  if (renderer_ && window_) SDL_RenderPresent(renderer_);
}

bool SdlRenderer::SavePng(const std::string& path) {
  if (surface_) return IMG_SavePNG(surface_, path.c_str()) == 0;
  int w = 0, h = 0;
  OutputSize(w, h);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
            IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

// ------------------------------------------------------------ audio
MixerBackend::MixerBackend() {
  // A machine without sound hardware (a CI box under Xvfb) records instead.
  if (!std::getenv("SDL_AUDIODRIVER") && !std::filesystem::exists("/dev/snd") &&
      !std::getenv("PULSE_SERVER") && !std::getenv("XDG_RUNTIME_DIR")) {
    App::Log("audio: no sound device on this machine; sounds are recorded only");
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    App::Log(std::string("audio: no sound device (") + SDL_GetError() + "); sounds are recorded only");
    return;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    App::Log(std::string("audio: cannot open the sound device (") + Mix_GetError() + "); sounds are recorded only");
    return;
  }
  Mix_AllocateChannels(32);
  ok_ = true;
}

MixerBackend::~MixerBackend() {
  if (!ok_) return;
  Mix_HaltChannel(-1);
  for (auto& [k, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
}

Mix_Chunk* MixerBackend::Chunk(const std::string& id) {
  auto it = chunks_.find(id);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = Mix_LoadWAV(Assets::ClipPath(id).c_str());
  if (!c) App::Log("audio: cannot load " + Assets::ClipPath(id));
  chunks_[id] = c;
  return c;
}

int MixerBackend::Play(const std::string& clip, bool loop, float volume) {
  Audio::Note(loop ? "loop" : "play", clip, volume);
  Mix_Chunk* c = Chunk(clip);
  if (!c) return -1;
  int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (ch < 0) return -1;
  Mix_Volume(ch, int(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
  int id = next_++;
  voices_[id] = {ch, c};
  // Forget voices whose channel has moved on.
  if (voices_.size() > 64)
    for (auto it = voices_.begin(); it != voices_.end();) {
      if (!Mix_Playing(it->second.channel) || Mix_GetChunk(it->second.channel) != it->second.chunk) it = voices_.erase(it);
      else ++it;
    }
  return id;
}

void MixerBackend::Stop(int voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  Audio::Note("stop", "", 0);
  if (Mix_Playing(it->second.channel) && Mix_GetChunk(it->second.channel) == it->second.chunk) Mix_HaltChannel(it->second.channel);
  voices_.erase(it);
}

void MixerBackend::SetVolume(int voice, float volume) {
  Audio::Note("volume", "", volume);
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  if (Mix_GetChunk(it->second.channel) == it->second.chunk)
    Mix_Volume(it->second.channel, int(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

bool MixerBackend::Playing(int voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  return Mix_Playing(it->second.channel) && Mix_GetChunk(it->second.channel) == it->second.chunk;
}

void MixerBackend::Pause(bool paused) {
  if (!ok_) return;
  if (paused) Mix_Pause(-1);
  else Mix_Resume(-1);
}

}  // namespace rr
