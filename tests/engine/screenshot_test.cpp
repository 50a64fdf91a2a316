// The picture: the built game draws a small scene headless into a PNG, and
// known places of it have the colours the scene file asks for.
#include <SDL.h>
#include <SDL_image.h>

#include "exe.h"
#include "support.h"

namespace {

struct Rgb {
  int r, g, b;
};

class ScreenshotTest : public rrtest::EngineTest {};

TEST_F(ScreenshotTest, TheDrawnSceneHasItsColoursInTheirPlaces) {
  // Canvas units map 1:1 to the 1920 x 1080 picture, origin at its centre, y up.
  std::string data = enginetest::WriteSceneData(dataDir + "/assets", "Shot", R"({"name": "Shot", "objects": [
    {"name": "Canvas", "canvas": {}, "children": [
      {"name": "Sky", "rect": {"anchor": "stretch"}, "image": {"color": "#A8DADC", "raycast": false}},
      {"name": "Red", "rect": {"pos": [-600, 200], "size": [200, 200]}, "image": {"color": "#E63946"}},
      {"name": "Blue", "rect": {"pos": [-600, 200], "size": [100, 100]}, "image": {"color": "#1D3557"}},
      {"name": "Half", "rect": {"pos": [0, 200], "size": [400, 100]},
       "image": {"color": "#FFB703", "fill": "horizontal", "fillAmount": 0.5}},
      {"name": "Faded", "rect": {"pos": [600, 200], "size": [200, 200]}, "image": {"color": "#000000"},
       "canvasGroup": {"alpha": 0.5}},
      {"name": "Hidden", "active": false, "rect": {"pos": [600, -200], "size": [200, 200]}, "image": {"color": "#E63946"}},
      {"name": "Lifted", "rect": {"pos": [0, -200], "size": [200, 200]}, "image": {"color": "#2A9D8F"},
       "canvas": {"override": true, "order": 3}},
      {"name": "Cover", "rect": {"pos": [0, -200], "size": [200, 200]}, "image": {"color": "#E63946"}},
      {"name": "Diamond", "rect": {"pos": [300, -350], "size": [200, 200]}, "rotation": 45, "image": {"color": "#1D3557"}},
      {"name": "Tick", "rect": {"pos": [-600, -200]}, "image": {"sprite": "ui/tick"}} ]} ]})");
  std::string png = dataDir + "/shot.png";
  auto r = enginetest::RunGame({"--headless", "--scene", "Shot", "--seconds", "0.1", "--screenshot", png, "--data-dir",
                                dataDir + "/game"},
                               dataDir, {"RESCUE_RIDE_DATA=" + data});
  ASSERT_EQ(r.status, 0) << r.err;

  SDL_Surface* loaded = IMG_Load(png.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 1920);
  EXPECT_EQ(s->h, 1080);
  auto at = [&](float wx, float wy) {
    int x = int(wx + 960), y = int(540 - wy);
    Uint32 p = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    return Rgb{int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
  };
  const Rgb sky{168, 218, 220}, red{230, 57, 70}, navy{29, 53, 87}, yellow{255, 183, 3}, teal{42, 157, 143};
  struct Case {
    const char* what;
    float x, y;
    Rgb expect;
  };
  const std::vector<Case> cases = {
      {"the background", -950, 530, sky},
      {"a box", -680, 200, red},
      {"a later sibling on top", -600, 200, navy},
      {"the filled half", -100, 200, yellow},
      {"the unfilled half", 100, 200, sky},
      {"a half-faded group", 600, 200, {84, 109, 110}},
      {"a hidden object", 600, -200, sky},
      {"a sorting canvas above a later sibling", 0, -200, teal},
      {"a turned square along its diagonal", 390, -350, navy},
      {"beside a turned square's corner", 380, -270, sky},
      {"the sprite's green face", -600, -230, {76, 175, 80}},
      {"the sprite's white tick", -608, -212, {255, 255, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rgb got = at(c.x, c.y);
    EXPECT_NEAR(got.r, c.expect.r, 6);
    EXPECT_NEAR(got.g, c.expect.g, 6);
    EXPECT_NEAR(got.b, c.expect.b, 6);
  }
  SDL_FreeSurface(s);
}

}  // namespace
