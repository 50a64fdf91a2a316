#include "shell/GameSetup.h"

namespace game {

void RegisterGame() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterShell();
  RegisterAds();
  RegisterWorkshop();
  RegisterFuel();
  RegisterRescue();
  RegisterClinic();
}

rr::GameHooks Hooks() {
  rr::GameHooks h;
  h.registerTypes = RegisterGame;
  return h;
}

}  // namespace game
