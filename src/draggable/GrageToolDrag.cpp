/*
 * Turns finger events into the carrying of one object. A press records the resting place, kills
 * running tweens, hides the scene's hands and starts the tool's effects; drag events add the
 * finger's movement; the release undoes the effects and may send the object back. The carrying
 * steps are static and take the object and settings as arguments, so they hold no state of their
 * own, while the handlers share the canvas group, the recorded positions and the front canvas.
 * Without a canvas group, press, drag and release do nothing.
 */
#include "draggable/GrageToolDrag.h"

#include <map>

#include "engine/app.h"
#include "engine/screen.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "shell/SoundManager.h"
#include "draggable/GrageToolEffects.h"
#include "draggable/HandIndication.h"

namespace game {

using namespace rr;

namespace {

// Which controller hides the tutorial hands, by the scene it runs. A scene
// not listed here has no hands to hide. (Looked up at every pick-up: a
// fixed table, nothing made.)
struct HandController {
  const char* scene;
  const char* controller;
};
constexpr HandController kHandControllers[] = {
    {"5.AmbulanceWorkingScene", "GrageScript"},
    {"6.PetrolPumpScene", "PetrolPumpCode"},
    {"Level1", "AccidentLevel1Script"},
    {"Level2", "AccidentLevel2Script"},
    {"Level3", "AccidentLevel3Script"},
    {"Level4", "AccidentLevel4Script"},
    {"Level5", "AccidentLevel5Script"},
    {"8.Level1ClinicsScene", "AccidentLevel1ClinicScript"},
    {"10.Level2ClinicsScene", "AccidentLevel2ClinicScript"},
    {"12.Level3ClinicsScene", "AccidentLevel3ClinicScript"},
    {"14.Level4ClinicsScene", "AccidentLevel4ClinicScript"},
    {"16.Level5ClinicsScene", "AccidentLevel5ClinicScript"},
};

// The registered workshop wins; the search by type name is the fallback. The result can be null,
// so callers check it before use.
GrageToolEffects* Workshop() {
  if (GrageToolEffects::current) return GrageToolEffects::current;
  return dynamic_cast<GrageToolEffects*>(World::Get().FindBehaviour("GrageScript"));
}

void RestartPreset(GameObject* o, const char* id) {
  if (!o) return;
  if (auto* p = o->Get<TweenPresets>()) p->Restart(id);
}

void SetTrigger(GameObject* o, bool on) {
  if (!o) return;
  if (auto* t = o->Get<BoxTrigger>()) t->setEnabled(on);
}

// Takes a pointer to the member rather than the clip itself, so the clip is read only once the
// sound manager is known to exist.
void PlayLoop(AudioClip SoundManager::*clip) {
  if (SoundManager* s = SoundManager::instance) s->PlayLoop(s->*clip);
}

}  // namespace

void GrageToolDrag::Describe(Fields& f) {
  f.choice("_handlingPipe", _handlingPipe, {"No", "First", "Second", "Thired"});
  f.choice("_ObjectParticle", _ObjectParticle, {"No", "Yes"});
  f.choice("Indicate", Indicate, {"No", "Yes"});
  f.value("EnableIndicator", EnableIndicator);
  f.ref("IndicatorImg", IndicatorImg);
  f.ref("IndicatorImg2", IndicatorImg2);
  DescribeDrag(f);
  f.choice("Level", Level, {"NoNeed", "Grage", "CarLoader", "WaterBoad", "Plane"});
  f.ref("_ParticlePlay", _ParticlePlay);
}

void DragSettings::DescribeDrag(Fields& f) {
  f.choice("GrabArea", GrabArea, {"AnyWhere", "Pivot"});
  f.choice("MovetoStart", MovetoStart, {"Smooth", "Fast"});
  f.choice("ClampType", ClampType, {"Clamp", "NonClamp"});
  f.choice("Position", Position, {"CurrentPosition", "StartPosition"});
  f.choice("Type", Type, {"Position", "LocalPosition"});
  f.value("X1", X1);
  f.value("X2", X2);
  f.value("Y1", Y1);
  f.value("Y2", Y2);
  f.value("Z", Z);
  f.ref("canvas", canvas);
  f.value("isFront", isFront);
  f.value("Animbool", Animbool);
  f.value("scale", scale);
}

// ------------------------------------------------------------ shared steps

std::string_view GrageToolDrag::HandControllerOf(std::string_view sceneName) {
  // The whole name must match: "Level3" gives "AccidentLevel3Script", while "level3" or "Level33"
  // gives the empty view.
  for (const HandController& h : kHandControllers)
    if (sceneName == h.scene) return h.controller;
  return {};
}

void GrageToolDrag::HideSceneHands(std::string_view sceneName) {
  std::string_view type = HandControllerOf(sceneName);
  if (type.empty()) return;
  // The lookup goes by type name, and the cast then reaches the hand interface. A controller that
  // is absent or lacks the interface leaves the hands as they are.
  auto* c = dynamic_cast<HandIndicationController*>(World::Get().FindBehaviour(type));
  if (c) c->Hand_IndicationMethod();
}

void GrageToolDrag::Pulse(GameObject* o, float to) {
  ScaleTo(o, {to, to, 0}, 1.f).SetDelay(2.f).SetEase(EaseType::Linear).SetLoops(-1, LoopType::Yoyo);
}

void GrageToolDrag::StartIdlePulses(GameObject* o, bool animbool, int scale) {
  if (animbool) Pulse(o, 1.3f);
  // Only the exact value 1 starts this pulse; it does not depend on animbool.
  if (scale == 1) Pulse(o, 1.1f);
}

void GrageToolDrag::GrabAtPivot(GameObject* o, Canvas* cv, Vec2 screen) {
  Vec2 w;
  // With a canvas the touch goes from screen to canvas units and then through the canvas's matrix
  // to world; without one the screen converts it directly.
  if (cv) w = cv->gameObject()->worldMatrix().apply(cv->ScreenToLocal(screen));
  else w = Screen::ToWorld(screen);
  Vec3 p = o->worldPosition();
  o->setWorldPosition({w.x, w.y, p.z});
}

Canvas* GrageToolDrag::BringToFront(GameObject* o, int order, const char* layer) {
  auto* c = o->Add<Canvas>();
  c->overrideSorting = true;
  c->sortingOrder = order;
  c->sortingLayer = layer;
  return c;
}

void GrageToolDrag::DropFromFront(Canvas*& front) {
  if (!front) return;
  GameObject* o = front->gameObject();
  // An object on its way out takes its canvas with it.
  if (o && !o->pendingDestroy() && !front->pendingDestroy()) World::Get().Destroy(front);
  // Cleared even when nothing was destroyed, so release and switching off can both call this and
  // the second call finds nothing to do.
  front = nullptr;
}

CanvasGroup* GrageToolDrag::TakeCanvasGroup(GameObject* o, const char* type, bool& warned) {
  auto* g = o->Get<CanvasGroup>();
  if (g) {
    g->blocksRaycasts = true;
  } else if (!warned) {
    // The flag belongs to the caller, so each component logs once however often it is enabled.
    warned = true;
    App::Log(std::string(type) + ": \"" + o->path() + "\" has no canvasGroup, so it cannot be dragged");
  }
  return g;
}

void GrageToolDrag::LetTouchesThrough(CanvasGroup* g, bool through) {
  if (g) g->blocksRaycasts = !through;
}

// The lower limit is tested first, which settles crossed limits: with lo 5 and hi 2, 3 becomes 5
// and 6 becomes 2.
float GrageToolDrag::ClampTo(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

void GrageToolDrag::Follow(GameObject* o, Canvas* cv, Vec2 deltaPx, Clamping clamp, PositionType type, float x1,
                           float x2, float y1, float y2, float z) {
  float factor = cv ? cv->scaleFactor() : Screen::scale;
  // Guards the division below; with no usable scale the object stays where it is. At factor 2, a
  // finger movement of (10, 6) pixels becomes (5, -3) units.
  if (factor <= 0) return;
  // Screen pixels run down, canvas units up.
  Vec2 d{deltaPx.x / factor, -deltaPx.y / factor};
  o->setAnchoredPosition(o->anchoredPosition() + d);
  // Leaves before z is touched: the fixed z applies only to clamped objects, and to those on every
  // move, even inside the limits.
  if (clamp == Clamping::NonClamp) return;
  if (type == PositionType::LocalPosition) {
    // Read back after the move, because the limits are in local or world coordinates while the
    // movement was added to the anchored position.
    Vec3 p = o->localPosition();
    o->setLocalPosition({ClampTo(p.x, x1, x2), ClampTo(p.y, y1, y2), z});
  } else {
    Vec3 p = o->worldPosition();
    o->setWorldPosition({ClampTo(p.x, x1, x2), ClampTo(p.y, y1, y2), z});
  }
}

void GrageToolDrag::ReturnTo(GameObject* o, PositionType type, Movement how, Vec3 world, Vec3 local) {
  bool inLocal = type == PositionType::LocalPosition;
  if (how == Movement::Fast) {
    if (inLocal) o->setLocalPosition(local);
    else o->setWorldPosition(world);
  } else {
    if (inLocal) MoveLocal(o, local, 0.1f);
    else MoveWorld(o, world, 0.1f);
  }
}

// ------------------------------------------------------------ lifecycle

void GrageToolDrag::Start() { StartIdlePulses(gameObject(), Animbool, scale); }

void GrageToolDrag::OnEnable() {
  RT = gameObject();
  canvasgroup = TakeCanvasGroup(RT, "GrageToolDrag", warned_);
}

// Switching off may come in mid-carry, so the front canvas is removed here too. Killing the tweens
// also ends an idle pulse or a glide back that is still running.
void GrageToolDrag::OnDisable() {
  DropFromFront(front_);
  Tweens::Kill(gameObject());
}

// ------------------------------------------------------------ the finger

void GrageToolDrag::OnPointerDown(const PointerEvent& e) {
  if (!canvasgroup) return;
  GameObject* o = gameObject();
  PlayEffect(&SoundManager::ItemPickSound);
  // Both positions are taken before the pivot grab can move the object, so a return leads to where
  // it lay and not to the finger. ReturnTo picks one of them by Type.
  StartPosition = o->worldPosition();
  LocalPosition = o->localPosition();
  // A pulse or a glide back still running would go on changing the object while the finger carries
  // it.
  Tweens::Kill(o);
  HideSceneHands(World::Get().activeSceneName());
  if (Indicate == Indicator::Yes && IndicatorImg) IndicatorImg->SetActive(true);
  if (_ObjectParticle == ObjectParticle::Yes && _ParticlePlay && !_ParticlePlay->isPlaying()) _ParticlePlay->Play();
  if (Level == LevelWork::Grage) ToolEffectsOn();
  // Otherwise the object keeps its offset from the finger, since dragging only adds movements.
  if (GrabArea == GrabPoint::Pivot) GrabAtPivot(o, canvas, e.position);
  if (isFront) {
    // A second press without a release between would overwrite the pointer and leave the earlier
    // canvas on the object.
    DropFromFront(front_);
    front_ = BringToFront(o, 100, "UICanvas");
  }
}

// Touches pass through from the start of the drag, not from the press, so a plain tap leaves the
// group as it was.
void GrageToolDrag::OnBeginDrag(const PointerEvent&) { LetTouchesThrough(canvasgroup, true); }

void GrageToolDrag::OnDrag(const PointerEvent& e) {
  if (!canvasgroup) return;
  Follow(gameObject(), canvas, e.delta, ClampType, Type, X1, X2, Y1, Y2, Z);
}

void GrageToolDrag::OnEndDrag(const PointerEvent&) { LetTouchesThrough(canvasgroup, false); }

void GrageToolDrag::OnPointerUp(const PointerEvent&) {
  if (!canvasgroup) return;
  GameObject* o = gameObject();
  PlayEffect(&SoundManager::ItemPickSound);
  // Stops all three loops whichever tool was held; this is why ToolEffectsOff deals with no
  // sounds.
  if (SoundManager* s = SoundManager::instance) {
    s->StopLoop();
    s->StopOtherLoop1();
    s->StopOtherLoop2();
  }
  // The press killed the idle pulses. Only this one starts again, now shrinking towards 0.9 where
  // Start grew it towards 1.3.
  if (Animbool) Pulse(o, 0.9f);
  if (_ObjectParticle == ObjectParticle::Yes && _ParticlePlay && _ParticlePlay->isPlaying()) _ParticlePlay->Stop();
  if (Level == LevelWork::Grage) ToolEffectsOff();
  if (Indicate == Indicator::Yes && IndicatorImg) IndicatorImg->SetActive(false);
  if (isFront) DropFromFront(front_);
  // Comes after the canvas is dropped, so the object glides back in its usual drawing order. With
  // CurrentPosition it stays where it was let go.
  if (Position == OnUpPosition::StartPosition) ReturnTo(o, Type, MovetoStart, StartPosition, LocalPosition);
}

// ------------------------------------------------------------ workshop tools

void GrageToolDrag::ToolEffectsOn() {
  // The tool is known by its object's name, so renaming the object in the scene silences its
  // effects. The sound loops need no workshop; the tweens, mist and trigger do.
  GrageToolEffects* w = Workshop();
  const std::string& n = gameObject()->name();
  if (n == "Blour") {
    if (w) RestartPreset(w->GetBlourRound(), "BlourRing");
    PlayLoop(&SoundManager::BlowerSound);
  } else if (n == "DustRemoverGun") {
    PlayLoop(&SoundManager::DryerSound);
    if (w) RestartPreset(w->GetLiquidGunBack(), "DustCleanIn");
  } else if (n == "WaterGunGun") {
    PlayLoop(&SoundManager::WaterShowerSound);
    if (w) RestartPreset(w->GetWaterGunBack(), "WaterIn");
  } else if (n == "Sapray") {
    // This tool starts no loop here, so without a workshop nothing is left to do.
    if (!w) return;
    RestartPreset(w->GetSoapGunHandle(), "WaterIn");
    if (ParticleSystem* p = w->GetSaprayParticle()) p->Play();
  } else if (n == "SoapCleaner") {
    PlayLoop(&SoundManager::Soap);
    if (w) SetTrigger(w->GetSoapCleanerColliderObj(), true);
  } else if (n == "PolishBrush") {
    // Sound only, so the release needs no matching branch in ToolEffectsOff.
    PlayLoop(&SoundManager::PolishRemoverSound);
  }
}

void GrageToolDrag::ToolEffectsOff() {
  GrageToolEffects* w = Workshop();
  if (!w) return;
  const std::string& n = gameObject()->name();
  if (n == "Blour") {
    // The ring has no closing preset: it pauses where it is, and the next press restarts it from
    // the beginning.
    if (GameObject* r = w->GetBlourRound())
      if (auto* p = r->Get<TweenPresets>()) p->PauseAll();
  } else if (n == "DustRemoverGun") {
    RestartPreset(w->GetLiquidGunBack(), "DustCleanOut");
  } else if (n == "WaterGunGun") {
    RestartPreset(w->GetWaterGunBack(), "WaterOut");
  } else if (n == "Sapray") {
    RestartPreset(w->GetSoapGunHandle(), "WaterOut");
    if (ParticleSystem* p = w->GetSaprayParticle()) p->Stop();
  } else if (n == "SoapCleaner") {
    // Turns the scrubbing area off again, so it is on only between press and release as far as
    // this tool controls it.
    SetTrigger(w->GetSoapCleanerColliderObj(), false);
  }
}

}  // namespace game
