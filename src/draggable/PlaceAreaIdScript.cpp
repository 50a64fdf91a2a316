/*
 * Binds a drop place's settings to named scene fields and tracks one current marker through
 * instance.
 */
#include "draggable/PlaceAreaIdScript.h"

namespace game {

void PlaceAreaIdScript::Describe(rr::Fields& f) {
  f.choice("placeAreaWork", placeAreaWork, ToolsWorkNames());
  f.choice("_petrolWork", _petrolWork, {"First", "Second", "Thired", "Forth"});
  f.ref("Outline", Outline);
}

void PlaceAreaIdScript::Start() { instance = this; }

void PlaceAreaIdScript::OnDestroy() {
  // An older marker going away must leave a newer one's pointer alone.
  if (instance == this) instance = nullptr;
}

}  // namespace game
