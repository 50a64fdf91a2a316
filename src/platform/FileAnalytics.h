// Our analytics service: every event is appended as one JSON line
// ({"event": name, "time": unix milliseconds}) to analytics.jsonl in the
// game's data directory. The dependency check makes sure that directory can
// be written, on its own worker thread. In the browser the log stays in the
// page's memory and keeps only its newest 16 to 32 KiB.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Analytics.h"

namespace platform {

class FileAnalytics : public Analytics {
 public:
  ~FileAnalytics() override;
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
  AnalyticsApp* DefaultInstance() override { return &app_; }
  // The line is put together and written without new memory.
  void LogEvent(std::string_view name) override;

  // The file events go to (empty while the game has no data directory).
  static std::string LogPath();
  // Wait until a running dependency check has answered.
  void WaitForCheck();

 private:
  AnalyticsApp app_{"rescue-ride"};
  std::mutex workerMutex_;  // guards worker_ only (start and join)
  std::thread worker_;
};

}  // namespace platform
