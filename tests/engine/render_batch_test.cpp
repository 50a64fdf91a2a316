// The renderer's shortcuts do not change the picture: batching quads of one
// texture into a call, skipping what an opaque layer covers and drawing
// opaque backgrounds without blending give the same pixels as drawing every
// quad on its own, in order, blended.
#include <SDL.h>
#include <SDL_image.h>

#include <map>

#include "engine/art.h"
#include "engine/render.h"
#include "engine/sdl_backend.h"
#include "support.h"

namespace {

class RenderBatchTest : public rrtest::EngineTest {
 protected:
  void TearDown() override {
    rr::SdlRenderer::plain = false;
    rrtest::EngineTest::TearDown();
  }
  // The frame drawn at 1920 x 1080, as ARGB pixels, with the draw calls it took.
  std::vector<Uint32> Picture(bool plain, rr::RenderStats& stats) {
    rr::SdlRenderer::plain = plain;
    rr::SdlRenderer r(nullptr, 1920, 1080);
    EXPECT_TRUE(r.ok());
    r.Preload({"workshop/bg_washing", "ui/tick", "ui/lock", "ui/btn_play", "fx/star"});
    rr::DrawList list;
    list.Build();
    r.Draw(list);
    stats = rr::SdlRenderer::stats;
    std::string png = dataDir + (plain ? "/plain.png" : "/batched.png");
    EXPECT_TRUE(r.SavePng(png));
    std::vector<Uint32> px;
    if (SDL_Surface* s = IMG_Load(png.c_str())) {
      SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(s);
      for (int y = 0; y < c->h; ++y)
        for (int x = 0; x < c->w; ++x) px.push_back(static_cast<Uint32*>(c->pixels)[y * (c->pitch / 4) + x]);
      SDL_FreeSurface(c);
    }
    return px;
  }
};

TEST_F(RenderBatchTest, BatchedAndCoveredDrawingGivesThePictureOfPlainDrawing) {
  // Under the opaque background: a box, a sprite and a text nobody can see.
  // Over it: sprites of one atlas page in a row, a turned one, faded ones, a
  // colour box, a text between sprites, a half fill and a box that is covered
  // by a later opaque box of its own.
  LoadText(R"({"name": "test", "objects": [
    {"name": "Under", "canvas": {}, "children": [
      {"name": "Box", "rect": {"size": [400, 400]}, "image": {"color": "#E63946"}},
      {"name": "Tick", "rect": {"pos": [300, 0]}, "image": {"sprite": "ui/tick"}},
      {"name": "Words", "rect": {"size": [600, 100]}, "text": {"text": "hidden", "size": 60}} ]},
    {"name": "Canvas", "canvas": {"override": true, "order": 1}, "children": [
      {"name": "BG", "rect": {"anchor": "center", "size": [2400, 1080]}, "image": {"sprite": "workshop/bg_washing", "raycast": false}},
      {"name": "T1", "rect": {"pos": [-600, 200]}, "image": {"sprite": "ui/tick"}},
      {"name": "L1", "rect": {"pos": [-450, 200]}, "image": {"sprite": "ui/lock"}},
      {"name": "T2", "rect": {"pos": [-300, 200]}, "rotation": 30, "image": {"sprite": "ui/tick"}},
      {"name": "S1", "rect": {"pos": [-150, 200], "size": [90, 90]}, "image": {"sprite": "fx/star", "color": "#FFB703"}},
      {"name": "Faded", "rect": {"pos": [0, 200]}, "image": {"sprite": "ui/btn_play", "alpha": 0.5}},
      {"name": "Label", "rect": {"pos": [300, 200], "size": [400, 100]}, "text": {"text": "Wash!", "size": 72, "color": "#1D3557"}},
      {"name": "T3", "rect": {"pos": [600, 200]}, "image": {"sprite": "ui/tick"}},
      {"name": "Half", "rect": {"pos": [-400, -200], "size": [300, 120]},
       "image": {"sprite": "ui/lock", "fill": "horizontal", "fillAmount": 0.5}},
      {"name": "Pie", "rect": {"pos": [-100, -200], "size": [160, 160]},
       "image": {"sprite": "ui/tick", "fill": "radial", "fillAmount": 0.7}},
      {"name": "Red", "rect": {"pos": [300, -200], "size": [200, 200]}, "image": {"color": "#E63946"}},
      {"name": "Small", "rect": {"pos": [600, -200], "size": [100, 100]}, "image": {"color": "#2A9D8F"}},
      {"name": "Tint", "rect": {"pos": [600, -200], "size": [400, 400]}, "image": {"color": "#1D355780"}},
      {"name": "Panel", "rect": {"pos": [300, -400], "size": [900, 300]}, "image": {"color": "#A8DADC"}} ]} ]})");
  rr::RenderStats batched, plain;
  std::vector<Uint32> a = Picture(false, batched);
  std::vector<Uint32> b = Picture(true, plain);
  ASSERT_EQ(a.size(), size_t(1920 * 1080));
  ASSERT_EQ(a.size(), b.size());
  int differ = 0, worst = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    int d = 0;
    for (int sh = 0; sh < 24; sh += 8) d = std::max(d, std::abs(int((a[i] >> sh) & 255) - int((b[i] >> sh) & 255)));
    if (d > 2) ++differ;
    worst = std::max(worst, d);
  }
  EXPECT_EQ(differ, 0) << "pixels that differ by more than 2 of 255 (worst " << worst << ")";
  // And the shortcuts were taken: fewer calls, the covered layers left out.
  EXPECT_LT(batched.drawCalls, plain.drawCalls);
  EXPECT_GE(batched.skipped, 3);
  EXPECT_EQ(plain.skipped, 0);
  EXPECT_LT(batched.pixels, plain.pixels);
}

