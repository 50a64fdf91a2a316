#include "platform/FileAnalytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/app.h"

namespace platform {

namespace fs = std::filesystem;

const char* StatusName(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

namespace {
Analytics* g_override = nullptr;
}

Analytics& Analytics::Get() {
  static FileAnalytics service;
  return g_override ? *g_override : service;
}

void Analytics::Set(Analytics* a) { g_override = a; }

FileAnalytics::~FileAnalytics() { WaitForCheck(); }

std::string FileAnalytics::LogPath() {
  if (rr::App::dataDir.empty()) return {};
  return (fs::path(rr::App::dataDir) / "analytics.jsonl").string();
}

void FileAnalytics::WaitForCheck() {
  std::lock_guard<std::mutex> lock(workerMutex_);
  if (worker_.joinable()) worker_.join();
}

void FileAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  WaitForCheck();
  // The path is taken on the calling thread; the worker touches nothing else
  // of the game.
  std::string path = LogPath();
  auto check = [path, done = std::move(done)] {
    DependencyStatus status = DependencyStatus::Available;
    if (path.empty()) {
      status = DependencyStatus::UnavailableMissing;
    } else {
      std::error_code ec;
      fs::create_directories(fs::path(path).parent_path(), ec);
      std::ofstream probe(path, std::ios::app);
      if (!probe) status = DependencyStatus::UnavailablePermission;
    }
    if (done) done(status);
  };
#ifdef __EMSCRIPTEN__
  // The browser build has no threads: the check is quick, so it answers at once.
  check();
#else
  std::lock_guard<std::mutex> lock(workerMutex_);
  worker_ = std::thread(std::move(check));
#endif
}

namespace {

// One event's JSON line, {"event": "name", "time": ms}, into `out`; its
// length (0 when it does not fit).
size_t EventLine(std::string_view name, long long ms, char* out, size_t room) {
  size_t n = 0;
  auto put = [&](std::string_view s) {
    if (n + s.size() >= room) return false;
    std::memcpy(out + n, s.data(), s.size());
    n += s.size();
    return true;
  };
  if (!put("{\"event\":\"")) return 0;
  for (char ch : name) {
    char esc[8];
    unsigned char u = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') std::snprintf(esc, sizeof esc, "\\%c", ch);
    else if (u < 0x20) std::snprintf(esc, sizeof esc, "\\u%04x", u);
    else esc[0] = ch, esc[1] = 0;
    if (!put(esc)) return 0;
  }
  char tail[48];
  std::snprintf(tail, sizeof tail, "\",\"time\":%lld}\n", ms);
  return put(tail) ? n : 0;
}

}  // namespace

void FileAnalytics::LogEvent(std::string_view name) {
  // The path is put together in a buffer kept from event to event.
  static std::string path;
  if (rr::App::dataDir.empty()) return;  // no data directory: the event is dropped
  path.assign(rr::App::dataDir);
  if (path.back() != '/') path += '/';
  path += "analytics.jsonl";
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch()).count();
  char line[512];
  size_t length = EventLine(name, static_cast<long long>(ms), line, sizeof line);
  if (length == 0) {
    rr::App::Logf("analytics: an event name of %zu bytes is too long to log", name.size());
    return;
  }
#ifdef __EMSCRIPTEN__
  // In the browser the log lives in the page's memory (it is not kept with
  // the settings): past 32 KiB only its newer half stays.
  std::error_code ec;
  if (fs::file_size(path, ec) > 32 * 1024 && !ec) {
    std::string text;
    {
      std::ifstream in(path, std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(in), {});
    }
    size_t cut = text.find('\n', text.size() / 2);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << (cut == std::string::npos ? "" : text.substr(cut + 1));
  }
#endif
  // Appended whole, in one write (a stream would make its own buffer).
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  bool written = fd >= 0 && ::write(fd, line, length) == ssize_t(length);
  if (fd >= 0 && ::close(fd) != 0) written = false;
  // A read-only or full disk: said once, and again only after a line got in.
  static rr::WriteTrouble trouble;
  if (written) trouble.Worked();
  else trouble.Failed("analytics: cannot add events to " + path);
}

}  // namespace platform
