// SDL2 behind the engine: the renderer (window or software surface), the
// text cache and the SDL_mixer sound output.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/render.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Window;
struct SDL_Vertex;
union SDL_Event;
struct _TTF_Font;
struct Mix_Chunk;

namespace rr {

// What the last frame cost the renderer (read by the benchmark).
struct RenderStats {
  int drawCalls = 0;    // clears and geometry calls
  double pixels = 0;    // pixels filled (clipped to the output)
  int uploads = 0;      // textures made this frame
  int width = 0, height = 0;  // the output, in pixels
};

class SdlRenderer : public Renderer {
 public:
  static inline RenderStats stats;
  // Draw into a window, or (window == nullptr) into an off-screen surface.
  SdlRenderer(SDL_Window* window, int w, int h);
  ~SdlRenderer() override;
  bool ok() const { return renderer_ != nullptr; }
  void Draw(const DrawList& list) override;
  bool SavePng(const std::string& path) override;
  void Present();
  void OutputSize(int& w, int& h) const;

 private:
  SDL_Texture* Texture(const std::string& id);
  SDL_Texture* TextTexture(const std::string& text, int px, bool bold, int& w, int& h);
  void DrawQuad(SDL_Texture* tex, const Affine& m, Vec2 mn, Vec2 mx, float u0, float v0, float u1, float v1, const Color& c);
  void DrawImage(const DrawCmd& d);
  void DrawText(const DrawCmd& d);
  void DrawParticles(const DrawCmd& d);
  void Geometry(SDL_Texture* tex, const SDL_Vertex* v, int nv, const int* idx, int ni);

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::map<std::string, SDL_Texture*> textures_;
  std::map<std::string, bool> missing_;
  struct TextEntry {
    SDL_Texture* tex;
    int w, h;
  };
  std::map<std::string, TextEntry> texts_;
  std::map<int, _TTF_Font*> fonts_;
};

class MixerBackend : public AudioBackend {
 public:
  MixerBackend();
  ~MixerBackend() override;
  bool ok() const { return ok_; }
  int Play(const std::string& clip, bool loop, float volume) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool Playing(int voice) override;
  void Pause(bool paused) override;

 private:
  Mix_Chunk* Chunk(const std::string& id);
  bool ok_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;
  struct Voice {
    int channel;
    Mix_Chunk* chunk;
  };
  std::map<int, Voice> voices_;
  int next_ = 1;
};

// A key from the window, as the main loop hears it: the phone's back key and
// Escape reach the game as Key::Back; F11 and Alt+Enter switch the window
// between full screen and a window (window may be null: nothing to switch).
// Returns true when the key meant something.
bool HandleWindowKey(const SDL_Event& e, SDL_Window* window);
// Give the window the picture of a sprite ("ui/app_icon") as its icon.
bool SetWindowIcon(SDL_Window* window, const std::string& spriteId);

// Locate the round font used for texts.
std::string FontPath(bool bold);

}  // namespace rr
