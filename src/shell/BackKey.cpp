#include "shell/BackKey.h"

#include "engine/screen.h"

namespace game {

using namespace rr;

namespace {

// Active, and on the screen: a popup that waits off screen is not showing.
bool Showing(const Button* b) {
  if (!b || !b->isActiveAndEnabled() || !b->interactable) return false;
  Vec2 px;
  if (!Input::ScreenPointOf(b->gameObject(), px)) return false;
  return px.x >= 0 && px.y >= 0 && px.x <= float(Screen::pixelW) && px.y <= float(Screen::pixelH);
}

// As a tap on it would: its operations, in order.
void Click(Button* b) {
  if (!Showing(b)) return;
  b->OnPointerClick(PointerEvent{});
}

}  // namespace

void BackKey::Describe(Fields& f) {
  f.ref("Press", Press);
  f.ref("Close", Close);
}

void BackKey::OnKey(Key k) {
  if (k != Key::Back) return;
  for (Button* c : Close)
    if (Showing(c)) {
      Click(c);
      return;
    }
  Click(Press);
}

}  // namespace game
