#include "support.h"

#include <sys/stat.h>

using namespace rr;

class StoreTest : public rrtest::EngineTest {};

TEST_F(StoreTest, ValuesSurviveAReopenAndAbsentKeysReadAsDefaults) {
  EXPECT_EQ(Settings::GetInt("Volume"), 0);
  EXPECT_EQ(Settings::GetString("Name"), "");
  EXPECT_TRUE(Settings::SetInt("Volume", 1));
  EXPECT_TRUE(Settings::SetInt("PopUpValue", 3));
  EXPECT_TRUE(Settings::SetString("Name", "it's \"quoted\"; DROP TABLE settings;"));
  Settings::Close();
  ASSERT_TRUE(Settings::Open(dataDir));
  EXPECT_EQ(Settings::GetInt("Volume"), 1);
  EXPECT_EQ(Settings::GetInt("PopUpValue"), 3);
  EXPECT_EQ(Settings::GetString("Name"), "it's \"quoted\"; DROP TABLE settings;");
  EXPECT_FALSE(Settings::HasKey("Music"));
}

TEST_F(StoreTest, AStoreThatCannotBeWrittenIsReportedAndKeepsWhatWasStored) {
  ASSERT_TRUE(Settings::SetInt("UnlockedLevels0", 1));
  Settings::Close();
  // A read-only store: the write fails, is reported, and the old value stays on disk.
  std::string db = dataDir + "/settings.db";
  ::chmod(db.c_str(), 0444);
  ::chmod(dataDir.c_str(), 0555);
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
  Settings::Open(dataDir);
  EXPECT_FALSE(Settings::SetInt("UnlockedLevels0", 0));
  EXPECT_NE(Settings::error().find("UnlockedLevels0"), std::string::npos);
  EXPECT_EQ(Settings::GetInt("UnlockedLevels0"), 0);  // the game goes on with its new value
  Settings::Close();
  ::chmod(dataDir.c_str(), 0755);
  ::chmod(db.c_str(), 0644);
  Settings::Open(dataDir);
  EXPECT_EQ(Settings::GetInt("UnlockedLevels0"), 1);
}

TEST_F(StoreTest, ADataDirectoryThatCannotBeCreatedIsReported) {
  std::string file = dataDir + "/not-a-dir";
  FILE* f = std::fopen(file.c_str(), "w");
  std::fputs("x", f);
  std::fclose(f);
  EXPECT_FALSE(Settings::Open(file + "/sub"));
  EXPECT_NE(Settings::error().find("not-a-dir"), std::string::npos);
  EXPECT_FALSE(Settings::SetInt("Game", 1));
  EXPECT_EQ(Settings::GetInt("Game"), 1);
}

TEST_F(StoreTest, AFullStoreReportsTheWriteAndLosesNoStoredSetting) {
  ASSERT_TRUE(Settings::SetInt("UnlockedLevels0", 3));
  ASSERT_TRUE(Settings::SetString("Name", "Ada"));
  Settings::SimulateFullDisk();
  // Keep writing as a long game would until the disk refuses one.
  std::string refused;
  std::vector<std::string> kept;
  for (int i = 0; i < 5000 && refused.empty(); ++i) {
    std::string key = "Sticker" + std::to_string(i);
    if (Settings::SetString(key, std::string(200, 'a' + char(i % 26)))) kept.push_back(key);
    else refused = key;
  }
  ASSERT_FALSE(refused.empty()) << "the full store took every write";
  EXPECT_NE(Settings::error().find(refused), std::string::npos) << Settings::error();
  EXPECT_NE(Settings::error().find("full"), std::string::npos) << Settings::error();
  EXPECT_TRUE(Logged("settings store"));
  // A change to a setting that does not fit either: the old value stays on disk.
  EXPECT_FALSE(Settings::SetString("Name", std::string(20000, 'z')));
  EXPECT_EQ(Settings::GetString("Name").size(), 20000u);  // the game goes on with its new value
  Settings::Close();
  ASSERT_TRUE(Settings::Open(dataDir));
  EXPECT_EQ(Settings::GetInt("UnlockedLevels0"), 3);
  EXPECT_EQ(Settings::GetString("Name"), "Ada");
  for (auto& k : kept) EXPECT_EQ(Settings::GetString(k).size(), 200u) << k;
  EXPECT_FALSE(Settings::HasKey(refused));
  // With room again, writes go through.
  EXPECT_TRUE(Settings::SetInt("UnlockedLevels0", 4));
}
