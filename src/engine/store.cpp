#include "engine/store.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

#include "engine/app.h"

namespace rr {

void Settings::Report(const std::string& what) {
  error_ = what;
  std::fprintf(stderr, "rescue-ride: settings store: %s\n", what.c_str());
  App::Log("settings store: " + what);
}

bool Settings::Open(const std::string& dir) {
  Close();
  cache_.clear();
  isInt_.clear();
  error_.clear();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  path_ = (std::filesystem::path(dir) / "settings.db").string();
  if (ec) {
    Report("cannot create the data directory " + dir + ": " + ec.message());
    return false;
  }
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    Report("cannot open " + path_ + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  char* err = nullptr;
  const char* setup =
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL, is_int INTEGER NOT NULL);";
  if (sqlite3_exec(db_, setup, nullptr, nullptr, &err) != SQLITE_OK) {
    Report("cannot prepare " + path_ + ": " + (err ? err : "unknown error"));
    sqlite3_free(err);
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, value, is_int FROM settings", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const unsigned char* v = sqlite3_column_text(st, 1);
      cache_[k] = v ? reinterpret_cast<const char*>(v) : "";
      isInt_[k] = sqlite3_column_int(st, 2) != 0;
    }
  } else {
    Report("cannot read " + path_ + ": " + sqlite3_errmsg(db_));
  }
  sqlite3_finalize(st);
  return true;
}

void Settings::Close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

int Settings::GetInt(const std::string& key, int def) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return def;
  try {
    return std::stoi(it->second);
  } catch (...) {
    return def;
  }
}

std::string Settings::GetString(const std::string& key, const std::string& def) {
  auto it = cache_.find(key);
  return it == cache_.end() ? def : it->second;
}

bool Settings::HasKey(const std::string& key) { return cache_.count(key) > 0; }

bool Settings::SetInt(const std::string& key, int v) { return Write(key, std::to_string(v), true); }
bool Settings::SetString(const std::string& key, const std::string& v) { return Write(key, v, false); }

bool Settings::Write(const std::string& key, const std::string& text, bool isInt) {
  App::Trace("set " + key + " " + text);
  // The game goes on with the new value even when the disk refuses it.
  cache_[key] = text;
  isInt_[key] = isInt;
  if (!db_) {
    if (error_.empty()) Report("no store is open; " + key + " is kept for this run only");
    return false;
  }
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings(key, value, is_int) VALUES(?1, ?2, ?3)", -1, &st,
                              nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, text.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 3, isInt ? 1 : 0);
    rc = sqlite3_step(st);
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    Report("cannot write " + key + " to " + path_ + ": " + sqlite3_errmsg(db_));
    return false;
  }
  return true;
}

void Settings::SimulateFullDisk() {
  if (!db_) return;
  sqlite3_stmt* st = nullptr;
  long pages = 0;
  if (sqlite3_prepare_v2(db_, "PRAGMA page_count", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    pages = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  sqlite3_exec(db_, ("PRAGMA max_page_count = " + std::to_string(pages)).c_str(), nullptr, nullptr, nullptr);
}

void Settings::Flush() {
  // Every write is its own committed transaction with synchronous=FULL, so
  // there is nothing buffered; a checkpoint keeps the file tidy.
  if (db_) sqlite3_wal_checkpoint(db_, nullptr);
}

}  // namespace rr
