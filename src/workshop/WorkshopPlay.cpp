#include "workshop/WorkshopPlay.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/player.h"
#include "engine/world.h"
#include "shell/GameManager.h"
#include "workshop/GrageScript.h"
#include "workshop/ToolsCollisionScript.h"
#include "workshop/TruckToolsDragScript.h"

namespace game {

using namespace rr;

namespace {

// Where the tool's centre may go while it is carried (its drag limits).
constexpr float kToolX = 810, kToolY = 260;

bool Arrived(const GameObject* o, Vec2 anchored) {
  if (!o) return false;
  Vec2 a = o->anchoredPosition();
  return std::abs(a.x - anchored.x) < 1 && std::abs(a.y - anchored.y) < 1;
}

// Finger points that carry the tool's contact over a target, lingering a
// little so that the rubbing tools (water, polish) have time to work.
void AddRub(std::vector<Vec2>& path, Vec2 centre, Vec2 contactOffset, int strokes) {
  for (int i = 0; i < strokes; ++i) {
    float dx = (i % 2 == 0) ? -45.f : 45.f;
    Vec2 p = centre - contactOffset + Vec2{dx, (i % 3 - 1) * 25.f};
    path.push_back({std::clamp(p.x, -kToolX, kToolX), std::clamp(p.y, -kToolY, kToolY)});
  }
}

// The washing tool k has come out to the ambulance (its targets are on):
// the workshop has moved its count past it, or, for the last tool, shows
// the hand that points at it.
bool ToolOut(const GrageScript* g, int k, const GameObject* hand) {
  if (k + 1 < int(g->AllCleaningToolsButton.size())) return g->Counter1 > k;
  return hand && hand->activeSelf();
}

// Assembly: each part onto its place, then next.
Routine PlayWorkshop(Player& p) {
  co_await WaitUntil([] { return GrageScript::instance != nullptr; });
  const GameManager& gm = GameManager::Instance();
  GrageScript* g = GrageScript::instance;
  co_await Wait(1.f);
  if (gm.MakingWork) {
    std::vector<std::string> parts;
    for (GameObject* part : g->AllTruckParts)
      if (part) parts.push_back(part->path());
    for (const std::string& path : parts) {
      GameObject* part = p.Find(path);
      auto* drag = part ? part->Get<TruckToolsDragScript>() : nullptr;
      if (!drag || !drag->IndicationObj) continue;
      co_await p.DragTo(path, drag->IndicationObj->path(), 0.8f);
      co_await Wait(0.6f);
    }
    GameObject* next = g->NextBtn1;
    if (!next) co_return;
    co_await WaitUntil([next] { return Arrived(next, {-200, 180}); });
    co_await Wait(0.8f);
    co_await p.Tap(next->path());
    co_return;
  }
  if (!gm.CleaningWork) co_return;
  // Washing: each tool from the bar in turn, rubbed over its targets. The
  // play goes on from wherever the washing stands: the tool whose turn it is
  // is the first of those still waiting (one goes away as it is done), and a
  // tool already out by the ambulance (a child tapped it) is rubbed at once.
  for (;;) {
    g = GrageScript::instance;
    if (!g || g->HandIndications.size() < 3) co_return;
    size_t left = g->TruckCleaningTools.size();
    if (left == 0 || left > g->AllCleaningToolsButton.size()) break;
    int tool = int(g->AllCleaningToolsButton.size() - left);
    Button* button = g->AllCleaningToolsButton[size_t(tool)];
    GameObject* hand = g->HandIndications[2];
    if (!button || !hand) co_return;
    co_await WaitUntil([button, hand, left, tool] {
      GrageScript* s = GrageScript::instance;
      return !s || button->enabled() || ToolOut(s, tool, hand) || s->TruckCleaningTools.size() != left;
    });
    g = GrageScript::instance;
    if (!g || g->TruckCleaningTools.size() != left) continue;
    if (!ToolOut(g, tool, hand)) {
      co_await Wait(0.5f);
      co_await p.Tap(button->gameObject()->path());
      // The tool has slid in and its targets are on.
      co_await WaitUntil([hand, tool] {
        GrageScript* s = GrageScript::instance;
        return !s || ToolOut(s, tool, hand);
      });
    }
    g = GrageScript::instance;
    if (!g || g->TruckCleaningTools.empty()) co_return;
    GameObject* t = g->TruckCleaningTools.front();
    GameObject* contact = GrageScript::ContactOf(t);
    if (!contact) co_return;
    co_await Wait(0.5f);
    std::string path = t->path();
    // Rub until the tool has handed over (its contact object loses its area).
    while (contact->Get<BoxTrigger>()) {
      g = GrageScript::instance;
      if (!g) co_return;
      Vec3 cw = contact->worldPosition();
      Vec2 off = Vec2{cw.x, cw.y} - Player::WorldCentre(t);
      std::vector<Vec2> points;
      for (GameObject* target : g->StepTargets(tool)) {
        if (!target) continue;
        Vec2 c = Player::WorldCentre(target);
        if (target->rectSize().x > 600) {
          // A large target (the grime, the wax coat): sweep across it.
          for (float x : {-420.f, -140.f, 140.f, 420.f}) AddRub(points, c + Vec2{x, 40}, off, 4);
        } else {
          AddRub(points, c, off, tool == 2 || tool == 6 ? 6 : 2);
        }
      }
      if (points.empty()) points.push_back(Player::WorldCentre(t));
      co_await p.Rub(path, points, 0.25f);
      co_await Wait(0.3f);
    }
    // The tool goes away; then the next one's turn.
    co_await WaitUntil([left] {
      GrageScript* s = GrageScript::instance;
      return !s || s->TruckCleaningTools.size() != left;
    });
  }
  g = GrageScript::instance;
  if (!g || !g->NextBtn2) co_return;
  GameObject* next = g->NextBtn2;
  co_await WaitUntil([next] { return Arrived(next, {-200, 180}); });
  co_await Wait(0.8f);
  co_await p.Tap(next->path());
}

}  // namespace

void RegisterWorkshopPlayScripts() { Player::Register("5.AmbulanceWorkingScene", PlayWorkshop); }

}  // namespace game
