// Start-up, the command line and the main loop, in a window or headless.
#pragma once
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
  int width = 1280, height = 720;
  bool help = false, version = false;
  // Benchmarks: in a window every frame counts 1/60 s and nothing waits
  // between frames; probe (when set) is told as each stage of a frame begins.
  bool fixedClock = false;
  std::function<void(FrameStage)> probe;
  // Values of the game's own flags (GameFlag), by flag name ("--ads").
  std::map<std::string, std::string> game;
};

// A flag the game adds to the command line: "--name VALUE".
struct GameFlag {
  std::string name;      // "--ads"
  std::string fallback;  // the value when the flag is not given
  std::string help;      // its usage line(s), each ending in a newline
  // Whether the value is good; when not, error says why (after "name: ").
  std::function<bool(const std::string& value, std::string& error)> check;
};

// Parse the command line; on a bad flag or value, error says why.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error,
                  const std::vector<GameFlag>& gameFlags = {});
std::string Usage(const std::vector<GameFlag>& gameFlags = {});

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
  // The sprite shown as the window's icon.
  std::string windowIcon;
  // The game's own command-line flags.
  std::vector<GameFlag> flags;
};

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
