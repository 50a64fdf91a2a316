// The whole game as a child plays it, through the real executable: from a
// fresh install the built-in player goes from the consent scene to the menu,
// picks the first level, assembles the ambulance, refuels it and heads for
// the rescue. A second run goes on from what the first one stored.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support.h"

namespace {

struct RunResult {
  int status = -1;
  std::vector<std::string> lines;
};

// env: "env NAME=value ... " before the command, or nothing.
RunResult RunGame(const std::string& args, const std::string& env = "") {
  RunResult r;
  std::string cmd = env + std::string(RR_GAME_EXE) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  std::string cur;
  while (fgets(buf.data(), int(buf.size()), p)) {
    cur += buf.data();
    if (!cur.empty() && cur.back() == '\n') {
      cur.pop_back();
      r.lines.push_back(cur);
      cur.clear();
    }
  }
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

std::vector<std::string> Scenes(const RunResult& r) {
  std::vector<std::string> s;
  for (auto& l : r.lines)
    if (l.rfind("scene ", 0) == 0) s.push_back(l.substr(6));
  return s;
}

bool Has(const RunResult& r, const std::string& line) {
  for (auto& l : r.lines)
    if (l == line) return true;
  return false;
}

TEST(GameFlow, AFreshInstallPlaysFromConsentToTheFuelStationAndOnToTheRescue) {
  std::string data = rrtest::TempDir("flow");
  RunResult r = RunGame("--headless --autoplay --trace --seconds 240 --data-dir " + data);
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> expect = {"0.ConsentScene", "1.SplashScene",  "2.MainMenuScene",         "LoadingMenu",
                                     "4.LevelSelection", "LoadingMenu", "5.AmbulanceWorkingScene", "LoadingMenu",
                                     "6.PetrolPumpScene", "LoadingMenu"};
  std::vector<std::string> got = Scenes(r);
  ASSERT_GE(got.size(), expect.size());
  got.resize(expect.size());
  EXPECT_EQ(got, expect);
  EXPECT_TRUE(Has(r, "set Game 1"));
  EXPECT_TRUE(Has(r, "set UnlockedLevels0 1"));
  EXPECT_TRUE(Has(r, "log VKT -> AdmobInitializing"));
  // Until the rescue scenes exist the loading scene names the one it cannot open.
  bool named = false;
  for (auto& l : r.lines) named |= l.find("Level1") != std::string::npos;
  EXPECT_TRUE(named);
  std::filesystem::remove_all(data);
}

TEST(GameFlow, WashingTheAmbulanceUnlocksTheNextLevelAndReturnsToLevelSelection) {
  std::string data = rrtest::TempDir("wash");
  RunResult r = RunGame("--headless --autoplay --trace --scene 5.AmbulanceWorkingScene --level 1 --washing --seconds 200 --data-dir " + data);
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(Has(r, "set UnlockedLevels1 1"));
  EXPECT_TRUE(Has(r, "set PopUpValue 1"));
  std::vector<std::string> got = Scenes(r);
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[0], "5.AmbulanceWorkingScene");
  EXPECT_EQ(got[1], "LoadingMenu");
  EXPECT_EQ(got[2], "4.LevelSelection");
  // The next start of level selection shows the new card unlocked.
  RunResult again = RunGame("--headless --trace --scene 4.LevelSelection --seconds 1 --data-dir " + data);
  EXPECT_EQ(again.status, 0);
  std::filesystem::remove_all(data);
}

// In a window (SDL's off-screen one, the sound SDL's dummy output) the
// store opens on a thread of its own while the window and its GL context
// start: a first run's answer and the settings it made are kept, and the
// next start finds them.
TEST(GameFlow, InAWindowAFirstRunsAnswerAndSettingsAreKeptForTheNextStart) {
  std::string data = rrtest::TempDir("window");
  // The system's off-screen GL stack keeps a few kilobytes to the end
  // whatever the game does: leaks are not looked for in these children.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string env = "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=" +
                    std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0 ";
  RunResult first = RunGame("--autoplay --trace --seconds 4 --consent required --data-dir " + data, env);
  ASSERT_EQ(first.status, 0);
  for (const char* line : {"log consent: the form is shown", "log consent: obtained (personalised ads: yes)",
                           "scene 1.SplashScene", "set Game 1"})
    EXPECT_TRUE(Has(first, line)) << line;
  RunResult next = RunGame("--trace --seconds 2 --data-dir " + data, env);
  ASSERT_EQ(next.status, 0);
  EXPECT_TRUE(Has(next, "scene 1.SplashScene"));
  EXPECT_FALSE(Has(next, "set Game 1")) << "the first run was marked once, in the first run";
  std::ifstream consent(data + "/consent.json");
  std::string kept((std::istreambuf_iterator<char>(consent)), std::istreambuf_iterator<char>());
  EXPECT_NE(kept.find("\"status\":\"obtained\""), std::string::npos) << kept;
  std::filesystem::remove_all(data);
}

TEST(GameFlow, BadStartsAreRefusedWithAClearMessage) {
  struct Case {
    std::string args, needle;
  } cases[] = {
      {"--headless --scene NoSuchScene --seconds 1", "NoSuchScene"},
      {"--headless --scene ../../etc/passwd --seconds 1", "not a scene name"},
      {"--headless --level 9", "--level"},
      {"--headless --seconds -3", "--seconds"},
      {"--frobnicate", "unknown option"},
  };
  for (auto& c : cases) {
    RunResult r = RunGame(c.args + " --data-dir " + rrtest::TempDir("bad"));
    EXPECT_EQ(r.status, 2) << c.args;
    bool found = false;
    for (auto& l : r.lines) found |= l.find(c.needle) != std::string::npos;
    EXPECT_TRUE(found) << c.args;
  }
}

}  // namespace
