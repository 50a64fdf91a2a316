#include "support.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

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
  // However often the disk refuses, it is said once; and again only after
  // a write has worked in between.
  auto said = [] {
    return std::count_if(App::logLines.begin(), App::logLines.end(),
                         [](const std::string& l) { return l.find("cannot write") != std::string::npos; });
  };
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(Settings::SetString("More" + std::to_string(i), std::string(5000, 'm')));
  EXPECT_EQ(said(), 1);
  EXPECT_TRUE(Settings::SetInt("UnlockedLevels0", 3));  // fits where it was
  EXPECT_FALSE(Settings::SetString("More", std::string(5000, 'm')));
  EXPECT_EQ(said(), 2);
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

// A store damaged on disk in the ways a phone's storage damages files. Each
// opens, is reported once, is moved aside (never deleted), and a fresh store
// holds every value that could still be read; writes work again at once.
namespace {

constexpr int kRows = 400;

std::string Filler(int i) { return "Sticker" + std::to_string(1000 + i); }

void WriteBytes(const std::string& path, long at, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, at, SEEK_SET);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string Noise(size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (auto& c : s) {
    seed = seed * 1103515245u + 12345u;
    c = char(seed >> 16);
  }
  return s;
}

// Change the file as another program would.
void Sql(const std::string& db, const char* sql) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
  sqlite3_close(h);
}

std::vector<std::string> Aside(const std::string& dir) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind("settings.db.corrupt-", 0) == 0) out.push_back(e.path().string());
  return out;
}

}  // namespace

TEST_F(StoreTest, ADamagedStoreOpensWithEveryReadableValueAndIsSetAside) {
  struct Case {
    const char* name;
    void (*damage)(const std::string& db);
    bool setAside;
    int atLeast;  // values of the kRows + 5 that must come back
    bool levels;  // the child's unlocked levels among them
    std::string said = "";  // the report names this
  };
  const Case cases[] = {
      {"a row with a NULL key",
       [](const std::string& db) {
         Sql(db, "INSERT INTO settings(key, value, is_int) VALUES(NULL, '1', 1);"
                 "UPDATE settings SET is_int = 'x' WHERE key = 'Sticker1007'");
       },
       false, kRows + 5 - 1, true},
      {"a page in the middle overwritten",
       [](const std::string& db) {
         auto size = long(std::filesystem::file_size(db));
         WriteBytes(db, (size / 4096 / 2) * 4096, Noise(4096, 7));
       },
       true, 200, true},
      {"cut short", [](const std::string& db) { std::filesystem::resize_file(db, std::filesystem::file_size(db) / 2); },
       true, 150, true},
      {"random bytes all through",
       [](const std::string& db) { WriteBytes(db, 0, Noise(std::filesystem::file_size(db), 3)); }, true, 0, false},
      {"damage that only a full check finds (found by the store fuzzer)",
       [](const std::string& db) {
         std::filesystem::copy_file(RR_TEST_DATA "/store_bad_index.db", db,
                                    std::filesystem::copy_options::overwrite_existing);
       },
       true, 0, false},
      {"whole numbers that hold text or more than a number",
       [](const std::string& db) {
         Sql(db, "UPDATE settings SET value = 't' WHERE key = 'UnlockedLevels3';"
                 "UPDATE settings SET value = '1x' WHERE key = 'UnlockedLevels4'");
       },
       true, kRows + 3, false, "UnlockedLevels3 holds \"t\", UnlockedLevels4 holds \"1x\", not a whole number"},
      {"a folder in its place",
       [](const std::string& db) {
         std::filesystem::remove(db);
         std::filesystem::create_directories(db + "/inside");
       },
       true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = rrtest::TempDir("damaged");
    ASSERT_TRUE(Settings::Open(dir));
    // The levels first, as a child's first game writes them.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Settings::SetInt("UnlockedLevels" + std::to_string(i), 1));
    Settings::Close();
    std::string db = dir + "/settings.db";
    {
      // The rest of a long game's values, in one go.
      sqlite3* h = nullptr;
      ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
      std::string sql = "BEGIN;";
      for (int i = 0; i < kRows; ++i)
        sql += "INSERT INTO settings VALUES('" + Filler(i) + "', 'v" + std::to_string(i) + "', 0);";
      ASSERT_EQ(sqlite3_exec(h, (sql + "COMMIT;").c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(h);
    }
    c.damage(db);
    App::logLines.clear();

    Settings::Open(dir);
    int back = 0;
    for (int i = 0; i < 5; ++i) back += Settings::GetInt("UnlockedLevels" + std::to_string(i)) == 1;
    if (c.levels) {
      EXPECT_EQ(back, 5) << "the unlocked levels were readable";
    }
    for (int i = 0; i < kRows; ++i) {
      std::string v = Settings::GetString(Filler(i), "");
      if (v.empty()) continue;
      EXPECT_EQ(v, "v" + std::to_string(i)) << "a recovered value must be the stored one";
      ++back;
    }
    EXPECT_GE(back, c.atLeast);
    EXPECT_EQ(Aside(dir).size(), c.setAside ? 1u : 0u);
    if (c.setAside) {
      EXPECT_NE(Settings::error().find("damaged"), std::string::npos) << Settings::error();
      EXPECT_NE(Settings::error().find("corrupt-"), std::string::npos) << Settings::error();
      EXPECT_NE(Settings::error().find(c.said), std::string::npos) << Settings::error();
      int reports = 0;
      for (auto& l : App::logLines) reports += l.find("damaged") != std::string::npos;
      EXPECT_EQ(reports, 1);
    }
    // Writes go through at once, and what was recovered is on disk.
    EXPECT_TRUE(Settings::SetInt("UnlockedLevels2", 1)) << Settings::error();
    Settings::Close();
    ASSERT_TRUE(Settings::Open(dir)) << Settings::error();
    EXPECT_TRUE(Settings::error().empty()) << Settings::error();
    EXPECT_EQ(Settings::GetInt("UnlockedLevels2"), 1);
    int again = 0;
    for (int i = 0; i < 5; ++i) again += Settings::GetInt("UnlockedLevels" + std::to_string(i)) == 1;
    for (int i = 0; i < kRows; ++i) again += !Settings::GetString(Filler(i), "").empty();
    EXPECT_GE(again, back);
    Settings::Close();
    std::filesystem::remove_all(dir);
  }
  Settings::Open(dataDir);
}
