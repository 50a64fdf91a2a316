/*
 * Connects the drive buttons to the ambulance and answers animation events of cut-scene objects.
 * ObjectMovement keeps the held flags and slides the scenery through HoldToDrive, while the tyres
 * and button sprites are reached through CarMovementScript::instance. Without that instance
 * Buttons() is null, so no press is matched to a side, and the pointer operations called directly
 * only set the flag and click.
 */
#include "rescue/ObjectMovement.h"

#include "engine/app.h"
#include "engine/components.h"
#include "shell/SoundManager.h"

namespace game {

using namespace rr;

// ------------------------------------------------------------ ObjectMovement

const DriveButtons* ObjectMovement::Buttons() const { return CarMovementScript::instance; }

void ObjectMovement::OnPointerDown_MoveLeft() {
  Hold(true, true);
  if (auto* car = CarMovementScript::instance) car->TireMovementForward();
}

void ObjectMovement::OnPointerUp_MoveLeft() {
  Hold(true, false);
  if (auto* car = CarMovementScript::instance) car->TireMovementPause();
}

void ObjectMovement::OnPointerDown_MoveRight() {
  Hold(false, true);
  if (auto* car = CarMovementScript::instance) car->TireMovementBackWord();
}

void ObjectMovement::OnPointerUp_MoveRight() {
  Hold(false, false);
  if (auto* car = CarMovementScript::instance) car->TireMovementPause();
}

// ------------------------------------------------------------ CarMovementScript

void CarMovementScript::Describe(Fields& f) {
  f.ref("Tire1", Tire1);
  f.ref("Tire2", Tire2);
  f.ref("Tire3", Tire3);
  DescribeButtons(f);
  f.op("TireMovementForward", [this] { TireMovementForward(); });
  f.op("TireMovementBackWord", [this] { TireMovementBackWord(); });
  f.op("TireMovementPause", [this] { TireMovementPause(); });
}

void CarMovementScript::TireMovementForward() {
  Pressed(true);
  // Tires() returns a temporary array that lives until this call ends, so Spin must not keep the
  // span. Tire1 is place 0 and plays TireForward1.
  tyres::Spin(Tires(), true);
}

void CarMovementScript::TireMovementBackWord() {
  Pressed(false);
  tyres::Spin(Tires(), false);
}

void CarMovementScript::TireMovementPause() {
  tyres::Rest(Tires());
  Released();
}

// ------------------------------------------------------------ AnimationController

void AnimationController::Describe(Fields& f) {
  f.op("Character_Level_Complete", [this] { Character_Level_Complete(); });
  f.op("OffObjAnimator_Method", [this] { OffObjAnimator_Method(); });
  f.op("SpeedOfAnimator_Method", [this] { SpeedOfAnimator_Method(); });
  f.op("PlayFirParticle_Method", [this] { PlayFirParticle_Method(); });
  f.op("Airplane_Crashed_Method", [this] { Airplane_Crashed_Method(); });
  // These three can be called by name but do nothing.
  f.op("TireMethod", [] {});
  f.op("PlayFirParticle_Method2", [] {});
  f.op("AmbulanceStop", [] {});
}

void AnimationController::Character_Level_Complete() { App::Log("Work Done"); }

void AnimationController::OffObjAnimator_Method() {
  if (auto* a = gameObject()->Get<Animator>()) a->setEnabled(false);
  if (auto* b = gameObject()->Get<Button>()) b->setEnabled(true);
}

void AnimationController::SpeedOfAnimator_Method() {
  // Speed 0 holds the frame with the animator still enabled, unlike OffObjAnimator_Method, which
  // disables it.
  if (auto* a = gameObject()->Get<Animator>()) a->speed = 0;
}

namespace {
// The bang comes as a member pointer, so it is looked up only once a sound manager is known to
// exist; with none, neither the bang nor the fire plays.
void BangThenFire(const AudioClip SoundManager::*bang) {
  SoundManager* s = SoundManager::instance;
  if (!s) return;
  s->PlayEffect(s->*bang);
  s->PlayOtherLoop1(s->FireSound);
}
}  // namespace

void AnimationController::PlayFirParticle_Method() { BangThenFire(&SoundManager::CarExplosionSound); }
void AnimationController::Airplane_Crashed_Method() { BangThenFire(&SoundManager::PlaneCrashSound1); }

}  // namespace game
