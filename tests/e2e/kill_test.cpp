// The game killed at any moment: the real executable plays the whole game
// headless under the built-in player and is SIGKILLed at a random moment,
// again and again, each time restarted on the same data directory, so the
// play goes on level by level between the kills. After every kill the store
// must pass SQLite's integrity check (read by us, before the game could
// repair anything), every card that was unlocked stays unlocked, nothing is
// set aside as damaged, and the restarted game still reaches the main menu.
//
// RR_KILLS sets the number of kills (the suite uses 40; the long run 300 and
// more), RR_KILL_SEED the seed (printed on failure).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "game_process.h"
#include "support.h"

namespace {

int EnvInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : def;
}

// Wall milliseconds a fresh start takes to the end of each level when it
// plays only that one (as a restart does): [0] to level selection, [n] to
// the end of level n's washing.
std::vector<int> LevelEnds(const std::string& data) {
  std::vector<int> ends;
  e2e::GameProcess game({"--headless", "--autoplay", "--trace", "--seconds", "3000", "--data-dir", data});
  auto t0 = std::chrono::steady_clock::now();
  auto since = [&] {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
  };
  long at = game.FindLine("scene 4.LevelSelection", 60000);
  if (at < 0) return ends;
  int start = since(), last = start;
  ends.push_back(start);
  for (int n = 1; n <= 5; ++n) {
    // Each washing ends back in level selection.
    at = game.FindLine("scene 4.LevelSelection", 120000, size_t(at) + 1);
    if (at < 0) return ends;
    int now = since();
    ends.push_back(start + (now - last));
    last = now;
  }
  game.Kill();
  std::filesystem::remove_all(data);
  return ends;
}

TEST(KilledAtAnyMoment, TheStoreStaysWholeAndTheCardsStayUnlockedAndTheGameStartsAgain) {
  const int kills = std::max(5, EnvInt("RR_KILLS", 40));
  const unsigned seed = unsigned(EnvInt("RR_KILL_SEED", 20261223));
  SCOPED_TRACE("replay: RR_KILL_SEED=" + std::to_string(seed) + " RR_KILLS=" + std::to_string(kills));
  std::mt19937 rng(seed);
  std::string data = rrtest::TempDir("kill");
  // A run must still be going when its kill comes: a machine whose load
  // drops after the calibration plays faster than measured, and a run that
  // reaches the end of its --seconds would end by itself before the kill.
  const std::vector<std::string> play = {"--headless", "--autoplay", "--trace", "--seconds", "30000", "--data-dir", data};

  // The kills are spread evenly over the five levels: while level n is the
  // one the player goes on with, each run is killed at a random moment
  // between its start and the end of level n's washing (how long a run
  // takes to get there is measured first, on a data folder of its own, and
  // scaled by how long the last run that got through a level took).
  // After its share of kills, one run is let go on until the washing opens
  // the next card, and killed a moment after that write has returned.
  std::vector<int> reachMs = LevelEnds(rrtest::TempDir("kill-calibrate"));
  ASSERT_EQ(reachMs.size(), 6u) << "the whole game did not play through";
  const int perLevel = kills / 5;
  int unlocked = 0;   // cards known to be unlocked (0..5)
  int killsHere = 0;  // kills while the current level is played
  double pace = 1;    // how long runs take now against the measured ones (the machine's load)
  std::map<std::string, int> killedIn;  // scene -> kills that landed there
  std::map<int, int> killedAtLevel;     // level being played -> kills
  for (int k = 0; k < kills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k + 1));
    int level = std::max(1, unlocked);
    bool advance = unlocked < 5 && killsHere >= perLevel - 1 && level < 5;
    int ms = 0;
    {
      e2e::GameProcess game(play);
      ASSERT_TRUE(game.started());
      if (advance) {
        auto t0 = std::chrono::steady_clock::now();
        std::string opens = "set UnlockedLevels" + std::to_string(level) + " 1";
        long at = game.FindLine(opens, 120000);
        ASSERT_GE(at, 0) << "level " << level << " never ended in a run of its own";
        // The trace line comes as the write begins; the next line, once it has returned.
        ASSERT_TRUE(game.ReadPast(size_t(at) + 1, 60000));
        int took = int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
        ms = std::uniform_int_distribution<int>(0, 20)(rng);
        game.ReadFor(ms);
        ms += took;
        pace = std::clamp(double(took) / double(std::max(1, reachMs[size_t(level)])), 0.3, 3.0);
      } else {
        // A little short of the level's end, so that a kill rarely comes after it.
        ms = std::uniform_int_distribution<int>(0, int(0.9 * pace * reachMs[size_t(level)]))(rng);
        game.ReadFor(ms);
      }
      game.Kill();
      auto scenes = e2e::Scenes(game.lines);
      ++killedIn[scenes.empty() ? "(before the first scene)" : scenes.back()];
      ++killedAtLevel[level];
      ASSERT_EQ(game.signal(), SIGKILL) << "the game ended by itself after " << ms << " ms, in "
                                        << (scenes.empty() ? "no scene" : scenes.back()) << " (status "
                                        << game.status() << ")";
    }
    e2e::StoredSettings s = e2e::ReadStore(data);
    if (s.opened || unlocked > 0) {
      ASSERT_TRUE(s.opened) << "the store cannot be opened after a kill at " << ms << " ms: " << s.integrity;
      ASSERT_EQ(s.integrity, "ok") << "after a kill at " << ms << " ms";
    }
    int now = 0;
    for (int i = 0; i < 5; ++i) now += s.Int("UnlockedLevels" + std::to_string(i)) == 1;
    for (int i = 0; i < unlocked; ++i)
      ASSERT_EQ(s.Int("UnlockedLevels" + std::to_string(i)), 1) << "card " << i << " was lost to a kill at " << ms << " ms";
    if (advance) {
      ASSERT_GT(now, unlocked) << "the card opened just before the kill was lost";
    }
    if (!advance && std::max(1, now) > level) pace *= 0.8;  // went past the level's end: aim shorter
    if (std::max(1, now) != level) killsHere = 0;
    else ++killsHere;
    unlocked = std::max(unlocked, now);
    ASSERT_TRUE(e2e::SetAside(data).empty()) << "the store was set aside as damaged";

    // The game starts again from what the kill left and reaches the menu.
    e2e::GameProcess check({"--headless", "--autoplay", "--trace", "--seconds", "30", "--data-dir", data});
    ASSERT_TRUE(check.ReadUntilLine("scene 2.MainMenuScene", 60000))
        << "no main menu after a kill at " << ms << " ms; last lines: "
        << (check.lines.empty() ? std::string("(none)") : check.lines.back());
    check.Kill();
    for (auto& l : check.lines) ASSERT_EQ(l.find("settings store:"), std::string::npos) << l;
  }
  EXPECT_EQ(unlocked, 5) << "the kills did not reach every level";
  std::string where;
  for (auto& [scene, n] : killedIn) where += " " + scene + ":" + std::to_string(n);
  std::string levels;
  for (auto& [lv, n] : killedAtLevel) levels += " " + std::to_string(lv) + ":" + std::to_string(n);
  std::printf("%d kills (seed %u); cards unlocked at the end: %d\n  kills by scene:%s\n  kills by level played:%s\n",
              kills, seed, unlocked, where.c_str(), levels.c_str());
  std::filesystem::remove_all(data);
}

}  // namespace
