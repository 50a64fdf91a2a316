// The analytics service the ad event log reports to. It checks its own
// dependencies once, asynchronously (the answer arrives on a worker thread of
// the service), and logs named events without parameters.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Outcome of the dependency check; Available (0) means ready.
enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdateRequired = 5,
  UnavailableUpdating = 6,
  UnavailableOther = 7,
};
const char* StatusName(DependencyStatus s);

// The service's default app: proof that the dependencies are in place.
struct AnalyticsApp {
  std::string name;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  // Check (and where possible fix) what the service needs. `done` runs once,
  // on a worker thread of the service, never on the main thread.
  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
  // The default app; valid once a check has answered Available.
  virtual AnalyticsApp* DefaultInstance() = 0;
  // Log one event by name. Main thread.
  virtual void LogEvent(std::string_view name) = 0;

  // The service the game uses (a FileAnalytics unless replaced).
  static Analytics& Get();
  // Replace it (tests); nullptr restores the default. Not owned.
  static void Set(Analytics* a);
};

}  // namespace platform
