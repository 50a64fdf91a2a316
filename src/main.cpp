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
    std::fprintf(stderr, "rescue-ride: %s\n%s", error.c_str(), rr::Usage(hooks.flags).c_str());
    return 2;
  }
  return rr::Run(opt, hooks, argv[0]);
}
