// App services: debug log, the --trace output, random numbers, internet
// reachability, opening a web page, quitting, the package identifier.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace rr {

class App {
 public:
  static inline bool trace = false;       // --trace: write scene/log/set lines
  static inline bool offline = false;     // --offline
  static inline bool quitRequested = false;
  static inline std::string packageId = "com.rescueride.ambulance";
  static inline std::string dataDir;      // where the store and logs live

  // The engine's debug log (may be written from any thread).
  static void Log(const std::string& text);
  // One line on standard output when tracing.
  static void Trace(const std::string& line);
  // Uniform integer in [lo, hi).
  static int RandomRange(int lo, int hi);
  static void Seed(unsigned s);
  // A seed from the system's entropy, different at every launch.
  static unsigned EntropySeed();
  static bool InternetReachable() { return !offline; }
  // Open a web address in the user's browser (recorded when headless).
  static void OpenURL(const std::string& url);
  static void Quit() { quitRequested = true; }
  // What was opened, for tests and the headless build.
  static inline std::vector<std::string> openedUrls;
  // Where OpenURL hands the address on (set up by the window layer).
  static inline std::function<void(const std::string&)> urlOpener;
  // Extra listeners of debug-log lines (tests).
  static inline std::vector<std::string> logLines;
  static inline bool keepLog = false;
  // Told when the app goes to the background (true) and comes back (false).
  static inline std::vector<std::function<void(bool)>> onPause;
  // Told when the window loses (false) and regains (true) the input focus.
  static inline std::vector<std::function<void(bool)>> onFocus;
};

}  // namespace rr
