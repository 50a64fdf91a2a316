// App services: debug log, the --trace output, random numbers, internet
// reachability, opening a web page, quitting, the package identifier.
#pragma once
#include <functional>
#include <string>
#include <string_view>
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
  static void Log(std::string_view text);
  // A line put together as printf does, in a buffer kept from line to line
  // (no new memory; a line is cut at 1 KiB).
  static void Logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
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
  // Told of every debug-log line as it is written.
  static inline std::function<void(std::string_view)> onLine;
  // Told when the app goes to the background (true) and comes back (false).
  static inline std::vector<std::function<void(bool)>> onPause;
  // Told when the window loses (false) and regains (true) the input focus.
  static inline std::vector<std::function<void(bool)>> onFocus;
};

// Replace a file's contents as a whole: written to a temporary file beside
// it, flushed to the disk, then renamed over it, so a kill or a full disk
// at any moment leaves either the old file or the new one, never an empty
// or half-written one. False with why (the temporary file is removed).
bool WriteFileWhole(const std::string& path, const std::string& text, std::string& why);

// A file that keeps failing to be written (a read-only or full disk) is
// said once, and again only after a write has worked in between: a game
// makes dozens of writes, and one line says what is wrong.
class WriteTrouble {
 public:
  // A write failed: the line goes to stderr and the debug log, unless it was
  // said since the last write that worked. True when it was said now.
  bool Failed(const std::string& line);
  void Worked() { said_ = false; }

 private:
  bool said_ = false;
};

}  // namespace rr
