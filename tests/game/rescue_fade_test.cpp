// The dark fade between two rescue steps always has something to watch: on
// every rescue the little ambulance on its way comes and goes with the fade,
// at the fade's alpha, and is hidden while the screen is clear.
#include <string>

#include "engine/components.h"
#include "shell/GameManager.h"
#include "game_fixture.h"

using namespace rr;

namespace {

class RescueFade : public rrtest::GameSceneTest {};

TEST_F(RescueFade, TheAmbulanceOnItsWayComesAndGoesWithTheFade) {
  const char* fades[] = {"Canvas/Fade", "Canvas/FadeObj", "Canvas/FadeObj", "Canvas/FadeObj", "Canvas/FadeObj"};
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("Level" + std::to_string(level));
    game::GameManager::Instance().SelectedLevel = level;
    World::Get().LoadSceneNow("Level" + std::to_string(level));
    StepFrames(2);
    GameObject* fade = Find(fades[level - 1]);
    GameObject* car = fade ? fade->Find("OnItsWay") : nullptr;
    ASSERT_TRUE(fade && car);
    EXPECT_FALSE(car->activeSelf()) << "seen while the screen is clear";
    bool sawDark = false, sawClearAgain = false;
    for (int i = 0; i < 60 * 30 && !sawClearAgain; ++i) {
      StepFrames(1);
      const float a = fade->Get<Image>()->color.a;
      if (a > 0) {
        ASSERT_TRUE(car->activeInHierarchy()) << "frame " << i;
        ASSERT_FLOAT_EQ(car->Get<Image>()->color.a, a);
      } else {
        ASSERT_FALSE(car->activeSelf()) << "frame " << i;
      }
      if (a >= 1) sawDark = true;
      if (sawDark && a == 0) sawClearAgain = true;
    }
    EXPECT_TRUE(sawDark && sawClearAgain) << "the screen never faded and cleared";
  }
}

}  // namespace
