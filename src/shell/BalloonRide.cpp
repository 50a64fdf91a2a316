/*
 * Start launches one routine that carries the object up and down, tweening its local position
 * between two points fixed before the first ride.
 */
#include "shell/BalloonRide.h"

#include <string>

#include "engine/app.h"
#include "engine/tween.h"

namespace game {

using namespace rr;

void BalloonRide::Describe(Fields& f) {
  f.value("height", height);
  f.value("rides", rides);
}

void BalloonRide::Start() { StartRoutine(Ride()); }

Routine BalloonRide::Ride() {
  const Vec3 ground = gameObject()->localPosition();
  const Vec3 top = ground + Vec3{0, height, 0};
  for (int i = 1; i <= rides; ++i) {
    // The pauses outlast the 1.2 s tweens, so no two legs overlap: 1.6 s leaves 0.4 s at the top,
    // and a whole ride takes 3.5 s.
    co_await Wait(0.5f);
    App::Log("balloon ride " + std::to_string(i) + ": up");
    MoveLocal(gameObject(), top, 1.2f).SetEase(EaseType::OutQuad).OnComplete([] { App::Log("balloon at the top"); });
    co_await Wait(1.6f);
    App::Log("balloon ride " + std::to_string(i) + ": down");
    MoveLocal(gameObject(), ground, 1.2f).SetEase(EaseType::InOutSine).OnComplete([] { App::Log("balloon landed"); });
    co_await Wait(1.4f);
  }
  App::Log("balloon rides done");
}

}  // namespace game
