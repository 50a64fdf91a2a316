// Start-up, the command line and the main loop, in a window or headless.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rr {

// The stages of a frame, as a benchmark hears them (Options::probe).
enum class FrameStage { Update, Build, Draw, Present, Done };

struct Options {
  bool headless = false;
  std::string scene;       // start here instead of build index 0
  int level = -1;          // --level N
  bool washing = false;
  double seconds = -1;     // stop after this much game time
  std::string dataDir;
  bool offline = false;
  bool trace = false;
  bool autoplay = false;
  std::string screenshot;  // save the frame at --seconds as PNG
  int64_t seed = -1;      // --seed N: the random numbers of a replay; -1 = the system's entropy
  int width = 1280, height = 720;  // the first window (--window), made to fit the display
  int resizeW = 0, resizeH = 0;     // --resize: the window's size from half of --seconds on
  bool showRedraw = false;  // outline the regions drawn again each frame
  bool help = false, version = false;
  // Benchmarks: in a window every frame counts 1/60 s and nothing waits
  // between frames; probe (when set) is told as each stage of a frame begins.
  bool fixedClock = false;
  std::function<void(FrameStage)> probe;
  // Values of the game's own flags (GameFlag), by flag name ("--ads").
  std::map<std::string, std::string> game;
};

// A flag that a game flag cannot be given with: when the game flag has
// `value` (any value when empty), `other` may not be given at all.
struct FlagClash {
  std::string value;  // "none"
  std::string other;  // "--ads-fail"
};

// A flag the game adds to the command line: "--name VALUE". Like the
// engine's own, it may be given once, and never with an empty value.
struct GameFlag {
  std::string name;      // "--ads"
  std::string fallback;  // the value when the flag is not given
  std::string help;      // its usage line(s), each ending in a newline
  // Whether the value is good; when not, error says why (after "name: ").
  std::function<bool(const std::string& value, std::string& error)> check;
  std::vector<FlagClash> clashes = {};
};

// Parse the command line; on a bad flag or value, error says why.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error,
                  const std::vector<GameFlag>& gameFlags = {});
std::string Usage(const std::vector<GameFlag>& gameFlags = {});
// A value as an error line shows it: in quotes, with control characters and
// bytes outside plain ASCII escaped (\n, \x1b), cut after `most` characters.
std::string Printable(const std::string& value, size_t most = 80);
// A message as one line: every control character escaped.
std::string OneLine(const std::string& message);

struct GameHooks {
  // Register behaviour types and play scripts.
  std::function<void()> registerTypes;
  // Before the first scene loads (game state from --level / --washing).
  std::function<void(const Options&)> beforeStart;
  // Build the objects that survive scene loads when starting inside a scene.
  std::function<void()> createSurvivors;
  // A scene asked for during play could not be loaded (it was reported):
  // where to go instead.
  std::function<void(const std::string&)> loadFailed;
  // The prefabs a scene's code may show as it starts (a form it opens),
  // whose art is decoded ahead with the scene's when it is the first.
  std::function<std::vector<std::string>(const std::string& scene)> shownAtStart;
  // The sprite shown as the window's icon.
  std::string windowIcon;
  // The game's own command-line flags.
  std::vector<GameFlag> flags;
};

// Whether the folder can hold the settings store (made when missing): a
// folder, not on a file system of the kernel's, where a file can be
// written. When not, why says what is wrong.
bool CheckDataFolder(const std::string& dir, std::string& why);

// Run the game; returns the process exit status.
int Run(const Options& opt, const GameHooks& hooks, const char* argv0);

// Set up the engine headless without a loop (tests): clean world, clock,
// recorder audio, store in dataDir.
void InitHeadless(const std::string& dataDir);
// Advance the headless clock: frames of 1/60 s, with rendering skipped.
void StepFrames(int frames);
void StepSeconds(float seconds);
// Tear down everything InitHeadless made.
void ShutdownHeadless();

}  // namespace rr
