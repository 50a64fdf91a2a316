// The grown-ups' gate: every web address the game opens and the parents'
// corner wait behind it. A calm panel asks a grown-up to enter a three-digit
// number written in words ("seven, four, two", new each time, in the game's
// language) on a big digit pad. The right digits let the grown-up through; a
// wrong digit, the close button or 20 s without an answer close the gate and
// nothing happens. While it shows, the scene under it takes
// no touches and no ad shows.
//
// The config's "parentalGate" (on unless set to false) switches it off, and
// then links open at once.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/components.h"

namespace game {

class ParentalGate : public rr::Behaviour {
 public:
  static inline ParentalGate* Instance = nullptr;

  rr::GameObject* Shown = nullptr;   // backdrop and panel, hidden until asked
  rr::Text* Words = nullptr;         // the number in words
  std::vector<rr::Text*> Slots;      // the digits entered so far
  float TimeOut = 20;                // seconds of real time without an answer
  rr::AudioClip AskSound;            // the voice asks a grown-up for the number (never says it)

  void Describe(rr::Fields& f) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Ask a grown-up before opening the address.
  void Open(const std::string& url);
  // Ask a grown-up; what to do when they pass (said in the log).
  void Ask(const std::string& what, std::function<void()> passed);
  void Key(int digit);
  void Close();
  bool showing() const { return Shown && Shown->activeSelf(); }
  const std::string& number() const { return number_; }

  static const char* DigitWord(int digit);

 private:
  void Hide(bool restoreBanners);
  std::function<void()> passed_;
  std::string number_, entered_;
  float waited_ = 0;
};

// Every web address the game opens goes through here: behind the gate when it
// is on (and nothing opens when the scene has no gate), straight through when
// the config switches the gate off or a grown-up has passed it already (the
// parents' corner is open).
void OpenLinkForGrownUps(const std::string& url);

}  // namespace game