// Art made at half size reads the same as the full-size picture averaged
// by hand, whatever the PNG holds: opaque palette art (the backgrounds)
// shrinks straight from its palette, see-through art from RGBA.
TEST(ArtDecodeTest, HalfSizeArtIsTheAlphaWeightedMeanOfTheFullPicture) {
  for (const char* id : {"shell/splash_bg", "ui/tick", "fx/star"}) {
    SCOPED_TRACE(id);
    rr::DecodedArt full = rr::DecodeArt(id, 1.f), half = rr::DecodeArt(id, 0.5f);
    ASSERT_NE(full.pixels, nullptr);
    ASSERT_NE(half.pixels, nullptr);
    EXPECT_EQ(half.w, full.w);  // the picture's own size is kept
    EXPECT_EQ(half.pixels->w, (full.w + 1) / 2);
    auto px = [](SDL_Surface* s, int x, int y) {
      return static_cast<const Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch) + size_t(x) * 4;
    };
    int worst = 0;
    for (int y = 0; 2 * y + 1 < full.pixels->h; ++y)
      for (int x = 0; 2 * x + 1 < full.pixels->w; ++x) {
        float sum[4] = {};
        for (int k = 0; k < 4; ++k) {
          const Uint8* q = px(full.pixels, 2 * x + k % 2, 2 * y + k / 2);
          for (int c = 0; c < 3; ++c) sum[c] += float(q[c]) * q[3];
          sum[3] += q[3];
        }
        const Uint8* got = px(half.pixels, x, y);
        worst = std::max(worst, std::abs(int(got[3]) - int(sum[3] / 4 + 0.5f)));
        if (sum[3] >= 4 * 32)  // colours of nearly clear pixels do not show
          for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(got[c]) - int(sum[c] / sum[3] + 0.5f)));
      }
    EXPECT_LE(worst, 1);
    SDL_FreeSurface(full.pixels);
    SDL_FreeSurface(half.pixels);
  }
}

