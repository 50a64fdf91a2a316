// SDL2 behind the engine: the renderer (window or software surface), the
// text cache and the SDL_mixer sound output.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"
#include "engine/mix.h"
#include "engine/dirty.h"
#include "engine/remote_mix.h"
#include "engine/render.h"
#include "engine/screen.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Window;
struct SDL_Vertex;
#include "engine/art.h"
union SDL_Event;
struct _TTF_Font;
struct Mix_Chunk;

namespace rr {

// What the last frame cost the renderer (read by the benchmark).
struct RenderStats {
  int drawCalls = 0;          // clears and geometry calls
  double pixels = 0;          // pixels filled (clipped to the output)
  int uploads = 0;            // textures made this frame
  int skipped = 0;            // draws left out: under an opaque layer
  int later = 0;              // pictures still drawn from their quarter-size copies
  int width = 0, height = 0;  // the output, in pixels
  double redrawn = 0;         // pixels of the regions drawn again (the whole output when frames are not kept)
  int regions = 0;            // how many regions
  int bakes = 0;              // bases made (what holds still, drawn once)
  int slides = 0;             // pictures made of what slides together
  bool presented = false;     // a new picture went to the screen
};

// The art is drawn from textures at the size it shows on screen: a sprite
// is decoded, scaled to the window (the next of three sizes up from the
// window's height) and, when small, packed with the scene's other small art
// into a few atlas pages, all when its scene loads (Preload), so a frame
// draws from what is already there. Consecutive quads with the same texture
// and blending go to the GPU as one geometry call; opaque backgrounds draw
// without blending, and what an opaque layer covers is not drawn at all.
//
// A window's frames are kept: the picture lives in a texture of the window's
// size, and each frame draws again only the regions where something changed
// (DirtyRegions), clipped to them, then shows the texture. A frame in which
// nothing changed draws nothing and presents nothing; the window keeps its
// picture. New art (a scene load), a new size or a new fit draws it all.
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
  // Make the textures of these sprites now (a scene's art as it loads);
  // textures of sprites no longer named are let go.
  // With shown (the scene's draw list, hidden objects too), a big
  // picture of its own is made only as large as the part of it the screen
  // shows now; drawn later beyond that part, it is made whole again.
  void Preload(const std::vector<std::string>& ids, const DrawList* shown = nullptr);
  // The sprites a frame had to make on the spot since the last call (not
  // preloaded: named only from code).
  std::vector<std::string> TakeMissed() {
    std::vector<std::string> m;
    m.swap(missed_);
    return m;
  }
  // One big picture of those read ahead (ArtPrefetch::StartInFrames) made a
  // texture now, in the browser, so the next scene's load takes it as it is
  // rather than sending every picture to the GPU in its one frame.
  void UploadAhead();
  // The next Preload (start-up's) may draw the big start-up pictures from
  // their quarter-size copies while the full ones are decoded behind the
  // first frames, and swap them in when they are ready.
  void SmallFirst() { smallFirst_ = true; }
  // Takes the fonts and texts SetTextsAhead made. Only once the thread that
  // set them has been joined: they are that thread's until then.
  void TakeTextsAhead();
  // The scale the art is loaded at for an output this many pixels high.
  static float ArtScale(int outputHeight);
  float artScale() const { return artScale_; }
  // Start-up's big pictures are still drawn from their small copies.
  bool drawingSmallCopies() const { return !later_.empty(); }
  // How many pictures are kept in part (only what the screen shows).
  int keptInPart() const {
    int n = 0;
    for (auto& [id, t] : sprites_) n += t.cut;
    return n;
  }
  // Switch batching and the skipping of covered draws off (tests compare the pictures).
  static inline bool plain = false;
  // Windows keep their frames (off: every frame is drawn in full).
  static inline bool keepFrames = true;
  // Outline the regions drawn again on the screen (not in the kept frame).
  static inline bool showRedraw = false;
  // Keep frames here too (an off-screen renderer keeps them only when asked).
  void KeepFrames(bool on) { keep_ = on; full_ = true; }
  // Draw everything again at the next frame.
  void Invalidate() { full_ = true; }
  // The window lost its picture (uncovered, or its targets were reset):
  // show the kept frame again at the next frame.
  void Expose() { showAgain_ = true; }
  // The last frame's pixels, ARGB, row by row.
  bool ReadFrame(std::vector<uint32_t>& argb, int& w, int& h);
  // A rectangle in screen pixels (not necessarily whole ones).
  struct Box {
    float x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 + 0.01f || y1 <= y0 + 0.01f; }
    double area() const { return empty() ? 0 : double(x1 - x0) * double(y1 - y0); }
  };

 private:
  struct SpriteTex {
    SDL_Texture* tex = nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // where the sprite sits in its texture
    int w = 0, h = 0;                      // the sprite's own size (canvas units at 1080 lines)
    bool opaque = false;
    bool own = false;  // a texture of its own (not an atlas page)
    float core[4] = {0, 0, 0, 0};  // the opaque band of a picture that is not opaque throughout (DecodedArt::core)
    bool cut = false;              // the texture holds only part of the picture:
    float part[4] = {0, 0, 1, 1};  // x0 y0 x1 y1 (fractions, y down)
  };
  // One quad or fan of a frame, before batching.
  struct Piece {
    SDL_Texture* tex;
    bool opaque;     // every pixel it touches is replaced
    int ibegin, icount;
    float x0, y0, x1, y1;  // screen bounds
    bool rect;       // an axis-aligned rectangle (x0..x1, y0..y1 exactly)
    int filter;      // 0 either, 1 nearest (one texel to a pixel), 2 linear
    float cx0, cy0, cx1, cy1;  // what it hides for sure: whole pixels it makes opaque (empty: cx0 >= cx1)
    uint64_t key;              // the same piece in the next frame has the same key
  };
  // A sprite's texture of its own (not an atlas page): its size in texels
  // and the sampling it is set to now.
  struct OwnTex {
    int w = 0, h = 0;
    bool nearest = false;
  };
  const SpriteTex* Sprite(const std::string& id);
  // The part of a picture drawn by d that the screen shows (fractions, y
  // down); false: drawn turned, flipped, filled or fitted.
  bool ShownPart(const DrawCmd& d, Vec2 mn, Vec2 mx, float part[4]) const;
  // Only the shown part of a big decoded picture, where that saves enough.
  void KeepShownPart(DecodedArt& d, SpriteTex& t);
  const SpriteTex* Whole(const std::string& id);
  void ReleaseSprites();
  void DropSpare();
  void Replace(DecodedArt& d);
  void PackSmall(std::vector<DecodedArt>& small);
  void TakeLater();
  SDL_Texture* TextTexture(const std::string& text, int px, bool bold, int& w, int& h);
  void DropTexts();
  // core: the part of the rectangle (fractions, y down) that is opaque in
  // a picture that is not opaque throughout.
  void Quad(SDL_Texture* tex, bool opaque, const Affine& m, Vec2 mn, Vec2 mx, float u0, float v0, float u1, float v1,
            const Color& c, const float* core = nullptr);
  void DrawImage(const DrawCmd& d);
  void ExtendBackground(const SpriteTex& st, const Affine& m, Vec2 mn, Vec2 mx, float u0, float u1, float v0, float v1,
                        const Color& c);
  void DrawText(const DrawCmd& d);
  void DrawParticles(const DrawCmd& d);
  void AddPiece(SDL_Texture* tex, bool opaque, int vbegin, int ibegin);
  void Flush();
  // The frame kept between frames, made at the output's size (false: none).
  bool KeptFrame();
  uint64_t Hash(const Piece& p) const;
  // A piece that may be drawn in parts (an upright rectangle).
  bool Cuttable(const Piece& p) const;
  static constexpr int kParts = 16;
  // Piece i's parts in box that no later opaque layer hides (how many).
  int Visible(int i, const Box& box, std::array<Box, kParts>& out) const;
  // Append a rectangle piece's part b (new corners) to indices.
  void Part(const Piece& p, const Box& b, std::vector<int>& indices);
  // The pieces that hide a big enough opaque rectangle.
  void Covers();
  // Make, keep or drop the base, and draw it in place of what it holds.
  void Base(bool all);
  void DropBase();
  // Make, keep or drop the picture of what slides together, and draw it
  // where it has moved to.
  void Slide(bool all);
  void DropSlide();
  // Draw the frame's pieces that show in region r, clipped to it; what
  // that costs, in pixels of a plain copy (with draw false: would cost,
  // drawing nothing).
  double DrawRegion(const PixelRect& r, bool clip, bool draw = true);
  void Geometry(SDL_Texture* tex, bool blend, int filter, const int* idx, int ni);
  SpriteTex OwnSprite(DecodedArt& d);
  SpriteTex Placeholder(const DecodedArt& d);
  SDL_Texture* PlaceholderTexture();
  void DestroyOwn(SDL_Texture* t);

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  int outW_ = 0, outH_ = 0;
  float artScale_ = 1;
  std::unordered_map<std::string, SpriteTex> sprites_;
  std::unordered_map<std::string, SpriteTex> madeAhead_;  // made by UploadAhead, at aheadScale_, for the next Preload
  float aheadScale_ = 0;
  std::vector<SDL_Texture*> pages_;
  std::unordered_map<SDL_Texture*, OwnTex> own_;
  bool eitherFilter_ = false;  // the quads being made may be sampled either way
  bool software_ = false;      // SDL's software renderer (no GPU)
  bool smallFirst_ = false;
  std::vector<std::string> later_;  // drawn from small copies, the full art on its way
  bool laterAsked_ = false;
  int framesDrawn_ = 0;
  std::vector<std::string> preloaded_;
  // What the screen shows of each picture as the scene starts (absent: all
  // of it); pictures once drawn beyond their part are made whole from then on.
  std::unordered_map<std::string, std::array<float, 4>> shownParts_;
  std::unordered_map<std::string, bool> whole_;
  std::vector<std::string> missed_;
  std::vector<DecodedArt> spare_;  // decoded ahead, not named by the scene: made a texture when first drawn
  SDL_Texture* placeholder_ = nullptr;  // shown for pictures that cannot be read
  struct TextEntry {
    SDL_Texture* tex;
    int w, h;
  };
  std::map<std::string, TextEntry> texts_;
  std::string textKey_;
  // The fonts open, one a pixel size and weight; one the last scene did
  // not use is closed as the next one loads.
  struct FontEntry {
    _TTF_Font* font = nullptr;
    bool used = false;
  };
  std::map<int, FontEntry> fonts_;
  std::map<std::string, SDL_Surface*> ahead_;  // texts set ahead (SetTextsAhead), by textKey_
  void DropTextsAhead();
  void CloseUnusedFonts();
  // The frame being drawn: every vertex, the pieces in drawing order, and
  // the index list of the batch being sent.
  std::vector<SDL_Vertex> verts_;
  std::vector<int> idx_;
  std::vector<Piece> pieces_;
  std::vector<int> batch_;
  std::vector<int> covers_;  // pieces that hide a big enough opaque rectangle, in order
  // The kept frame and what decides which of it is drawn again.
  SDL_Texture* frame_ = nullptr;
  int frameW_ = 0, frameH_ = 0;
  bool keep_ = false;       // frames are kept
  bool full_ = true;        // the next frame draws everything
  bool showAgain_ = false;  // the next frame presents even if nothing changed
  bool presentNow_ = false; // this frame has a new picture for the screen
  bool shownOnce_ = false;  // a frame has reached the window
  bool stale_ = false;      // the screen shows frames drawn straight to it, newer than the kept frame
  Screen::Fit fit_{};       // the canvas's fit the kept frame was drawn for
  DirtyRegions dirty_;
  // The base: the first baseCount_ pieces drawn once (their keys and
  // hashes in baseSig_); sig_ is this frame's pieces, lastSig_ the last's.
  SDL_Texture* base_ = nullptr;
  int baseW_ = 0, baseH_ = 0, baseCount_ = 0;
  bool baseOff_ = false;
  std::vector<std::pair<uint64_t, uint64_t>> sig_, lastSig_, baseSig_;
  int stillCount_ = 0, stillFrames_ = 0;  // how many first pieces have held still, and for how many frames
  int limit_ = 0;                         // draw only this many first pieces (0: all)
  // What slides together: an opaque layer that moves whole pixels at a
  // time (the fuel station's forecourt sliding in) and the pieces drawn on
  // it up to the first that does not go with it, drawn once into slide_
  // over the layer's opaque core; while those pieces stay the same and
  // keep moving together, the core is copied from there to where it has
  // moved, in place of the layers under it and on it.
  struct Look {
    uint64_t key, look;  // the piece, and everything of it but its place
    int p0, np;          // its corners in the points that go with it
  };
  struct Pt {
    float x, y;
  };
  void Looks(std::vector<Look>& out, std::vector<Pt>& pts) const;
  // b is a (of the points ap) moved by whole pixels, d.
  static bool Moved(const Look& a, const std::vector<Pt>& ap, const Look& b, const std::vector<Pt>& bp, Pt& d);
  std::vector<Look> looks_, lastLooks_, slideLooks_;
  std::vector<Pt> pts_, lastPts_, slidePts_;
  std::vector<PixelRect> slideCores_;  // where slide_ holds the cores, as they were
  SDL_Texture* slide_ = nullptr;
  std::vector<PixelRect> regions_;
  PixelRect clip_;          // the region being drawn
  uint64_t key_ = 0;        // the draw command being made into pieces
  uint64_t sub_ = 0;        // and its pieces so far
};

