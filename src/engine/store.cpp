#include "engine/store.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <vector>
#include <filesystem>

#include "engine/app.h"

namespace rr {

void Settings::Report(const std::string& what) {
  error_ = what;
  std::fprintf(stderr, "rescue-ride: settings store: %s\n", what.c_str());
  App::Log("settings store: " + what);
}

namespace {

// One row as it was read: a text key, a text or whole-number value and a 0/1
// kind. Anything else (a NULL key after a flipped byte, a blob) is absent.
bool ReadRow(sqlite3_stmt* st, std::string& key, std::string& value, bool& isInt) {
  if (sqlite3_column_type(st, 0) != SQLITE_TEXT) return false;
  int vt = sqlite3_column_type(st, 1), it = sqlite3_column_type(st, 2);
  if (vt != SQLITE_TEXT && vt != SQLITE_INTEGER) return false;
  if (it != SQLITE_INTEGER) return false;
  sqlite3_int64 kind = sqlite3_column_int64(st, 2);
  if (kind != 0 && kind != 1) return false;
  key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  value = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
  isInt = kind == 1;
  return true;
}

struct Recovered {
  std::map<std::string, std::string> values;
  std::map<std::string, bool> isInt;
  int skipped = 0;        // rows with cells that make no sense
  bool damaged = false;   // the file itself is broken somewhere
  std::string why;
};

void Damaged(Recovered& r, const std::string& why) {
  if (!r.damaged) r.why = why;
  r.damaged = true;
}

// A whole number as the store writes one: decimal digits, a minus sign at
// most, within an int.
bool WholeNumber(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty() && text[0] != '+';
}

// A value stored as a whole number that is not one (text where a number
// was written, after a flipped byte or another program's edit) is damage
// like any other: it is left out, and the file is set aside with the rest.
void DropBadIntegers(Recovered& r) {
  std::string which;
  int bad = 0;
  for (auto it = r.values.begin(); it != r.values.end();) {
    int v = 0;
    if (r.isInt[it->first] && !WholeNumber(it->second, v)) {
      if (++bad <= 3) {
        std::string shown = it->second.size() > 20 ? it->second.substr(0, 20) + "..." : it->second;
        which += (which.empty() ? "" : ", ") + it->first + " holds \"" + shown + "\"";
      }
      r.isInt.erase(it->first);
      it = r.values.erase(it);
    } else {
      ++it;
    }
  }
  if (bad) Damaged(r, which + (bad > 3 ? " and " + std::to_string(bad - 3) + " more" : "") + ", not a whole number");
}

// Run one query of rows and keep every row it gives before it fails.
void Collect(sqlite3* db, const char* sql, Recovered& r, const std::string* bind = nullptr) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    Damaged(r, sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return;
  }
  if (bind) sqlite3_bind_text(st, 1, bind->c_str(), -1, SQLITE_TRANSIENT);
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::string k, v;
    bool isInt = false;
    if (!ReadRow(st, k, v, isInt)) {
      ++r.skipped;
      continue;
    }
    r.values[k] = v;
    r.isInt[k] = isInt;
  }
  if (rc != SQLITE_DONE) Damaged(r, sqlite3_errmsg(db));
  sqlite3_finalize(st);
}

// Read every row that can be read: the table from both ends (a damaged page
// in the middle stops a scan only on its own side), then each key the index
// still knows, one by one.
Recovered ReadAll(sqlite3* db) {
  Recovered r;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      std::string line = t ? reinterpret_cast<const char*>(t) : "";
      if (line != "ok") Damaged(r, line);
    }
    if (rc != SQLITE_DONE) Damaged(r, sqlite3_errmsg(db));
  } else {
    Damaged(r, sqlite3_errmsg(db));
  }
  sqlite3_finalize(st);
  Collect(db, "SELECT key, value, is_int FROM settings ORDER BY rowid", r);
  if (!r.damaged) return r;
  Collect(db, "SELECT key, value, is_int FROM settings ORDER BY rowid DESC", r);
  std::vector<std::string> keys;
  if (sqlite3_prepare_v2(db, "SELECT key FROM settings INDEXED BY sqlite_autoindex_settings_1 ORDER BY key", -1, &st,
                         nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW)
      if (sqlite3_column_type(st, 0) == SQLITE_TEXT) keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  }
  sqlite3_finalize(st);
  for (const std::string& k : keys)
    if (!r.values.count(k)) {
      Recovered one;
      Collect(db, "SELECT key, value, is_int FROM settings WHERE key = ?1", one, &k);
      for (auto& [key, v] : one.values) {
        r.values[key] = v;
        r.isInt[key] = one.isInt[key];
      }
    }
  return r;
}

// The last resort for a file whose tree no longer leads to its rows (cut
// short, a page overwritten high up): look at every page on its own and read
// the rows of each intact leaf page of the settings table. A row counts only
// when it has exactly our three cells of our types, so noise reads as nothing.
// Pages on the free list hold old rows and are skipped.
class PageReader {
 public:
  explicit PageReader(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes_.append(buf, n);
    std::fclose(f);
  }

