/*
 * Each LateUpdate copies the alpha of this object's Image onto its direct children's Images,
 * replacing their own; Images deeper down are not touched.
 */
#include "rescue/FadeAlong.h"

#include "engine/components.h"

using namespace rr;

namespace game {

void FadeAlong::LateUpdate() {
  const Image* fade = gameObject()->Get<Image>();
  if (!fade) return;
  const float a = fade->color.a;
  for (GameObject* c : gameObject()->children()) {
    if ((a > 0) != c->activeSelf()) c->SetActive(a > 0);
    if (Image* img = c->Get<Image>()) img->color.a = a;
  }
}

void RegisterFadeAlong() { Registry::Add<FadeAlong>("FadeAlong"); }

}  // namespace game
