// The parents' corner: a small calm button on the main menu opens the
// grown-ups' gate, and behind it a panel written for a grown-up: today's and
// this week's play time, a gentle daily limit, sounds and music (the same
// settings as the popup), the language, what ads the game shows with the
// child-directed and "fewer ads" switches, the web pages, and resetting the
// game's progress after a second question.
#pragma once
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/components.h"

namespace game {

class ParentsCorner : public rr::Behaviour {
 public:
  static inline ParentsCorner* Instance = nullptr;
  // The keys a reset clears: which levels are open and the card last opened.
  static const std::vector<std::string>& ProgressKeys();

  rr::GameObject* Shown = nullptr;    // backdrop and panel, hidden until a grown-up passes the gate
  rr::GameObject* Confirm = nullptr;  // the second question before a reset
  rr::Text* Today = nullptr;
  rr::Text* Week = nullptr;
  rr::Text* LanguageName = nullptr;
  rr::Text* AdsOften = nullptr;
  std::vector<rr::Image*> Limits;  // off, 15, 30, 60
  rr::Image* SoundSwitch = nullptr;
  rr::Image* MusicSwitch = nullptr;
  rr::Image* ChildSwitch = nullptr;
  rr::Image* FewerSwitch = nullptr;
  rr::Sprite LimitOn, LimitOff, SwitchOn, SwitchOff;

  void Describe(rr::Fields& f) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Open();   // the menu's button: the gate first
  void Close();
  void Limit(int index);
  void SoundBtn();
  void MusicBtn();
  void LanguageBtn();
  void ChildDirectedBtn();
  void FewerAdsBtn();
  void ResetBtn();
  void ResetYes();
  void ResetNo();
  bool showing() const { return Shown && Shown->activeSelf(); }

 private:
  void Show();
  void Refresh();
  float sinceRefresh_ = 0;
};

}  // namespace game