// The sound output: SDL_mixer opens the device and decodes the clips; the
// game's own mix (engine/mix.h) sums them, ducks the loops under speech and
// limits the sum. Offline, no device plays: the audio driver is SDL's dummy,
// and the samples come only when Render asks (a recording, a test). In the
// browser the page plays the mix (web::StartAudio) and no SDL device opens.
class MixerBackend : public AudioBackend {
 public:
  enum class Output { Device, Offline };
  explicit MixerBackend(Output out = Output::Device);
  ~MixerBackend() override;
  bool ok() const { return ok_; }
  int Play(const std::string& clip, bool loop, float volume) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool Playing(int voice) override;
  void Pause(bool paused) override;
  // Offline: the next frames of the mix (rate() per second, channels()
  // interleaved samples a frame).
  void Render(int16_t* out, int frames) { mix_.Render(out, frames); }
  const SoundMix& mix() const { return mix_; }
  void Forget(const std::string& clip) override;
  // Let go of every decoded clip no voice is playing (a scene left
  // behind); the next scene decodes its own as it first plays them.
  void ForgetUnused();

 private:
  static void Fill(void* self, uint8_t* stream, int len);
  Mix_Chunk* Chunk(const std::string& id);
  // The browser: the clip's number on the page's audio thread (0: it
  // cannot be used), decoded and sent there at its first play.
  int PageClip(const std::string& id);
  bool ok_ = false;
  Output output_;
  std::atomic<bool> paused_{false};
  std::map<std::string, Mix_Chunk*> chunks_;
  SoundMix mix_;
  // The browser: the mix plays on the page's audio thread, and this side
  // keeps the voices' numbers and the clips' (none on the desktop).
  std::unique_ptr<RemoteMix> remote_;
  std::map<std::string, int> pageClips_;
};

// A key from the window, as the main loop hears it: the phone's back key and
// Escape reach the game as Key::Back; F11 and Alt+Enter switch the window
// between full screen and a window (window may be null: nothing to switch).
// Returns true when the key meant something.
bool HandleWindowKey(const SDL_Event& e, SDL_Window* window);
// Give the window the picture of a sprite ("ui/app_icon") as its icon.
bool SetWindowIcon(SDL_Window* window, const std::string& spriteId);

// Texts set ahead of the first frame, before there is a renderer (on the
// start-up thread while the window opens), at the size in pixels they are
// expected to be drawn at. The window's renderer takes each as it first
// draws it; one drawn at another size is set then, and the rest are let go
// after the first frame. Needs TTF_Init done.
struct TextAhead {
  std::string text;
  int px;
  bool bold;
};
void SetTextsAhead(const std::vector<TextAhead>& texts);
// Let go of what no renderer took (start-up stopped before the window).
void ForgetTextsAhead();

// The round font used for texts: the first of the candidates that is there
// and passes its checks ("" when none does).
std::string FontPath(bool bold);
// Tests: the font files tried, in order, instead of the system's.
inline std::vector<std::string> fontFiles;

}  // namespace rr
