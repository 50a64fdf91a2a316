#include "clinic/ClinicPlay.h"

#include "clinic/ClinicFrame.h"
#include "draggable/GrageToolDrag.h"
#include "engine/components.h"

namespace game {

using namespace rr;

bool Showing(Player& p, const std::string& path) {
  GameObject* o = p.Find(path);
  return o && o->activeInHierarchy();
}

bool ButtonReady(Player& p, const std::string& path) {
  GameObject* o = p.Find(path);
  auto* b = o ? o->Get<Button>() : nullptr;
  return b && b->isActiveAndEnabled();
}

bool DragReady(Player& p, const std::string& path) {
  GameObject* o = p.Find(path);
  auto* d = o ? o->Get<GrageToolDrag>() : nullptr;
  return d && d->isActiveAndEnabled();
}

Routine CarryWhenReady(Player& p, std::string tool, std::string target, bool& done) {
  co_await WaitUntil([&p, &tool] { return DragReady(p, tool); });
  co_await Wait(0.8f);
  co_await p.DragTo(tool, target, 1.0f);
  co_await Wait(0.2f);
  done = true;
}

// (The waits capture by reference: a by-value capture of a string in a
// co_await lambda is destroyed twice by this compiler.)
Routine TapEachHold(Player& p, std::string tapArea, std::function<Animator*()> anim, bool& done) {
  auto holds = [&anim] {
    Animator* a = anim();
    return a && a->isActiveAndEnabled() && a->speed == 0;
  };
  co_await WaitUntil([&p, &tapArea] { return Showing(p, tapArea); });
  while (Showing(p, tapArea)) {
    co_await WaitUntil([&p, &tapArea, &holds] { return holds() || !Showing(p, tapArea); });
    if (!Showing(p, tapArea)) break;
    co_await Wait(0.7f);
    co_await p.Tap(tapArea);
    co_await Wait(0.3f);
  }
  done = true;
}

Routine CarryToFreePlace(Player& p, std::string bandage, std::vector<std::string> places, bool& done) {
  co_await WaitUntil([&p, &bandage] { return DragReady(p, bandage); });
  co_await Wait(0.8f);
  for (const std::string& place : places) {
    GameObject* o = p.Find(place);
    if (!o || !o->Get<BoxTrigger>()) continue;
    co_await p.DragTo(bandage, place, 1.0f);
    break;
  }
  co_await Wait(0.2f);
  done = true;
}

Routine CarryInTurn(Player& p, std::vector<std::pair<std::string, std::string>> steps, bool& done) {
  for (auto& [tool, target] : steps) {
    bool carried = false;
    p.StartRoutine(CarryWhenReady(p, tool, target, carried));
    co_await WaitUntil([&carried] { return carried; });
  }
  done = true;
}

Routine TapNextWhenIn(Player& p) {
  std::string next = "Canvas/NextBtn";
  co_await WaitUntil([&p, &next] {
    GameObject* o = p.Find(next);
    return o && o->anchoredPosition().x <= -199.5f;
  });
  co_await Wait(0.8f);
  co_await p.Tap("Canvas/NextBtn");
}

Routine PlayCheckUp(Player& p, bool& done) {
  struct Item {
    const char* button;
    const char* tool;
    const char* target;
    const char* on;  // the machine's switch, if it has one
  };
  static const Item items[] = {
      {"Canvas/CheckUp/NebulizerBtn", "Canvas/Tools/NebulizerMachineParent", "Canvas/Patient/ColliderNebulizer1",
       "Canvas/Tools/NebulizerMachineParent/NebulizerOnBtn"},
      {"Canvas/CheckUp/ThermometerBtn", "Canvas/Tools/Thermometer", "Canvas/Patient/ColliderThermometer", nullptr},
      {"Canvas/CheckUp/BPBtn", "Canvas/Tools/BPMachineParent", "Canvas/Patient/ColliderBP1",
       "Canvas/Tools/BPMachineParent/BloodPressureOnBtn"},
  };
  for (const Item& it : items) {
    std::string button = it.button;
    co_await WaitUntil([&p, &button] { return ButtonReady(p, button); });
    co_await Wait(0.6f);
    co_await p.Tap(button);
    bool carried = false;
    p.StartRoutine(CarryWhenReady(p, it.tool, it.target, carried));
    co_await WaitUntil([&carried] { return carried; });
    if (!it.on) continue;
    std::string on = it.on;
    co_await WaitUntil([&p, &on] { return ButtonReady(p, on); });
    co_await Wait(0.6f);
    co_await p.Tap(on);
  }
  co_await WaitUntil([] {
    ClinicFrame* c = ClinicFrame::Current();
    return c && c->TreatmentPopUp && c->TreatmentPopUp->anchoredPosition().y <= 75.5f;
  });
  done = true;
}

}  // namespace game
