#include "shell/PlayScripts.h"

#include "engine/player.h"
#include "engine/store.h"

namespace game {

using namespace rr;

namespace {

// The menu: wait for the play button, look at it a moment, tap it (and tap
// again a little later if the game is still here, as a child would).
Routine PlayMainMenu(Player& p) {
  co_await p.Active("Canvas/PlayButton");
  co_await Wait(1.0f);
  for (;;) {
    co_await p.Tap("Canvas/PlayButton");
    co_await Wait(3.0f);
  }
}

// Level selection: once the list has scrolled to its card, bring the highest
// unlocked card into view (a swipe, if it is off screen) and play it, tapping
// again now and then until the game moves on.
Routine PlayLevelSelection(Player& p) {
  co_await Wait(3.5f);
  int best = 0;
  for (int i = 0; i < 5; ++i)
    if (Settings::GetInt("UnlockedLevels" + std::to_string(i)) == 1) best = i;
  std::string play = "Canvas/Scroll/Content/Card" + std::to_string(best + 1) + "/PlayButton";
  co_await p.Active(play);
  for (;;) {
    if (GameObject* b = p.Find(play)) {
      float x = Player::WorldCentre(b).x;
      if (x > 700 || x < -700) co_await p.DragToPoint("Canvas/Scroll", {-x * 0.9f, 10}, 0.8f);
    }
    co_await Wait(0.5f);
    co_await p.Tap(play);
    co_await Wait(3.0f);
  }
}

}  // namespace

void RegisterShellPlayScripts() {
  Player::Register("2.MainMenuScene", PlayMainMenu);
  Player::Register("4.LevelSelection", PlayLevelSelection);
}

}  // namespace game