  void Read(Recovered& r) {
    if (bytes_.size() < 512) return;
    size_t pageSize = 4096, reserved = 0;
    if (bytes_.compare(0, 16, std::string("SQLite format 3\0", 16)) == 0) {
      size_t ps = Be(16, 2);
      if (ps == 1) ps = 65536;
      if (ps >= 512 && ps <= 65536 && (ps & (ps - 1)) == 0) pageSize = ps;
      reserved = uint8_t(bytes_[20]);
    }
    if (reserved >= pageSize / 2) reserved = 0;
    size_t usable = pageSize - reserved;
    std::vector<bool> free(bytes_.size() / pageSize + 2, false);
    MarkFree(free, pageSize);
    for (size_t page = 2; page * pageSize <= bytes_.size(); ++page) {
      if (free[page]) continue;
      LeafRows((page - 1) * pageSize, usable, r);
    }
  }

 private:
  size_t Be(size_t at, int n) const {
    size_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | uint8_t(bytes_[at + i]);
    return v;
  }
  // A varint of the file format at p (below end); false when it runs over.
  bool Varint(size_t& p, size_t end, uint64_t& v) const {
    v = 0;
    for (int i = 0; i < 9; ++i) {
      if (p >= end) return false;
      uint8_t b = uint8_t(bytes_[p++]);
      if (i == 8) {
        v = v << 8 | b;
        return true;
      }
      v = v << 7 | (b & 0x7f);
      if (!(b & 0x80)) return true;
    }
    return true;
  }
  void MarkFree(std::vector<bool>& free, size_t pageSize) const {
    size_t trunk = Be(32, 4), guard = 0;
    while (trunk >= 2 && trunk * pageSize <= bytes_.size() && guard++ < free.size()) {
      size_t at = (trunk - 1) * pageSize;
      free[trunk] = true;
      size_t leaves = Be(at + 4, 4);
      for (size_t i = 0; i < leaves && 8 + 4 * i + 4 <= pageSize; ++i) {
        size_t leaf = Be(at + 8 + 4 * i, 4);
        if (leaf < free.size()) free[leaf] = true;
      }
      trunk = Be(at, 4);
    }
  }
  void LeafRows(size_t at, size_t usable, Recovered& r) const {
    if (uint8_t(bytes_[at]) != 0x0D) return;  // not a leaf of a table
    size_t cells = Be(at + 3, 2), end = at + usable;
    if (8 + 2 * cells > usable) return;
    for (size_t i = 0; i < cells; ++i) {
      size_t p = at + Be(at + 8 + 2 * i, 2);
      if (p < at + 8 + 2 * cells || p >= end) continue;
      uint64_t len = 0, rowid = 0;
      if (!Varint(p, end, len) || !Varint(p, end, rowid) || len > usable - 35 || p + len > end) continue;
      Row(p, p + len, r);
    }
  }
  void Row(size_t p, size_t end, Recovered& r) const {
    size_t start = p;
    uint64_t headerLen = 0;
    if (!Varint(p, end, headerLen) || headerLen < 4 || start + headerLen > end) return;
    uint64_t types[3];
    for (auto& t : types)
      if (!Varint(p, start + headerLen, t)) return;
    if (p != start + headerLen) return;  // more than our three cells
    auto isText = [](uint64_t t) { return t >= 13 && t % 2 == 1; };
    if (!isText(types[0]) || !isText(types[1]) || (types[2] != 8 && types[2] != 9)) return;
    size_t klen = (types[0] - 13) / 2, vlen = (types[1] - 13) / 2;
    if (p + klen + vlen != end || klen == 0) return;
    std::string key = bytes_.substr(p, klen), value = bytes_.substr(p + klen, vlen);
    for (unsigned char c : key + value)
      if (c < 0x20 && c != '\t' && c != '\n') return;  // our keys and values are plain text
    if (r.values.count(key)) return;  // the tree's own reading wins
    r.values[key] = value;
    r.isInt[key] = types[2] == 9;
  }
  std::string bytes_;
};

std::string Stamp() {
  std::time_t t = std::time(nullptr);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", std::gmtime(&t));
  return buf;
}

}  // namespace

bool Settings::OpenFile() {
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    error_ = std::string("cannot open ") + path_ + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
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
    error_ = "cannot prepare " + path_ + ": " + (err ? err : "unknown error");
    sqlite3_free(err);
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  return true;
}

