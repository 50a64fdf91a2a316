// Pictures, sounds and fonts cut short or with a flipped byte are refused by
// their format's own checks before a decoder sees them; a refused picture
// shows a placeholder, a refused sound stays silent, a refused font gives
// way to the next, and each is said once with its path.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/art.h"
#include "engine/media_check.h"
#include "engine/render.h"
#include "engine/sdl_backend.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;
using rr::MediaKind;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Put(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

bool Check(MediaKind kind, const std::string& bytes, std::string& why) {
  switch (kind) {
    case MediaKind::Png: return rr::CheckPng(bytes, why);
    case MediaKind::Ogg: return rr::CheckOgg(bytes, why);
    case MediaKind::Wav: return rr::CheckWav(bytes, why);
    case MediaKind::Font: return rr::CheckFont(bytes, why);
  }
  return false;
}

std::string Flip(std::string b, size_t at) {
  b[at] = char(b[at] ^ 0x10);
  return b;
}

// The PNG chunk checksum, to forge a picture whose chunks all add up but
// whose pixel data is noise (only the decoder can find that).
uint32_t PngCrc(const std::string& b) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char ch : b) {
    c ^= ch;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

std::string GarbledPixels(std::string b) {
  size_t at = b.find("IDAT");
  size_t len = size_t(uint8_t(b[at - 4])) << 24 | size_t(uint8_t(b[at - 3])) << 16 | size_t(uint8_t(b[at - 2])) << 8 |
               uint8_t(b[at - 1]);
  for (size_t i = 0; i < len; ++i) b[at + 4 + i] = char(i * 37 + 11);
  uint32_t crc = PngCrc(b.substr(at, 4 + len));
  for (int i = 0; i < 4; ++i) b[at + 4 + len + size_t(i)] = char(crc >> (24 - 8 * i));
  return b;
}

// A small sound as a WAV file: a quarter second of 16-bit mono.
std::string Wav() {
  auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char(v >> (8 * i));
    return s;
  };
  std::string data(11025, '\0');
  return "RIFF" + le(uint32_t(36 + data.size()), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(22050, 4) +
         le(44100, 4) + le(2, 2) + le(16, 2) + "data" + le(uint32_t(data.size()), 4) + data;
}

std::string SomeFont() { return rr::FontPath(true); }

TEST(MediaCheckTest, EveryShippedPictureSoundAndTheFontPassTheirChecks) {
  rr::Assets::Locate(nullptr);
  int pictures = 0, sounds = 0;
  for (const auto& e : fs::recursive_directory_iterator(rr::Assets::genDir)) {
    std::string ext = e.path().extension().string(), bytes, why;
    if (ext != ".png" && ext != ".ogg") continue;
    MediaKind kind = ext == ".png" ? MediaKind::Png : MediaKind::Ogg;
    EXPECT_TRUE(rr::ReadMedia(e.path().string(), kind, bytes, why)) << e.path() << ": " << why;
    (kind == MediaKind::Png ? pictures : sounds) += 1;
  }
  EXPECT_GT(pictures, 100);
  EXPECT_GT(sounds, 20);
  for (bool bold : {false, true}) EXPECT_FALSE(rr::FontPath(bold).empty()) << "no font passes its checks";
  std::string why;
  EXPECT_TRUE(rr::CheckWav(Wav(), why)) << why;
}

TEST(MediaCheckTest, CutOrFlippedFilesFailTheirOwnChecks) {
  rr::Assets::Locate(nullptr);
  const std::string png = Bytes(rr::Assets::SpritePath("ui/popup_panel"));
  const std::string ogg = Bytes(rr::Assets::ClipPath("buttonClick"));
  const std::string font = Bytes(SomeFont());
  const std::string wav = Wav();
  ASSERT_GT(png.size(), 1000u);
  ASSERT_GT(ogg.size(), 1000u);
  ASSERT_GT(font.size(), 1000u);
  struct Case {
    const char* what;
    MediaKind kind;
    std::string bytes;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"a picture cut to 200 bytes", MediaKind::Png, png.substr(0, 200), "cut short"},
      {"a picture cut after its signature", MediaKind::Png, png.substr(0, 8), "cut short"},
      {"a picture without its last chunk", MediaKind::Png, png.substr(0, png.size() - 12), "before its IEND"},
      {"a picture with a flipped byte", MediaKind::Png, Flip(png, png.size() / 2), "fails its checksum"},
      {"a picture with a flipped byte in its header", MediaKind::Png, Flip(png, 17), "IHDR at byte 8 fails its checksum"},
      {"text named .png", MediaKind::Png, "hello", "not a PNG"},
      {"a sound cut in half", MediaKind::Ogg, ogg.substr(0, ogg.size() / 2), "cut short"},
      {"a sound without its last page", MediaKind::Ogg, ogg.substr(0, ogg.rfind("OggS")), "does not end the stream"},
      {"a sound with a flipped byte", MediaKind::Ogg, Flip(ogg, ogg.size() / 2), "fails its checksum"},
      {"a picture named .ogg", MediaKind::Ogg, png, "not an Ogg"},
      {"a WAV sound cut short", MediaKind::Wav, wav.substr(0, wav.size() - 100), "cut short"},
      {"a WAV sound of no bits a sample", MediaKind::Wav, Flip(wav, 34), "fmt chunk is malformed"},
      {"a font cut in half", MediaKind::Font, font.substr(0, font.size() / 2), "runs past the end"},
      {"a font with a flipped byte", MediaKind::Font, Flip(font, font.size() / 2), "fails its checksum"},
      {"a font cut inside its table list", MediaKind::Font, font.substr(0, 40), "cut short"},
      {"a picture named .ttf", MediaKind::Font, png, "not a TrueType"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    EXPECT_FALSE(Check(c.kind, c.bytes, why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

// The same files where the game meets them: in the renderer (headless, as
// --screenshot draws), in the sound output and in the texts.
class MediaFallbackTest : public rrtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    rr::ForgetReportedMedia();
    savedGen = rr::Assets::genDir;
    gen = rrtest::TempDir("gen");
    rr::Assets::genDir = gen;
  }
  void TearDown() override {
    rr::Assets::genDir = savedGen;
    rr::fontFiles.clear();
    fs::remove_all(gen);
    EngineTest::TearDown();
  }
  int Said(const std::string& path) const {
    int n = 0;
    for (const auto& l : rr::App::logLines) n += l.rfind(path + " cannot be used", 0) == 0;
    return n;
  }
  // The scene drawn twice (and its art made twice over), as RGB at a point
  // in canvas units (origin at the centre, y up).
  struct Rgb {
    int r, g, b;
    bool pale() const { return r > 180 && g > 180 && b > 180; }
  };
  std::vector<Rgb> Draw(const std::vector<std::string>& sprites, const std::vector<rr::Vec2>& at) {
    rr::SdlRenderer r(nullptr, 1920, 1080);
    EXPECT_TRUE(r.ok());
    rr::DrawList list;
    for (int pass = 0; pass < 2; ++pass) {
      r.Preload(sprites);
      list.Build();
      r.Draw(list);
    }
    std::string png = dataDir + "/shot.png";
    EXPECT_TRUE(r.SavePng(png));
    std::vector<Rgb> out;
    SDL_Surface* s = IMG_Load(png.c_str());
    if (!s) return out;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    for (rr::Vec2 p : at) {
      Uint32 v = static_cast<Uint32*>(c->pixels)[int(540 - p.y) * (c->pitch / 4) + int(p.x + 960)];
      out.push_back({int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)});
    }
    SDL_FreeSurface(c);
    return out;
  }
  std::string savedGen, gen;
};

TEST_F(MediaFallbackTest, ADamagedPictureShowsAPlaceholderAndIsSaidOnce) {
  std::string good = Bytes(savedGen + "/art/ui/popup_panel.png");
  Put(gen + "/art/t/good.png", good);
  Put(gen + "/art/t/cut.png", good.substr(0, 200));
  Put(gen + "/art/t/flipped.png", Flip(good, good.size() / 2));
  Put(gen + "/art/t/garbled.png", GarbledPixels(good));
  LoadText(R"({"name": "T", "objects": [{"name": "Canvas", "canvas": {}, "children": [
      {"name": "Night", "rect": {"anchor": "stretch"}, "image": {"color": "#1D3557"}},
      {"name": "Cut", "rect": {"pos": [-600, 0], "size": [300, 300]}, "image": {"sprite": "t/cut"}},
      {"name": "Flipped", "rect": {"pos": [-200, 0], "size": [300, 300]}, "image": {"sprite": "t/flipped"}},
      {"name": "Garbled", "rect": {"pos": [200, 0], "size": [300, 300]}, "image": {"sprite": "t/garbled"}},
      {"name": "Good", "rect": {"pos": [600, 0], "size": [300, 300]}, "image": {"sprite": "t/good"}} ]}]})");
  // A quarter of the way across each: off the placeholder's cross.
  auto px = Draw({"t/cut", "t/flipped", "t/garbled", "t/good"}, {{-525, 0}, {-125, 0}, {275, 0}, {-800, 300}});
  ASSERT_EQ(px.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(px[size_t(i)].pale()) << i << ": " << px[size_t(i)].r << "," << px[size_t(i)].g;
  EXPECT_FALSE(px[3].pale()) << "the night sky shows around them";
  for (const char* name : {"cut", "flipped", "garbled"}) EXPECT_EQ(Said(gen + "/art/t/" + name + ".png"), 1) << name;
  EXPECT_EQ(Said(gen + "/art/t/good.png"), 0);
  EXPECT_TRUE(Logged("cut short")) << "the reason is given";
  EXPECT_TRUE(Logged("the decoder cannot read it"));
}

