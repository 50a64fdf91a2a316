#include "shell/SaplashCode.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/world.h"

namespace game {

using namespace rr;

namespace {
constexpr double kHalf = 4;  // seconds each half of the bar takes
}  // namespace

void SaplashCode::Describe(Fields& f) {
  f.ref("fillBar", fillBar);
  f.op("ComplateLoading", [this] { ComplateLoading(); });
}

void SaplashCode::Start() {
  if (!fillBar) return;
  fillBar->fillAmount = 0;
  from_ = 0;
  secondHalf_ = false;
  running_ = true;
  // The menu is read ahead while the bar fills.
  const auto& scenes = World::Get().buildScenes;
  if (scenes.size() > 2) World::Get().ReadAhead(scenes[2]);
  // Time since the first frame (the splash starts at the end of a frame,
  // after its load: the next Update counts from there).
  elapsed_ = Input::touchCount() == 0 ? std::min(Time::wallTime, kHalf) : 0;
}

void SaplashCode::Update() {
  if (!running_ || !fillBar) return;
  elapsed_ += Time::frameSeconds;
  float to = secondHalf_ ? 1.f : 0.5f;
  float k = float(std::min(1.0, elapsed_ / kHalf));
  fillBar->fillAmount = from_ + (to - from_) * k;
  if (k < 1) return;
  if (!secondHalf_) {
    double over = elapsed_ - kHalf;
    ComplateLoading();
    elapsed_ = over;  // what this frame had left goes to the second half
    return;
  }
  running_ = false;
  World::Get().LoadScene(2);
}

void SaplashCode::ComplateLoading() {
  if (!fillBar) return;
  from_ = fillBar->fillAmount;
  secondHalf_ = true;
  running_ = true;
  elapsed_ = 0;
}

}  // namespace game