// Art decoded ahead is handed over only at the scale it was made for; a
// picture that cannot be read comes back empty, not as a crash.
TEST(ArtDecodeTest, ArtDecodedAheadIsTakenOnlyAtItsScale) {
  rr::ArtPrefetch::Start({"ui/tick", "no/such_sprite"}, 0.5f);
  EXPECT_TRUE(rr::ArtPrefetch::Take(2.f / 3.f).empty());
  EXPECT_TRUE(rr::ArtPrefetch::Take(0.5f).empty()) << "taken once, gone";
  rr::ArtPrefetch::Start({"ui/tick", "no/such_sprite"}, 0.5f);
  std::vector<rr::DecodedArt> got = rr::ArtPrefetch::Take(0.5f);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].id, "ui/tick");
  ASSERT_NE(got[0].pixels, nullptr);
  EXPECT_EQ(got[0].pixels->w, (got[0].w + 1) / 2);
  EXPECT_EQ(got[1].pixels, nullptr);
  SDL_FreeSurface(got[0].pixels);
  // Pictures with a small copy come after the others, which start-up can
  // have on their own while those are still being decoded.
  rr::ArtPrefetch::Start({"shell/splash_bg", "ui/tick"}, 0.5f);
  std::vector<rr::DecodedArt> first = rr::ArtPrefetch::TakeFirst(0.5f);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].id, "ui/tick");
  std::vector<rr::DecodedArt> rest = rr::ArtPrefetch::Take(0.5f);
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].id, "shell/splash_bg");
  for (rr::DecodedArt* d : {&first[0], &rest[0]}) SDL_FreeSurface(d->pixels);
  // Started and never taken: let go without waiting for anyone.
  rr::ArtPrefetch::Start({"ui/lock"}, 1.f);
  rr::ArtPrefetch::Drop();
}

// At start-up the big pictures may draw from their quarter-size copies for
// the first frame, while the full art is decoded behind it; the next frames
// swap the full art in. The quick frame is the same picture, only softer.
TEST_F(RenderBatchTest, StartUpDrawsItsFirstFrameFromSmallCopiesThenTheFullArt) {
  LoadText(R"({"name": "test", "objects": [
    {"name": "Canvas", "canvas": {}, "children": [
      {"name": "BG", "rect": {"anchor": "center", "size": [2400, 1080]}, "image": {"sprite": "shell/splash_bg", "raycast": false}},
      {"name": "Logo", "rect": {"pos": [0, 290]}, "image": {"sprite": "shell/logo", "raycast": false}},
      {"name": "Tick", "rect": {"pos": [300, -300]}, "image": {"sprite": "ui/tick"}} ]} ]})");
  rr::SdlRenderer r(nullptr, 1920, 1080);
  ASSERT_TRUE(r.ok());
  r.SmallFirst();
  r.Preload({"shell/splash_bg", "shell/logo", "ui/tick"});
  rr::DrawList list;
  auto frame = [&](const std::string& name) {
    list.Build();
    r.Draw(list);
    EXPECT_TRUE(r.SavePng(dataDir + "/" + name));
    std::vector<Uint32> px;
    if (SDL_Surface* s = IMG_Load((dataDir + "/" + name).c_str())) {
      SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(s);
      px.assign(static_cast<Uint32*>(c->pixels), static_cast<Uint32*>(c->pixels) + c->w * c->h);
      SDL_FreeSurface(c);
    }
    return px;
  };
  std::vector<Uint32> quick = frame("quick.png");
  EXPECT_EQ(rr::SdlRenderer::stats.later, 2) << "the background and the logo from their small copies";
  // The full art arrives within a few frames (decoded on another thread).
  int frames = 1;
  while (rr::SdlRenderer::stats.later > 0 && frames < 600) {
    if (rr::ArtPrefetch::Busy()) SDL_Delay(5);
    frame("next.png");
    ++frames;
  }
  EXPECT_EQ(rr::SdlRenderer::stats.later, 0) << "after " << frames << " frames";
  std::vector<Uint32> full = frame("full.png");
  ASSERT_EQ(quick.size(), full.size());
  ASSERT_FALSE(quick.empty());
  double diff = 0;
  for (size_t i = 0; i < quick.size(); ++i)
    for (int sh = 0; sh < 24; sh += 8) diff += std::abs(int((quick[i] >> sh) & 255) - int((full[i] >> sh) & 255));
  diff /= double(quick.size()) * 3;
  EXPECT_LT(diff, 6.0) << "mean difference per channel, of 255";
  EXPECT_NE(quick, full) << "the first frame was drawn from the small copies";
}

