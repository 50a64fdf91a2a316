// Sprite art made ready for the renderer: each PNG decoded and scaled to
// the size it is drawn at, on a few threads. The first scene's art can be
// started before the window exists, so that making the window and its GL
// context (the slow part of start-up) and decoding the pictures overlap.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct SDL_Surface;

namespace rr {

struct DecodedArt {
  std::string id;
  SDL_Surface* pixels = nullptr;  // SDL_PIXELFORMAT_RGBA32, at the art scale; null: could not be read
  int w = 0, h = 0;               // the picture's own size (canvas units at 1080 lines)
  bool opaque = false;            // every pixel fully opaque
  std::string why;                // no pixels: what is wrong with the file
  // A part of a picture that is not opaque throughout but whose every pixel
  // in this band is, one texel in from its edges (so filtering never reaches
  // past it): fractions of the picture, x0 y0 x1 y1 with y down; empty
  // (x0 >= x1) when there is none worth having.
  float core[4] = {0, 0, 0, 0};
};

// A sprite's picture read whole, checked and decoded (nullptr with why when
// the file is missing or damaged); for callers that want it as it is.
SDL_Surface* LoadCheckedPng(const std::string& path, std::string& why);

// Read a sprite's PNG and bring it to `scale` of its own size (never larger).
DecodedArt DecodeArt(const std::string& id, float scale);
// The sprite's quarter-size copy, as it is (w and h still give the full
// picture's size); no pixels when the sprite has none.
DecodedArt DecodeSmallArt(const std::string& id);
// Decode many sprites on up to three threads (one in the browser).
std::vector<DecodedArt> DecodeArtAll(const std::vector<std::string>& ids, float scale);
// The same, handing each picture to `take` on the calling thread as soon as
// it is decoded (in no set order), with only a few decoded and not yet
// taken at any moment: a scene's art is never all in memory twice, as
// pixels and as textures.
void DecodeArtEach(const std::vector<std::string>& ids, float scale, const std::function<void(DecodedArt&)>& take);

// Art decoded ahead on a thread of its own while start-up goes on.
class ArtPrefetch {
 public:
  // Begin decoding these sprites at this scale (a second call replaces the
  // first). Does nothing in the browser, which has no threads.
  static void Start(std::vector<std::string> ids, float scale);
  // The same for art wanted later (the next scene's): in the browser, which
  // has no threads, decoded a few pictures at a time by Step, once a frame.
  static void StartInFrames(std::vector<std::string> ids, float scale);
  // One picture decoded in frames at this scale that `want` takes (the
  // browser's: the renderer makes it a texture ahead); false when none is.
  static bool TakeOne(float scale, const std::function<bool(const SDL_Surface*)>& want, DecodedArt& out);
  // The browser's share of that work for this frame: pictures decoded
  // until about `ms` milliseconds have gone (at least one).
  static void Step(double ms);
  // What was decoded, when it was decoded at this scale (waits for the
  // thread to finish); otherwise nothing, and the pictures are let go.
  static std::vector<DecodedArt> Take(float scale);
  // The pictures that have no small copy, as soon as they are decoded
  // (waits for those only); the rest stay for Take.
  static std::vector<DecodedArt> TakeFirst(float scale);
  // Still decoding (Take would wait)?
  static bool Busy();
  // Let go of anything not taken.
  static void Drop();
};

}  // namespace rr
