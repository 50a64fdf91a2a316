// The dial pad's number: the emergency number where the player lives (911,
// 112, 999 or 000, platform/Region.h). The dialling steps stay the rescue
// controller's (four keys pressed in order, the display growing digit by
// digit); this puts the three digit keys over the pad's grey keys of their
// digits ("Key0" to "Key9", children of the pad), writes the display's
// digits, and once the pad is open says the number aloud.
//
// A digit that comes twice in a row has its two keys on one place: the
// later key waits unseen under the earlier until its turn, and only the key
// to press next catches the finger, so the one below can be pressed.
#pragma once
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace game {

class EmergencyNumberPad : public rr::Behaviour {
 public:
  // The controller's AllDialBtns and DialObj, in the same order: three digit
  // keys and the call key; the display after one, two and three digits
  // (entry 2's children are its three digits, entry 3 is the second digit
  // shown beside entry 1).
  std::vector<rr::GameObject*> Keys;
  std::vector<rr::GameObject*> DialObj;
  rr::GameObject* Hand = nullptr;  // the pad's hint hand, pointing at the first key
  std::string Number;              // three digits; empty: the device's region decides

  void Describe(rr::Fields& f) override;
  void Awake() override;
  void OnEnable() override;

  const std::string& number() const { return number_; }

 private:
  void LayOut();
  void Restack();
  void Rewrite(rr::GameObject* display, size_t from);
  rr::Routine SayTheNumber();
  std::string number_;
  bool reached_[4] = {true, false, false, false};
};

void RegisterEmergencyNumberPad();

}  // namespace game
