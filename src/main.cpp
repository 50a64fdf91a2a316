// rescue-ride: the game's executable.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/runner.h"
#include "shell/GameSetup.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  rr::Options opt;
  std::string error;
  rr::GameHooks hooks = game::Hooks();
  if (!rr::ParseOptions(args, opt, error, hooks.flags)) {
    // One line: what is wrong, and where the flags are explained.
    std::fprintf(stderr, "rescue-ride: %s (see rescue-ride --help)\n", rr::OneLine(error).c_str());
    return 2;
  }
  return rr::Run(opt, hooks, argv[0]);
}
