#include "shell/GameSetup.h"

#include "engine/behaviour.h"
#include "shell/Demo.h"

namespace game {

void RegisterGame() {
  static bool done = false;
  if (done) return;
  done = true;
  rr::Registry::Add<DemoGreeter>("DemoGreeter");
}

rr::GameHooks Hooks() {
  rr::GameHooks h;
  h.registerTypes = RegisterGame;
  return h;
}

}  // namespace game
