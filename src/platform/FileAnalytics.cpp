#include "platform/FileAnalytics.h"

#include <chrono>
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

void FileAnalytics::LogEvent(const std::string& name) {
  std::string path = LogPath();
  if (path.empty()) return;  // no data directory: the event is dropped
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch()).count();
  nlohmann::json line = {{"event", name}, {"time", ms}};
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
  std::ofstream out(path, std::ios::app);
  if (out) out << line.dump() << '\n' << std::flush;
  // A read-only or full disk: said once, and again only after a line got in.
  static rr::WriteTrouble trouble;
  if (out) trouble.Worked();
  else trouble.Failed("analytics: cannot add events to " + path);
}

}  // namespace platform
