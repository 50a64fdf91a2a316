// The settings store: integers and strings by key, kept in SQLite in the
// user's data directory. A write is on disk when it returns; a store that
// cannot be opened or written is reported and what was stored is kept.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/app.h"

struct sqlite3;

namespace rr {

class Settings {
 public:
  // Open (or create) the store in dir/settings.db. On failure the game runs
  // on with the values in memory, and error() says what went wrong. A
  // damaged file is reported once, moved aside as settings.db.corrupt-<time>
  // (never deleted) and replaced by a fresh store holding every value that
  // could still be read.
  static bool Open(const std::string& dir);
  static void Close();
  static int GetInt(const std::string& key, int def = 0);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static bool SetInt(const std::string& key, int v);
  static bool SetString(const std::string& key, const std::string& v);
  static bool HasKey(const std::string& key);
  // Forget the key: it reads as absent again (its default).
  static bool Remove(const std::string& key);
  // Make sure everything written is on disk (before the app goes to the background).
  static void Flush();
  static const std::string& error() { return error_; }
  // Tests: the store's file may not grow any more, as on a full disk.
  static void SimulateFullDisk();
  static const std::string& path() { return path_; }
  // How many values have been set since start (a frame in which this moves
  // saved something).
  static uint64_t writes() { return writes_; }
  // Told after every write that reached the file, and on Flush (the browser
  // build sends the file on to the page's persistent storage).
  static inline std::function<void()> onCommitted;

 private:
  static bool Write(const std::string& key, const std::string& text, bool isInt);
  // One row into the open file; the SQLite result code.
  static int Put(const std::string& key, const std::string& text, bool isInt);
  static bool OpenFile();
  static bool Rebuild(const std::string& why);
  static void Report(const std::string& what);
  static inline sqlite3* db_ = nullptr;
  static inline std::string error_, path_;
  static inline std::map<std::string, std::string> cache_;
  static inline std::map<std::string, bool> isInt_;
  static inline std::set<std::string> notNumbers_;
  static inline WriteTrouble writeTrouble_;  // read as numbers and said not to be
  static inline uint64_t writes_ = 0;
};

}  // namespace rr
