#include "clinic/Level4Treatment.h"

#include <algorithm>

#include "clinic/ClinicLevels.h"
#include "clinic/ClinicPlay.h"
#include "clinic/TreatmentSteps.h"
#include "engine/tween.h"
#include "rescue/AccidentCollision.h"
#include "shell/SoundManager.h"

namespace game {

using namespace rr;

void AccidentLevel4ClinicScript::Describe(Fields& f) {
  ClinicFrame::Describe(f);
  f.ref("PopUp1", PopUp1);
  f.ref("PopUp2", PopUp2);
  f.ref("PopUp3", PopUp3);
  f.ref("ScannerBtn", ScannerBtn);
  f.ref("ScannerLaser", ScannerLaser);
  f.ref("GreenLight2", GreenLight2);
  f.ref("RedLight2", RedLight2);
  f.ref("BonesPlate", BonesPlate);
  f.ref("BOnesObj", BOnesObj);
  f.ref("BandageObj", BandageObj);
  f.op("ScannerWorking_Method", [this] { ScannerWorking_Method(); });
  f.op("BonesPartDone_Method", [this] { BonesPartDone_Method(); });
  f.op("BandageApplyingMethod", [this] { BandageApplyingMethod(); });
}

// The hand popup has come in: the scanner waits for its tap.
void AccidentLevel4ClinicScript::HandOver() {
  PlayEffect(&SoundManager::WoohSound);
  ButtonOn(ScannerBtn, true);
  ShowFirstHand();
}

// ------------------------------------------------------------ the scan

void AccidentLevel4ClinicScript::ScannerWorking_Method() {
  PlayEffect(&SoundManager::CheckUpItemSelectSound);
  HideFirstHand();
  ButtonOn(ScannerBtn, false);
  if (GreenLight2) GreenLight2->sprite = Green1;
  if (RedLight2) RedLight2->sprite = Gray1;
  if (!ScannerLaser) return;
  FadeTo(ScannerLaser, 1, 1).SetEase(EaseType::Linear).OnComplete([this] {
    PlayEffect(&SoundManager::LaserPickUp);
    if (SoundManager* s = SoundManager::instance) {
      s->PlayLoop(s->LaserWorking);
      s->PlayOtherLoop1(s->XraySound);
    }
    Sweep(0);
  });
}

// Down, up, down, up, down, up: each arrival starts the next move.
void AccidentLevel4ClinicScript::Sweep(int move) {
  if (!ScannerLaser) return;
  Vec2 to = move % 2 == 0 ? kLaserLow : kLaserHigh;
  MoveAnchored(ScannerLaser->gameObject(), to, kLaserMoveSeconds).SetEase(EaseType::Linear).OnComplete([this, move] {
    if (move + 1 < kLaserMoves) Sweep(move + 1);
    else ScanDone();
  });
}

// The picture is taken: the bones panel replaces the scanner and the tray comes in.
void AccidentLevel4ClinicScript::ScanDone() {
  if (SoundManager* s = SoundManager::instance) {
    s->StopLoop();
    s->StopOtherLoop1();
  }
  Show(PopUp1, false);
  Show(PopUp2, true);
  Play(TaskParticle);
  PlayEffect(&SoundManager::CoolSound);
  AskForInterstitial();
  if (!BonesPlate) return;
  MoveAnchored(BonesPlate, {772, -106}, 1.5f).SetEase(EaseType::Linear).OnComplete([this] {
    for (GameObject* piece : BonesPlate->children()) DragOn(piece, true);
    ShowFirstHand();
  });
}

// ------------------------------------------------------------ the bones

// A piece has settled in a gap: the gap shows its bone.
void AccidentLevel4ClinicScript::BonePlaced(GameObject* piece, GameObject* gap) {
  ShowOpaque(gap);
  std::erase(BOnesObj, piece);
  if (BOnesObj.empty()) BonesPartDone_Method();
}

// Every piece is in its place: the tray goes and the bandages come.
void AccidentLevel4ClinicScript::BonesPartDone_Method() {
  Play(TaskParticle);
  PlayEffect(&SoundManager::So_GoodSound);
  if (!BonesPlate) return;
  MoveAnchored(BonesPlate, {2772, -106}, 1.5f).SetEase(EaseType::Linear).OnComplete([this] {
    PlayEffect(&SoundManager::WoohSound);
    AskForInterstitial();
    Show(PopUp2, false);
    Show(PopUp3, true);
    BandageApplyingMethod();
  });
}

// ------------------------------------------------------------ the bandages

void AccidentLevel4ClinicScript::BandageApplyingMethod() {
  BandageComesIn(BandageObj, nullptr, [] { PlayEffect(&SoundManager::WoohSound); });
}

namespace {

using Clinic4 = AccidentLevel4ClinicScript;
constexpr Settle kPlaced{.hideSelf = true};

// A piece fits any gap and a bandage any place: the rules do not pair them.
const TreatmentRule<Clinic4> kRules[] = {
    {"Bones", "BonesCollider", true, kPlaced, "", &SoundManager::ParticleSound3, nullptr,
     [](Clinic4& c, GameObject* piece, GameObject* gap) { c.BonePlaced(piece, gap); }},
    {"Bandage", "BandageCollider", true, kPlaced, "", &SoundManager::EvenComplete2, &BandagePlaced<Clinic4>},
};

}  // namespace

bool Clinic4::TreatmentRules(AccidentCollisionScript& self, BoxTrigger* other) {
  return RunTreatmentRules(kRules, self, other);
}

// ------------------------------------------------------------ registration

void RegisterClinicLevel4() {
  Registry::Add<AccidentLevel4ClinicScript>("AccidentLevel4ClinicScript");
  AccidentCollisionScript::AddRules(4, ContactPhase::Enter, &AccidentLevel4ClinicScript::TreatmentRules);
  RegisterClinic4Play();

}

}  // namespace game