bool Settings::Open(const std::string& dir) {
  Close();
  cache_.clear();
  notNumbers_.clear();
  writeTrouble_ = {};
  isInt_.clear();
  error_.clear();
  if (dir.empty()) {
    Report("no data directory given");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  path_ = (std::filesystem::path(dir) / "settings.db").string();
  if (ec) {
    Report("cannot create the data directory " + dir + ": " + ec.message());
    return false;
  }
  // Something that is not a file where the store belongs (a folder, say)
  // is set aside like a damaged store.
  bool notAFile = std::filesystem::exists(path_, ec) && !std::filesystem::is_regular_file(path_, ec);
  Recovered got;
  if (!notAFile && OpenFile()) {
    got = ReadAll(db_);
    DropBadIntegers(got);
    if (!got.damaged) {
      cache_ = std::move(got.values);
      isInt_ = std::move(got.isInt);
      if (got.skipped)
        App::Log("settings store: " + std::to_string(got.skipped) + " unreadable rows in " + path_ + " left out");
      return true;
    }
  } else if (!notAFile) {
    // It would not even open for writing: read what a plain reader still can.
    Damaged(got, error_);
    sqlite3* ro = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &ro, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      Recovered more = ReadAll(ro);
      got.values = std::move(more.values);
      got.isInt = std::move(more.isInt);
    }
    sqlite3_close(ro);
  } else {
    Damaged(got, "not a file");
  }
  Close();
  if (!notAFile) PageReader(path_).Read(got);
  DropBadIntegers(got);
  cache_ = std::move(got.values);
  isInt_ = std::move(got.isInt);
  return Rebuild(got.why);
}

// Damaged: keep the old file for whoever wants to look, start a fresh store
// with every value in memory, and carry on.
bool Settings::Rebuild(const std::string& why) {
  Close();
  std::error_code ec;
  std::string aside = path_ + ".corrupt-" + Stamp();
  for (int n = 1; std::filesystem::exists(aside, ec); ++n) aside = path_ + ".corrupt-" + Stamp() + "-" + std::to_string(n);
  std::filesystem::rename(path_, aside, ec);
  if (ec) {
    Report(path_ + " is damaged (" + why + ") and cannot be moved aside: " + ec.message() +
           "; the settings are kept for this run only");
    return false;
  }
  for (const char* side : {"-journal", "-wal", "-shm"}) {
    std::string extra = path_ + side;
    if (std::filesystem::exists(extra, ec)) std::filesystem::rename(extra, aside + side, ec);
  }
  Report(path_ + " was damaged (" + why + "); moved aside as " + aside + ", " + std::to_string(cache_.size()) +
         " values recovered into a fresh store");
  std::string note = error_;
  if (!OpenFile()) {
    Report(error_);
    return false;
  }
  error_ = note;
  sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
  for (auto& [k, v] : cache_) Put(k, v, isInt_[k]);
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Report("cannot write the recovered values to " + path_ + ": " + sqlite3_errmsg(db_));
    return false;
  }
  if (onCommitted) onCommitted();
  return true;
}

void Settings::Close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

int Settings::GetInt(const std::string& key, int def) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return def;
  int v = 0;
  if (WholeNumber(it->second, v)) return v;
  // Text kept under the key (SetString): said once, and the default used.
  if (notNumbers_.insert(key).second)
    Report(key + " holds \"" + it->second.substr(0, 20) + "\", not a whole number; " + std::to_string(def) + " is used");
  return def;
}

std::string Settings::GetString(const std::string& key, const std::string& def) {
  auto it = cache_.find(key);
  return it == cache_.end() ? def : it->second;
}

bool Settings::HasKey(const std::string& key) { return cache_.count(key) > 0; }

bool Settings::SetInt(const std::string& key, int v) { return Write(key, std::to_string(v), true); }
bool Settings::SetString(const std::string& key, const std::string& v) { return Write(key, v, false); }

bool Settings::Write(const std::string& key, const std::string& text, bool isInt) {
  ++writes_;
  if (App::trace) App::Trace("set " + key + " " + text);
  // The game goes on with the new value even when the disk refuses it.
  cache_[key] = text;
  isInt_[key] = isInt;
  if (!db_) {
    if (error_.empty()) Report("no store is open; " + key + " is kept for this run only");
    return false;
  }
  int rc = Put(key, text, isInt);
  // Damage the opening checks did not see shows up now: set the file aside
  // and write everything known, this value too, into a fresh store.
  if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB)
    return Rebuild(std::string("found while writing ") + key + ": " + sqlite3_errstr(rc));
  if (rc != SQLITE_DONE) {
    // Said once while the disk goes on refusing (every later write would
    // say the same); error() always has the latest.
    error_ = "cannot write " + key + " to " + path_ + ": " + sqlite3_errmsg(db_);
    writeTrouble_.Failed("settings store: " + error_);
    return false;
  }
  writeTrouble_.Worked();
  if (onCommitted) onCommitted();
  return true;
}

bool Settings::Remove(const std::string& key) {
  if (!cache_.count(key)) return true;
  ++writes_;
  if (App::trace) App::Trace("unset " + key);
  cache_.erase(key);
  isInt_.erase(key);
  if (!db_) return false;
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(st);
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    Report("cannot remove " + key + " from " + path_ + ": " + sqlite3_errmsg(db_));
    return false;
  }
  if (onCommitted) onCommitted();
  return true;
}

int Settings::Put(const std::string& key, const std::string& text, bool isInt) {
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
  return rc;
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
  if (onCommitted) onCommitted();
}

}  // namespace rr
