// The daily limit in the real game: a grown-up's 15 minutes, the built-in
// player playing level after level, and the ambulance goes to sleep only
// where a step hands off to the next scene, after at least 15 minutes of
// play; started again the same day, the game goes from the menu straight to
// the sleeping ambulance.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store.h"
#include "game_process.h"
#include "support.h"

namespace {

TEST(TimeLimit, FifteenMinutesEndAtAStepsEndAndTheGameStaysAsleepThatDay) {
  std::string data = rrtest::TempDir("limit");
  ASSERT_TRUE(rr::Settings::Open(data));
  rr::Settings::SetInt("PlayLimit", 15);
  rr::Settings::Close();

  e2e::GameProcess game({"--headless", "--autoplay", "--trace", "--seconds", "1300", "--data-dir", data});
  ASSERT_EQ(game.Wait(), 0);
  std::vector<std::string> scenes = e2e::Scenes(game.lines);
  auto asleep = std::find(scenes.begin(), scenes.end(), "SleepScene");
  ASSERT_NE(asleep, scenes.end()) << "the ambulance never went to sleep";
  EXPECT_EQ(asleep + 1, scenes.end()) << "it slept on";
  // The scene before is one that ended its step: never the loading screen.
  ASSERT_GT(asleep - scenes.begin(), 3);
  EXPECT_NE(*(asleep - 1), "LoadingMenu");
  // Somewhere into the third level or later: a quarter of an hour of play.
  EXPECT_GE(std::count(scenes.begin(), asleep, "6.PetrolPumpScene"), 2);
  EXPECT_EQ(e2e::Count(game.lines, "play time: a minute left"), 1u);
  e2e::StoredSettings s = e2e::ReadStore(data);
  int played = 0;
  for (int d = 0; d < 7; ++d) played += s.Int("PlayTime" + std::to_string(d));
  EXPECT_GE(played, 15 * 60);

  // The same day again: the menu hands straight over to the sleeping ambulance.
  e2e::GameProcess again({"--headless", "--autoplay", "--trace", "--seconds", "60", "--data-dir", data});
  ASSERT_EQ(again.Wait(), 0);
  std::vector<std::string> next = e2e::Scenes(again.lines);
  ASSERT_GE(next.size(), 2u);
  EXPECT_EQ(next[next.size() - 2], "2.MainMenuScene");
  EXPECT_EQ(next.back(), "SleepScene");
  std::filesystem::remove_all(data);
}

}  // namespace
