// Play time and the gentle time limit. One object for the whole run (it
// survives scene loads; a copy in a later scene removes itself) counts the
// seconds the child plays: the app in the foreground, not asleep, not while
// a grown-up is at the gate or in the parents' corner. The store keeps the
// seconds of each day of this week (from Monday) and the limit a grown-up
// chose: off, 15, 30 or 60 minutes a day.
//
// When the day's time is used up the game lets the child finish the step
// they are in: the next scene change (the hand-off) puts the ambulance to
// sleep instead, and so does the menu on a later start the same day. A
// minute before, one soft cue sounds; nothing counts down. Play comes back
// the next day, or when a grown-up passes the gate at the sleeping
// ambulance (a new period of the same length starts then).
#pragma once
#include <functional>
#include <string>

#include "engine/behaviour.h"

namespace game {

class PlayClock : public rr::Behaviour {
 public:
  static inline PlayClock* Instance = nullptr;
  // Today as days since 1 January 1970 (local time). Tests set a clock of
  // their own; empty = the device's.
  static inline std::function<int()> clock;
  static int Today();

  static constexpr const char* kSleepScene = "SleepScene";
  static constexpr int kLimits[] = {0, 15, 30, 60};
  static constexpr float kCueSeconds = 60;
  static constexpr float kSaveEverySeconds = 10;

  rr::AudioClip AlmostUpSound;  // the soft cue a minute before the end

  void Describe(rr::Fields& f) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Seconds played today and this week (Monday to today).
  static int SecondsToday();
  static int SecondsThisWeek();
  // The daily limit in minutes (0 = off); anything but 0, 15, 30 or 60 is
  // refused and the stored limit stays.
  static int LimitMinutes();
  static bool SetLimitMinutes(int minutes);
  // The day's time is used up: the next step's end puts the ambulance to sleep.
  static bool TimeUp();
  // A grown-up passed the gate at the sleeping ambulance: a new period starts now.
  static void PlayOn();
  // Put the ambulance to sleep (directly: no loading screen, no ad).
  static void GoToSleep();
  // Keep the seconds counted so far in the store.
  static void Save();
  // Tests: nothing counted, the device's clock.
  static void ResetClassState();

 private:
  static bool Counting();
  static void Add(int day, int seconds);
  static float unsaved_;  // counted, not stored yet
  static int unsavedDay_;
  float sinceSave_ = 0;
  bool cued_ = false;
};

}  // namespace game
