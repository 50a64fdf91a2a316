#include "engine/app.h"

#include <unistd.h>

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
  static std::recursive_mutex m;
  return m;
}
}  // namespace

void App::Log(const std::string& text) {
  std::lock_guard<std::recursive_mutex> lock(LogMutex());
  if (keepLog) logLines.push_back(text);
  if (trace) Trace("log " + text);
}

void App::Trace(const std::string& line) {
  if (!trace) return;
  std::lock_guard<std::recursive_mutex> lock(LogMutex());
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

int App::RandomRange(int lo, int hi) {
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
    return unsigned(t ^ (t >> 32) ^ (uint64_t(::getpid()) << 16));
  }
}

void App::OpenURL(const std::string& url) {
  openedUrls.push_back(url);
  Log("open " + url);
  if (urlOpener) urlOpener(url);
}

}  // namespace rr
