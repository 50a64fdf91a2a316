// The game killed at any moment: the real executable plays the whole game
// headless under the built-in player and is SIGKILLed at a random moment,
// again and again, each time restarted on the same data directory, so the
// play goes on level by level between the kills. After every kill the store
// must pass SQLite's integrity check (read by us, before the game could
// repair anything), every card that was unlocked stays unlocked, nothing is
// set aside as damaged, and the restarted game still reaches the main menu.
//
// RR_KILLS sets the number of kills (the suite uses 40; the long run 300 and
// more), RR_KILL_SEED the seed (printed on failure), RR_KILL_MAX_MS the
// longest a run lives before its kill.
#include <gtest/gtest.h>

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

TEST(KilledAtAnyMoment, TheStoreStaysWholeAndTheCardsStayUnlockedAndTheGameStartsAgain) {
  const int kills = EnvInt("RR_KILLS", 40);
  const unsigned seed = unsigned(EnvInt("RR_KILL_SEED", 20261223));
  const int maxMs = EnvInt("RR_KILL_MAX_MS", 800);
  SCOPED_TRACE("replay: RR_KILL_SEED=" + std::to_string(seed) + " RR_KILLS=" + std::to_string(kills));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> lifetime(0, maxMs);
  std::string data = rrtest::TempDir("kill");
  const std::vector<std::string> play = {"--headless", "--autoplay", "--trace", "--seconds", "3000", "--data-dir", data};

  int unlocked = 0;  // cards known to be unlocked (0..5)
  std::map<std::string, int> killedIn;  // scene -> kills that landed there
  std::map<int, int> killedAtLevel;     // cards unlocked when the kill came -> kills
  for (int k = 0; k < kills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k + 1));
    int ms = lifetime(rng);
    {
      e2e::GameProcess game(play);
      ASSERT_TRUE(game.started());
      game.ReadFor(ms);
      game.Kill();
      auto scenes = e2e::Scenes(game.lines);
      ++killedIn[scenes.empty() ? "(before the first scene)" : scenes.back()];
      ++killedAtLevel[unlocked];
      ASSERT_EQ(game.signal(), SIGKILL) << "the game ended by itself after " << ms << " ms";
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
  std::string where;
  for (auto& [scene, n] : killedIn) where += " " + scene + ":" + std::to_string(n);
  std::string levels;
  for (auto& [cards, n] : killedAtLevel) levels += " " + std::to_string(cards) + ":" + std::to_string(n);
  std::printf("%d kills (seed %u); cards unlocked at the end: %d\n  kills by scene:%s\n  kills by cards unlocked:%s\n",
              kills, seed, unlocked, where.c_str(), levels.c_str());
  std::filesystem::remove_all(data);
}

}  // namespace
