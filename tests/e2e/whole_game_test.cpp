// The whole game through the real executable, headless, from build index 0
// on a fresh data directory: the built-in player plays the five levels in
// order through the finger path, each from level selection through the
// workshop, the fuel station, the rescue, the clinic and the washing back to
// level selection, closing every full-screen ad as a child would. The same
// run with no ads, offline, and with the medium banners and interstitials
// failing to load. A second process on the same data directory goes on
// where the first one left off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "game_process.h"
#include "support.h"

namespace {

const char* kClinic[] = {"", "8.Level1ClinicsScene", "10.Level2ClinicsScene", "12.Level3ClinicsScene",
                         "14.Level4ClinicsScene", "16.Level5ClinicsScene"};

// What a child sees for level n, from level selection back to it.
std::vector<std::string> LevelScenes(int n) {
  return {"4.LevelSelection", "LoadingMenu", "5.AmbulanceWorkingScene", "LoadingMenu", "6.PetrolPumpScene",
          "LoadingMenu",      "Level" + std::to_string(n), "LoadingMenu", kClinic[n], "LoadingMenu",
          "5.AmbulanceWorkingScene", "LoadingMenu"};
}

// The levels whose scenes all exist (others are still being made): 1..made.
int LevelsMade() {
  rr::Assets::Locate(nullptr);
  int made = 0;
  for (int n = 1; n <= 5; ++n) {
    if (!std::filesystem::exists(rr::Assets::ScenePath("Level" + std::to_string(n))) ||
        !std::filesystem::exists(rr::Assets::ScenePath(kClinic[n])))
      break;
    made = n;
  }
  return made;
}

// Game seconds for the whole game: about five minutes a level, with room.
constexpr int kWholeGameSeconds = 2400;

struct Variant {
  const char* name;
  std::vector<std::string> args;
  bool interstitials;  // the test ads cover the game between steps
  bool families = true;  // paced for children (the default), or whenever a scene asks
};

// Each full-screen ad that covered the game: where, when, and the play
// since the one before it closed (-1 for the first).
struct Cover {
  std::string scene;
  bool afterLevelSelection = false;
  double at = 0, sinceLastClose = -1;
};
std::vector<Cover> Covers(const std::vector<std::string>& lines) {
  std::vector<Cover> out;
  std::string scene;
  bool selection = false;
  double closed = -1;
  auto timeIn = [](const std::string& l, const char* after) { return std::stod(l.substr(l.find(after) + std::strlen(after))); };
  for (const std::string& l : lines) {
    if (l.rfind("scene ", 0) == 0) {
      scene = l.substr(6);
      selection = selection || scene == "4.LevelSelection";
    } else if (l.find("ad covers the game at ") != std::string::npos) {
      double at = timeIn(l, "ad covers the game at ");
      out.push_back({scene, selection, at, closed < 0 ? -1 : at - closed});
    } else if (l.find("ad is closed at ") != std::string::npos) {
      closed = timeIn(l, "ad is closed at ");
    }
  }
  return out;
}

void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

class WholeGame : public ::testing::TestWithParam<Variant> {};

TEST_P(WholeGame, TheBuiltInPlayerPlaysEveryLevelInOrderAndASecondRunGoesOn) {
  const Variant& v = GetParam();
  int made = LevelsMade();
  ASSERT_GE(made, 1) << "no level has its rescue and clinic scenes";
  std::string data = rrtest::TempDir("whole");
  std::vector<std::string> args = {"--headless", "--autoplay", "--trace", "--seconds",
                                   std::to_string(kWholeGameSeconds), "--data-dir", data};
  args.insert(args.end(), v.args.begin(), v.args.end());
  e2e::GameProcess game(args);
  ASSERT_TRUE(game.started());
  int status = game.Wait();
  ASSERT_EQ(status, 0) << "the game ended with " << status << " (signal " << game.signal() << ")";
  for (auto& l : game.lines) {
    if (l.rfind("rescue-ride:", 0) != 0) continue;
    bool notMade = false;  // the level after the last one made cannot be loaded yet
    for (int n = made + 1; n <= 5; ++n) notMade |= l.find(kClinic[n]) != std::string::npos;
    EXPECT_TRUE(notMade) << l;
  }

  // Build index 0 first, then the splash, the menu and the way to level selection.
  std::vector<std::string> got = e2e::Scenes(game.lines);
  std::vector<std::string> want = {"0.ConsentScene", "1.SplashScene", "2.MainMenuScene", "LoadingMenu"};
  for (int n = 1; n <= made; ++n) {
    auto level = LevelScenes(n);
    want.insert(want.end(), level.begin(), level.end());
  }
  want.push_back("4.LevelSelection");
  ASSERT_GE(got.size(), want.size()) << "the run stopped in " << (got.empty() ? "nothing" : got.back());
  got.resize(want.size());
  EXPECT_EQ(got, want);

  // Every full-screen ad that covered the game was closed again.
  size_t covered = e2e::Count(game.lines, "log ShowInt");
  EXPECT_EQ(e2e::Count(game.lines, "_iAd_Displayed"), e2e::Count(game.lines, "_iAd_Closed"));
  EXPECT_EQ(e2e::Count(game.lines, "_rAd_Displayed"), e2e::Count(game.lines, "_rAd_Closed"));
  EXPECT_EQ(e2e::Count(game.lines, "_riAd_Displayed"), e2e::Count(game.lines, "_riAd_Closed"));
  if (v.interstitials) {
    EXPECT_GE(e2e::Count(game.lines, "_iAd_Closed"), size_t(made)) << "an interstitial between the steps of each level";
  } else {
    EXPECT_EQ(e2e::Count(game.lines, "_iAd_Displayed"), 0u) << covered << " interstitials asked for";
  }
  std::vector<Cover> covers = Covers(game.lines);
  if (v.interstitials && v.families) {
    // Only at breaks between two steps, none before level selection, and
    // a whole gap of play between one and the next.
    for (const Cover& c : covers) {
      EXPECT_EQ(c.scene, "LoadingMenu") << "at " << c.at << " s";
      EXPECT_TRUE(c.afterLevelSelection) << "at " << c.at << " s";
      if (c.sinceLastClose >= 0) {
        EXPECT_GE(c.sinceLastClose, 150.0) << "at " << c.at << " s";
      }
    }
  } else if (v.interstitials) {
    // Whenever a scene asks: nothing is held back, the first tap on Play
    // brings one, and steps inside the scenes bring more.
    EXPECT_EQ(e2e::Count(game.lines, "ad is not shown"), 0u);
    ASSERT_FALSE(covers.empty());
    EXPECT_FALSE(covers.front().afterLevelSelection);
    EXPECT_TRUE(std::any_of(covers.begin(), covers.end(), [](const Cover& c) { return c.scene != "LoadingMenu"; }));
  }

  // What the flow leaves in the store: the first-run mark, every card it
  // reached unlocked, the last unlocked card to scroll to, the play time of
  // this week's days, nothing else.
  e2e::StoredSettings s = e2e::ReadStore(data);
  ASSERT_TRUE(s.opened);
  EXPECT_EQ(s.integrity, "ok");
  EXPECT_EQ(s.Int("Game"), 1);
  int unlocked = std::min(made + 1, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.Int("UnlockedLevels" + std::to_string(i)), i < unlocked ? 1 : 0) << "card " << i;
  EXPECT_EQ(s.Int("PopUpValue"), unlocked - 1);
  for (auto& [key, value] : s.values) {
    bool known = key == "Game" || key == "PopUpValue" || key.rfind("UnlockedLevels", 0) == 0 || key == "PlayWeek" ||
                 key.rfind("PlayTime", 0) == 0;
    EXPECT_TRUE(known) << "the flow stored " << key << " = " << value;
  }

  // A second process goes on where the first left off: no consent form
  // again, the menu does not mark a first run again, level selection keeps
  // every card it had open and the player goes on with the last one earned.
  std::vector<std::string> againArgs = {"--headless", "--autoplay", "--trace", "--seconds", "400", "--data-dir", data};
  againArgs.insert(againArgs.end(), v.args.begin(), v.args.end());
  e2e::GameProcess again(againArgs);
  ASSERT_EQ(again.Wait(), 0);
  std::vector<std::string> next = e2e::Scenes(again.lines);
  std::vector<std::string> resumed = {"0.ConsentScene", "1.SplashScene", "2.MainMenuScene", "LoadingMenu",
                                      "4.LevelSelection", "LoadingMenu", "5.AmbulanceWorkingScene", "LoadingMenu",
                                      "6.PetrolPumpScene", "LoadingMenu", "Level" + std::to_string(unlocked)};
  ASSERT_GE(next.size(), resumed.size());
  next.resize(resumed.size());
  EXPECT_EQ(next, resumed);
  EXPECT_EQ(e2e::Count(again.lines, "consent: the form is shown"), 0u);
  EXPECT_EQ(e2e::Count(again.lines, "set Game "), 0u);
  e2e::StoredSettings after = e2e::ReadStore(data);
  EXPECT_EQ(after.integrity, "ok");
  for (int i = 0; i < unlocked; ++i) EXPECT_EQ(after.Int("UnlockedLevels" + std::to_string(i)), 1) << "card " << i;
  std::filesystem::remove_all(data);
  if (made < 5) GTEST_SKIP() << "levels " << made + 1 << " to 5 are not made yet; played 1 to " << made;
}

INSTANTIATE_TEST_SUITE_P(
    Ads, WholeGame,
    ::testing::Values(Variant{"TestAds", {"--ads", "test"}, true},
                      Variant{"TestAdsWhenever", {"--ads", "test", "--ad-pacing", "spec"}, true, false},
                      Variant{"NoAds", {"--ads", "none"}, false},
                      Variant{"Offline", {"--offline"}, false},
                      Variant{"MediumBannersAndInterstitialsFail", {"--ads-fail", "banner-medium,interstitial"}, false}),
    [](const ::testing::TestParamInfo<Variant>& i) { return std::string(i.param.name); });

}  // namespace