// A background bigger than the screen is kept only as far as the screen
// shows it, and draws the same pixels as the whole picture; moved so that
// more of it shows, it is made whole again and still draws the same.
TEST_F(RenderBatchTest, ABackgroundKeptInPartDrawsAsTheWholeOneWhereverItIsMoved) {
  LoadText(R"({"name": "test", "objects": [{"name": "Canvas", "canvas": {}, "children": [
    {"name": "BG", "rect": {"anchor": "center", "size": [2400, 1440]}, "image": {"sprite": "workshop/bg_washing", "raycast": false}},
    {"name": "Tick", "rect": {"pos": [300, 0]}, "image": {"sprite": "ui/tick"}} ]} ]})");
  const std::vector<std::string> art = {"workshop/bg_washing", "ui/tick"};
  rr::SdlRenderer part(nullptr, 1280, 720), whole(nullptr, 1280, 720);
  ASSERT_TRUE(part.ok() && whole.ok());
  rr::DrawList shown;
  shown.Build(true);
  part.Preload(art, &shown);
  whole.Preload(art);
  EXPECT_EQ(part.keptInPart(), 1) << "the background, 2400 x 1440 on a 1920 x 1080 screen";
  EXPECT_EQ(whole.keptInPart(), 0);
  rr::GameObject* bg = rr::World::Get().Find("Canvas/BG");
  ASSERT_NE(bg, nullptr);
  // Where it starts, then moved by a little (still inside its part), then
  // by so much that what was cut away shows.
  const rr::Vec2 places[] = {{0, 0}, {1, -1}, {200, 150}, {-230, -170}};
  for (rr::Vec2 at : places) {
    bg->setLocalPosition({at.x, at.y, 0});
    rr::DrawList list;
    list.Build();
    part.Draw(list);
    whole.Draw(list);
    std::vector<uint32_t> a, b;
    int aw = 0, ah = 0, bw = 0, bh = 0;
    ASSERT_TRUE(part.ReadFrame(a, aw, ah));
    ASSERT_TRUE(whole.ReadFrame(b, bw, bh));
    ASSERT_EQ(a.size(), b.size());
    int differ = 0;
    for (size_t i = 0; i < a.size(); ++i)
      for (int sh = 0; sh < 24; sh += 8)
        if (std::abs(int((a[i] >> sh) & 255) - int((b[i] >> sh) & 255)) > 2) {
          ++differ;
          break;
        }
    EXPECT_EQ(differ, 0) << "the background at " << at.x << ", " << at.y;
  }
  EXPECT_EQ(part.keptInPart(), 0) << "moved beyond its part, it is whole again";
}

// Each scene load closes the fonts the last scene did not write with; a
// later scene that writes at one of those sizes again gets its text back,
// pixel for pixel.
TEST_F(RenderBatchTest, TextAtASizeASceneInBetweenDidNotUseIsWrittenAgain) {
  rr::SdlRenderer r(nullptr, 960, 540);
  ASSERT_TRUE(r.ok());
  auto written = [&](int size, bool bold) {
    LoadText(R"({"name": "test", "objects": [{"name": "Canvas", "canvas": {}, "children": [
      {"name": "Night", "rect": {"anchor": "stretch", "size": [0, 0]}, "image": {"color": "#1D3557"}},
      {"name": "Words", "rect": {"size": [1200, 300]}, "text": {"text": "Rescue!", "size": )" +
             std::to_string(size) + R"(, "bold": )" + (bold ? "true" : "false") + R"(, "color": "#FFFFFF"}} ]} ]})");
    r.Preload({});
    rr::DrawList list;
    list.Build();
    r.Draw(list);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(r.ReadFrame(px, w, h));
    int light = 0;
    for (uint32_t p : px) light += ((p >> 16) & 255) > 200;
    return light;
  };
  struct Step {
    int size;
    bool bold;
  };
  // Big, then two scenes at other sizes and weights, then big again.
  const Step steps[] = {{120, false}, {40, true}, {60, false}, {120, false}, {40, true}};
  std::map<std::pair<int, bool>, int> first;
  for (const Step& s : steps) {
    int light = written(s.size, s.bold);
    EXPECT_GT(light, 100) << "size " << s.size << (s.bold ? " bold" : "");
    auto [it, fresh] = first.emplace(std::make_pair(s.size, s.bold), light);
    if (!fresh) {
      EXPECT_EQ(light, it->second) << "size " << s.size << (s.bold ? " bold" : "") << " written again";
    }
  }
}

}  // namespace
