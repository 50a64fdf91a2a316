// The real game executable as a child process for the end-to-end tests:
// started with arguments, its output (stdout and stderr together) read line
// by line while it runs, stopped by SIGKILL at any moment or waited for; and
// the settings store it leaves, read straight from the file.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace e2e {

class GameProcess {
 public:
  explicit GameProcess(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      int devnull = open("/dev/null", O_RDONLY);
      if (devnull >= 0) dup2(devnull, 0);
      std::vector<char*> argv;
      std::string exe = RR_GAME_EXE;
      argv.push_back(exe.data());
      std::vector<std::string> copy = args;
      for (auto& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
      _exit(127);
    }
    close(fds[1]);
    fd_ = fds[0];
  }
  ~GameProcess() {
    if (pid_ > 0 && !reaped_) Kill();
    if (fd_ >= 0) close(fd_);
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  bool started() const { return pid_ > 0 && fd_ >= 0; }

  // Read what the game writes for up to `ms` of wall time (or until it
  // closes its output). Returns false once the output has ended.
  bool ReadFor(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
      if (left <= 0) return !eof_;
      if (!ReadSome(left)) return false;
    }
  }
  // Read until a line equal to `line` appears at or after line `from`
  // (its index), the output ends or `ms` pass (-1).
  long FindLine(const std::string& line, int ms, size_t from = 0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    size_t seen = from;
    for (;;) {
      for (; seen < lines.size(); ++seen)
        if (lines[seen] == line) return long(seen);
      int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
      if (left <= 0 || eof_) return -1;
      ReadSome(left);
    }
  }
  bool ReadUntilLine(const std::string& line, int ms) { return FindLine(line, ms) >= 0; }
  // Read until there are more than `count` lines (or `ms` pass).
  bool ReadPast(size_t count, int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (lines.size() <= count) {
      int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
      if (left <= 0 || eof_) return false;
      ReadSome(left);
    }
    return true;
  }
  // Read everything and wait for the exit status (-1: killed by a signal).
  int Wait() {
    while (ReadSome(1000)) {
    }
    return Reap();
  }
  void Kill() {
    if (pid_ <= 0 || reaped_) return;
    ::kill(pid_, SIGKILL);
    Reap();
  }
  // Send a signal (SIGTERM: as the system asks a program to stop).
  void Send(int sig) {
    if (pid_ > 0 && !reaped_) ::kill(pid_, sig);
  }
  int signal() const { return signal_; }
  int status() const { return status_; }

  std::vector<std::string> lines;

 private:
  // One read; false when the output has ended.
  bool ReadSome(int ms) {
    if (eof_) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return true;
    char buf[8192];
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) {
      eof_ = true;
      if (!partial_.empty()) lines.push_back(partial_);
      partial_.clear();
      return false;
    }
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == '\n') {
        lines.push_back(partial_);
        partial_.clear();
      } else {
        partial_ += buf[i];
      }
    }
    return true;
  }
  int Reap() {
    int st = 0;
    waitpid(pid_, &st, 0);
    reaped_ = true;
    if (WIFSIGNALED(st)) signal_ = WTERMSIG(st);
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return status_;
  }
  pid_t pid_ = -1;
  int fd_ = -1;
  bool eof_ = false, reaped_ = false;
  int status_ = -1, signal_ = 0;
  std::string partial_;
};

// The scenes the game started, in order, from its --trace output.
inline std::vector<std::string> Scenes(const std::vector<std::string>& lines) {
  std::vector<std::string> s;
  for (auto& l : lines)
    if (l.rfind("scene ", 0) == 0) s.push_back(l.substr(6));
  return s;
}

inline size_t Count(const std::vector<std::string>& lines, const std::string& needle) {
  size_t n = 0;
  for (auto& l : lines) n += l.find(needle) != std::string::npos;
  return n;
}

// The settings store as the game left it on disk, opened read-only by us.
struct StoredSettings {
  bool opened = false;
  std::string integrity;  // "ok" when SQLite's full check passes
  std::map<std::string, std::string> values;
  int Int(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? 0 : std::atoi(it->second.c_str());
  }
};

inline StoredSettings ReadStore(const std::string& dataDir) {
  StoredSettings s;
  std::string path = dataDir + "/settings.db";
  if (!std::filesystem::exists(path)) return s;
  sqlite3* db = nullptr;
  // Read-write so that a hot journal left by the killed process is rolled
  // back first, as the game's own open would.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    s.integrity = sqlite3_errmsg(db);
    sqlite3_close(db);
    return s;
  }
  s.opened = true;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      if (!s.integrity.empty()) s.integrity += "; ";
      s.integrity += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
  } else {
    s.integrity = sqlite3_errmsg(db);
  }
  sqlite3_finalize(st);
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW)
      s.values[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
          reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
  }  // no table yet: killed before the first write was committed
  sqlite3_finalize(st);
  sqlite3_close(db);
  return s;
}

// Files the store set aside as damaged.
inline std::vector<std::string> SetAside(const std::string& dataDir) {
  std::vector<std::string> v;
  for (auto& e : std::filesystem::directory_iterator(dataDir))
    if (e.path().filename().string().find(".corrupt") != std::string::npos) v.push_back(e.path().filename().string());
  return v;
}

}  // namespace e2e
