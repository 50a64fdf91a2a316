#include "shell/SaplashCode.h"

#include "engine/tween.h"
#include "engine/world.h"

namespace game {

using namespace rr;

void SaplashCode::Describe(Fields& f) {
  f.ref("fillBar", fillBar);
  f.op("ComplateLoading", [this] { ComplateLoading(); });
}

void SaplashCode::Start() {
  if (!fillBar) return;
  fillBar->fillAmount = 0;
  FillTo(fillBar, 0.5f, 4).SetEase(EaseType::Linear).OnComplete([this] { ComplateLoading(); });
}

void SaplashCode::ComplateLoading() {
  if (!fillBar) return;
  FillTo(fillBar, 1, 4).SetEase(EaseType::Linear).OnComplete([] { World::Get().LoadScene(2); });
}

}  // namespace game