TEST_F(MediaFallbackTest, ADamagedSoundStaysSilentAndIsSaidOnce) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  rr::MixerBackend mixer;
  unsetenv("SDL_AUDIODRIVER");
  if (!mixer.ok()) GTEST_SKIP() << "no sound output, not even SDL's dummy one";
  std::string good = Bytes(savedGen + "/sounds/buttonClick.ogg");
  Put(gen + "/sounds/good.ogg", good);
  Put(gen + "/sounds/cut.ogg", good.substr(0, good.size() / 3));
  Put(gen + "/sounds/flipped.ogg", Flip(good, good.size() / 2));
  for (int i = 0; i < 3; ++i) {
    EXPECT_LT(mixer.Play("cut", false, 1), 0);
    EXPECT_LT(mixer.Play("flipped", true, 1), 0);
  }
  EXPECT_GE(mixer.Play("good", false, 1), 0);
  EXPECT_EQ(Said(gen + "/sounds/cut.ogg"), 1);
  EXPECT_EQ(Said(gen + "/sounds/flipped.ogg"), 1);
  EXPECT_EQ(Said(gen + "/sounds/good.ogg"), 0);
}

TEST_F(MediaFallbackTest, ADamagedFontGivesWayToTheNextAndNoFontLeavesAPlaceholder) {
  std::string real = SomeFont(), bytes = Bytes(real);
  Put(gen + "/fonts/cut.ttf", bytes.substr(0, bytes.size() / 2));
  rr::fontFiles = {gen + "/fonts/cut.ttf", real};
  EXPECT_EQ(rr::FontPath(true), real);
  EXPECT_EQ(rr::FontPath(false), real);
  EXPECT_EQ(Said(gen + "/fonts/cut.ttf"), 1);

  rr::fontFiles = {gen + "/fonts/cut.ttf"};
  EXPECT_EQ(rr::FontPath(true), "");
  LoadText(R"({"name": "T", "objects": [{"name": "Canvas", "canvas": {}, "children": [
      {"name": "Night", "rect": {"anchor": "stretch"}, "image": {"color": "#1D3557"}},
      {"name": "Label", "rect": {"size": [800, 120]}, "text": {"text": "Hello there", "size": 80}} ]}]})");
  auto px = Draw({}, {{100, 0}, {-800, 300}});
  ASSERT_EQ(px.size(), 2u);
  EXPECT_TRUE(px[0].pale()) << "the text's place shows the placeholder";
  EXPECT_FALSE(px[1].pale());
  EXPECT_EQ(Said(gen + "/fonts/cut.ttf"), 1);
}

}  // namespace
