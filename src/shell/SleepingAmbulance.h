// The end of the day's play: the ambulance asleep in its garage, soft music,
// "see you tomorrow" in the voice, and nothing for a child to start. Play
// comes back by itself the next day (the scene wakes into the main menu), or
// when a grown-up passes the gate behind the small grown-ups' button.
#pragma once
#include "engine/behaviour.h"
#include "engine/components.h"

namespace game {

class SleepingAmbulance : public rr::Behaviour {
 public:
  rr::AudioClip Lullaby;         // the music while it sleeps
  rr::AudioClip SeeYouTomorrow;  // the spoken goodnight
  float SayAfter = 1.5f;         // seconds before the goodnight

  void Describe(rr::Fields& f) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void GrownUps();  // the small button: the gate, then play goes on

 private:
  rr::Routine Goodnight();
  void Wake();
  rr::GameObject* musicHolder_ = nullptr;
  rr::AudioClip dayMusic_;
  float sinceCheck_ = 0;
  bool waking_ = false;
};

}  // namespace game
