// The whole game on a copy of its art and sounds with every picture cut to
// 200 bytes and every sound cut in half (a download broken off, a card full
// before the copy ended): it still starts, shows placeholders, reaches the
// main menu, says each damaged file once, and stops when asked to.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "../engine/exe.h"
#include "engine/assets.h"
#include "game_process.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;

class DamagedArtTest : public rrtest::EngineTest {
 protected:
  // The art and sounds, each file cut short; returns how many there are.
  size_t CutCopy(const std::string& to) {
    size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(rr::Assets::genDir)) {
      std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".png" && ext != ".ogg")) continue;
      fs::path dest = fs::path(to) / fs::relative(e.path(), rr::Assets::genDir);
      fs::create_directories(dest.parent_path());
      std::string bytes = enginetest::Slurp(e.path().string());
      std::ofstream(dest, std::ios::binary) << bytes.substr(0, ext == ".png" ? 200 : bytes.size() / 2);
      ++n;
    }
    return n;
  }
  // Each damaged file is said at most once, and the game says nothing else
  // over and over (no decoder warnings without end).
  static void SaidOnceEach(const std::vector<std::string>& lines, size_t files) {
    std::map<std::string, int> said;
    size_t decoder = 0;
    for (const std::string& l : lines) {
      size_t at = l.find(" cannot be used (");
      if (l.rfind("rescue-ride: ", 0) == 0 && at != std::string::npos) ++said[l.substr(13, at - 13)];
      decoder += l.find("libpng") != std::string::npos;
    }
    EXPECT_GT(said.size(), 10u) << "the damaged pictures were found";
    for (const auto& [path, n] : said) EXPECT_EQ(n, 1) << path;
    EXPECT_LE(decoder, files);
    EXPECT_LT(lines.size(), 2000u);
  }
};

TEST_F(DamagedArtTest, HeadlessTheGameReachesTheMenuWithPlaceholders) {
  std::string gen = dataDir + "/gen";
  size_t files = CutCopy(gen);
  std::string shot = dataDir + "/menu.png";
  auto r = enginetest::RunGame({"--headless", "--autoplay", "--trace", "--seconds", "12", "--screenshot", shot,
                                "--data-dir", dataDir + "/game"},
                               dataDir, {"RESCUE_RIDE_GEN=" + gen});
  EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
  EXPECT_NE(r.out.find("scene 2.MainMenuScene"), std::string::npos);
  EXPECT_TRUE(fs::exists(shot));
  std::vector<std::string> lines;
  for (size_t at = 0, nl; at < r.err.size(); at = nl + 1) {
    nl = r.err.find('\n', at);
    if (nl == std::string::npos) nl = r.err.size();
    lines.push_back(r.err.substr(at, nl - at));
  }
  SaidOnceEach(lines, files);
  EXPECT_NE(r.err.find("/art/ui/popup_panel.png cannot be used (cut short"), std::string::npos);
}

// In a window (SDL's off-screen one) with the sound output on (SDL's dummy
// one): the pictures are decoded ahead while the window opens, the sounds
// are read as they play, and a SIGTERM at the menu ends the game at once.
TEST_F(DamagedArtTest, InAWindowTheGameReachesTheMenuAndStopsOnSigterm) {
  std::string gen = dataDir + "/gen";
  size_t files = CutCopy(gen);
  setenv("RESCUE_RIDE_GEN", gen.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // In the sanitizer pass: the system's off-screen GL stack keeps a few
  // kilobytes to the end whatever the game does (the undamaged game too), so
  // leaks are not looked for in this child; every other check stays on.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string savedAsan = asan ? asan : "";
  setenv("ASAN_OPTIONS", (savedAsan + (savedAsan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
  e2e::GameProcess game({"--autoplay", "--trace", "--seconds", "120", "--data-dir", dataDir + "/game"});
  unsetenv("RESCUE_RIDE_GEN");
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("SDL_AUDIODRIVER");
  if (asan) setenv("ASAN_OPTIONS", savedAsan.c_str(), 1);
  else unsetenv("ASAN_OPTIONS");
  ASSERT_TRUE(game.started());
  bool menu = game.ReadUntilLine("scene 2.MainMenuScene", 60000);
  EXPECT_TRUE(menu) << (game.lines.empty() ? std::string() : game.lines.back());
  game.ReadFor(500);
  game.Send(SIGTERM);
  EXPECT_EQ(game.Wait(), 0);
  EXPECT_EQ(game.signal(), 0) << "it ended itself, not by the signal";
  SaidOnceEach(game.lines, files);
  bool sound = false;
  for (const auto& l : game.lines) sound |= l.find(".ogg cannot be used (cut short") != std::string::npos;
  EXPECT_TRUE(sound) << "a damaged sound was met and said";
}

}  // namespace
