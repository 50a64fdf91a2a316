#include "workshop/TruckToolsDragScript.h"

#include "engine/tween.h"
#include "engine/world.h"
#include "shell/SoundManager.h"

namespace game {

using namespace rr;

void TruckToolsDragScript::Describe(Fields& f) {
  f.choice("Indicate", Indicate, {"No", "Yes"});
  f.value("EnableIndicator", EnableIndicator);
  f.ref("IndicationObj", IndicationObj);
  f.ref("ShadowImage", ShadowImage);
  f.ref("ActualImage", ActualImage);
  DescribeDrag(f);
}

void TruckToolsDragScript::Start() { GrageToolDrag::StartIdlePulses(gameObject(), Animbool, scale); }

void TruckToolsDragScript::OnEnable() {
  RT = gameObject();
  canvasgroup = GrageToolDrag::TakeCanvasGroup(RT, "TruckToolsDragScript", warned_);
}

void TruckToolsDragScript::OnDisable() {
  GrageToolDrag::DropFromFront(front_);
  Tweens::Kill(gameObject());
}

// The drop marker lights up (its highlight loop and its trigger area) while
// the part is carried.
void TruckToolsDragScript::SetIndication(bool on) {
  if (Indicate != Indicator::Yes || !IndicationObj) return;
  IndicationObj->SetActive(on);
  if (auto* a = IndicationObj->Get<OnOffAnimation>()) a->setEnabled(on);
  else if (auto* an = IndicationObj->Get<Animator>()) an->setEnabled(on);
  if (auto* t = IndicationObj->Get<BoxTrigger>()) t->setEnabled(on);
}

void TruckToolsDragScript::OnPointerDown(const PointerEvent& e) {
  if (!canvasgroup) return;
  GameObject* o = gameObject();
  StartRotation = o->worldEuler();
  StartPosition = o->worldPosition();
  LocalPosition = o->localPosition();
  Tweens::Kill(o);
  o->setWorldEuler({0, 0, 0});
  PlayEffect(&SoundManager::ItemPickSound);
  if (World::Get().activeSceneName() == "5.AmbulanceWorkingScene")
    GrageToolDrag::HideSceneHands("5.AmbulanceWorkingScene");
  SetIndication(true);
  if (GrabArea == GrabPoint::Pivot) GrageToolDrag::GrabAtPivot(o, canvas, e.position);
  if (isFront) {
    GrageToolDrag::DropFromFront(front_);
    front_ = GrageToolDrag::BringToFront(o, 20, "Drag");
  }
}

void TruckToolsDragScript::OnBeginDrag(const PointerEvent&) { GrageToolDrag::LetTouchesThrough(canvasgroup, true); }

void TruckToolsDragScript::OnDrag(const PointerEvent& e) {
  if (!canvasgroup) return;
  GrageToolDrag::Follow(gameObject(), canvas, e.delta, ClampType, Type, X1, X2, Y1, Y2, Z);
}

void TruckToolsDragScript::OnEndDrag(const PointerEvent&) { GrageToolDrag::LetTouchesThrough(canvasgroup, false); }

void TruckToolsDragScript::OnPointerUp(const PointerEvent&) {
  if (!canvasgroup) return;
  GameObject* o = gameObject();
  PlayEffect(&SoundManager::ItemPickSound);
  if (Animbool) GrageToolDrag::Pulse(o, 1.1f);
  SetIndication(false);
  if (isFront) GrageToolDrag::DropFromFront(front_);
  o->setWorldEuler(StartRotation);
  if (Position == OnUpPosition::StartPosition)
    GrageToolDrag::ReturnTo(o, Type, MovetoStart, StartPosition, LocalPosition);
}

}  // namespace game
