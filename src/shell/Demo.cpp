/*
 * Start logs a greeting and launches a routine that waits Delay seconds, then bounces Target if
 * one is set.
 */
#include "shell/Demo.h"

#include "engine/app.h"
#include "engine/tween.h"

namespace game {

using namespace rr;

void DemoGreeter::Describe(Fields& f) {
  f.ref("Target", Target);
  f.value("Delay", Delay);
}

void DemoGreeter::Start() {
  App::Log("demo: hello from " + gameObject()->name());
  StartRoutine(Greet());
}

Routine DemoGreeter::Greet() {
  co_await Wait(Delay);
  App::Log("demo: waited " + std::to_string(Delay) + " s");
  if (!Target) co_return;
  // Two yoyo loops make one bounce: 200 up in half a second, then the same way back to the
  // starting height.
  MoveAnchored(Target, {Target->anchoredPosition().x, Target->anchoredPosition().y + 200}, 0.5f)
      .SetEase(EaseType::OutQuad)
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete([] { App::Log("demo: bounce done"); });
}

}  // namespace game
