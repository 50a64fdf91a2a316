#include "rescue/EmergencyNumberPad.h"

#include <algorithm>

#include "engine/app.h"
#include "engine/components.h"
#include "engine/routine.h"
#include "platform/Region.h"
#include "shell/SoundManager.h"

using namespace rr;

namespace game {

namespace {

Text* DigitText(GameObject* key) {
  GameObject* d = key ? key->Find("Digit") : nullptr;
  return d ? d->Get<Text>() : nullptr;
}

bool IsNumber(const std::string& n) {
  return n.size() == 3 && std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void EmergencyNumberPad::Describe(Fields& f) {
  f.ref("Keys", Keys);
  f.ref("DialObj", DialObj);
  f.ref("Hand", Hand);
  f.value("Number", Number);
}

void EmergencyNumberPad::Awake() {
  number_ = Number.empty() ? platform::EmergencyNumber() : Number;
  if (!IsNumber(number_)) {
    App::Log("EmergencyNumberPad: \"" + number_ + "\" is not a three-digit number; the pad dials 911");
    number_ = "911";
  }
  LayOut();
  // After each press the controller has moved the turn on: let the next key
  // catch the finger and come out from under the one it shares a place with.
  for (GameObject* k : Keys)
    if (Button* b = k ? k->Get<Button>() : nullptr) b->onClick.push_back([this] { Restack(); });
  Restack();
}

void EmergencyNumberPad::LayOut() {
  if (Keys.size() < 4 || DialObj.size() < 4 || !Keys[0]) {
    App::Log("EmergencyNumberPad: needs 4 Keys and 4 DialObj");
    return;
  }
  // Each digit key goes where the pad's grey key of that digit is, and that
  // grey key goes: one key per place.
  const Vec3 firstWas = Keys[0]->worldPosition();
  for (size_t i = 0; i < 3; ++i) {
    GameObject* grey = gameObject()->Find(std::string("Key") + number_[i]);
    if (!Keys[i] || !grey) {
      App::Log(std::string("EmergencyNumberPad: no key for the digit ") + number_[i]);
      continue;
    }
    Keys[i]->setAnchoredPosition(grey->anchoredPosition());
    if (Text* t = DigitText(Keys[i])) t->text = std::string(1, number_[i]);
  }
  for (char d = '0'; d <= '9'; ++d)
    if (GameObject* grey = gameObject()->Find(std::string("Key") + d))
      grey->SetActive(number_.find(d) == std::string::npos);
  if (Hand) Hand->setWorldPosition(Hand->worldPosition() + (Keys[0]->worldPosition() - firstWas));
  // The display after one, two and three digits; entry 3 is the second digit.
  Rewrite(DialObj[0], 0);
  Rewrite(DialObj[1], 0);
  Rewrite(DialObj[2], 0);
  Rewrite(DialObj[3], 1);
}

// The digits of a display's text become the number's, from digit `from` on;
// a display without a text has one digit in each child.
void EmergencyNumberPad::Rewrite(GameObject* display, size_t from) {
  if (!display) return;
  if (Text* t = display->Get<Text>()) {
    for (char& c : t->text)
      if (c >= '0' && c <= '9' && from < number_.size()) c = number_[from++];
    return;
  }
  for (GameObject* c : display->children()) Rewrite(c, from++);
}

void EmergencyNumberPad::Restack() {
  if (Keys.size() < 4) return;
  for (size_t i = 0; i < 4; ++i) {
    GameObject* k = Keys[i];
    if (!k) continue;
    Button* b = k->Get<Button>();
    const bool turn = b && b->enabled();
    if (turn) reached_[i] = true;
    if (Image* img = k->Get<Image>()) img->raycastTarget = turn;
    // a key that waits under an earlier one on the same place is not seen
    bool under = false;
    for (size_t j = 0; j < i && i < 3; ++j)
      if (Keys[j] && Keys[j]->anchoredPosition() == k->anchoredPosition()) under = true;
    const float alpha = under && !reached_[i] ? 0.f : 1.f;
    if (Image* img = k->Get<Image>(); img && under && !reached_[i]) img->color.a = alpha;
    if (Text* t = DigitText(k)) t->color.a = alpha;
  }
}

void EmergencyNumberPad::OnEnable() { StartRoutine(SayTheNumber()); }

// After the phone's own ring has sounded, the number said the way it is dialled.
Routine EmergencyNumberPad::SayTheNumber() {
  co_await Wait(1.1f);
  if (SoundManager::instance) SoundManager::instance->PlayEffect(AudioClip{"SayCall" + number_});
}

void RegisterEmergencyNumberPad() { Registry::Add<EmergencyNumberPad>("EmergencyNumberPad"); }

}  // namespace game
