/*
 * Carries out App's logging, random numbers and address opening, plus whole-file replacement. Log,
 * Logf and Trace take one shared mutex, so lines from different threads do not mix; Logf formats
 * and then passes through Log, as do OpenURL and WriteTrouble. RandomRange and Seed work on one
 * generator, which that mutex does not cover.
 */
#include "engine/app.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>

namespace rr {

namespace {
// A fixed start until the game seeds it (tests in one process stay
// repeatable); a launch seeds it from the system's entropy.
std::mt19937& Rng() {
  static std::mt19937 rng(20261223u);
  return rng;
}
// A service may write a debug line from its own worker thread.
std::recursive_mutex& LogMutex() {
  // Recursive because Logf calls Log with the lock already held.
  static std::recursive_mutex m;
  return m;
}
}  // namespace

void App::Log(std::string_view text) {
  std::lock_guard<std::recursive_mutex> lock(LogMutex());
  if (keepLog) logLines.emplace_back(text);
  if (onLine) onLine(text);
  if (trace) {
    std::fwrite("log ", 1, 4, stdout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
}

void App::Logf(const char* format, ...) {
  // Taken before formatting, since the static buffer is shared and must stay untouched until Log
  // has used it.
  std::lock_guard<std::recursive_mutex> lock(LogMutex());
  static char line[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0) return;
  // vsnprintf returns the length it wanted: a 3000-character line gives n = 3000 and is cut to
  // 1023.
  Log(std::string_view(line, std::min(size_t(n), sizeof line - 1)));
}

void App::Trace(const std::string& line) {
  if (!trace) return;
  std::lock_guard<std::recursive_mutex> lock(LogMutex());
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

int App::RandomRange(int lo, int hi) {
  // An empty or reversed range gives lo; the distribution below needs lo <= hi - 1.
  if (hi <= lo) return lo;
  std::uniform_int_distribution<int> d(lo, hi - 1);
  return d(Rng());
}

void App::Seed(unsigned s) { Rng().seed(s); }

unsigned App::EntropySeed() {
  try {
    std::random_device rd;
    return rd();
  } catch (const std::exception&) {
    // No entropy source (a locked-down machine): the clock and the process differ per launch.
    auto t = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
             uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    // Folds the high half into the low one, as the cast keeps only the low bits.
    return unsigned(t ^ (t >> 32) ^ (uint64_t(::getpid()) << 16));
  }
}

bool WriteFileWhole(const std::string& path, const std::string& text, std::string& why) {
  // Beside the target, so the rename stays on one file system; the process id keeps two processes'
  // temporary files apart.
  std::string tmp = path + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  int err = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so it is reported as a full disk.
      err = n < 0 ? errno : ENOSPC;
      break;
    }
    done += size_t(n);
  }
  // Data must reach the disk before the rename, or a power cut could leave the new name on
  // incomplete contents.
  if (!err && ::fsync(fd) != 0) err = errno;
  // Closes even after an error, but the first error is the one kept.
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && std::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(tmp.c_str());
    why = std::strerror(err);
    return false;
  }
  // The rename itself is on the disk once the folder is.
  std::string dir = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
  // From here a failure is not reported: the file has already been replaced.
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool WriteTrouble::Failed(const std::string& line) {
  if (said_) return false;
  said_ = true;
  std::fprintf(stderr, "rescue-ride: %s\n", line.c_str());
  App::Log(line);
  return true;
}

void App::OpenURL(const std::string& url) {
  openedUrls.push_back(url);
  Log("open " + url);
  // Without an opener the address is still recorded and logged.
  if (urlOpener) urlOpener(url);
}

}  // namespace rr
