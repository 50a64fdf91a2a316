#include "shell/SleepingAmbulance.h"

#include "ads/AdsManager.h"
#include "engine/app.h"
#include "engine/world.h"
#include "shell/ParentalGate.h"
#include "shell/PlayClock.h"
#include "shell/SoundManager.h"

namespace game {

using namespace rr;

void SleepingAmbulance::Describe(Fields& f) {
  f.ref("Lullaby", Lullaby);
  f.ref("SeeYouTomorrow", SeeYouTomorrow);
  f.value("SayAfter", SayAfter);
  f.op("GrownUps", [this] { GrownUps(); });
}

namespace {
// No ads around a sleeping ambulance (also those that load while it sleeps).
void HideBanners() {
  if (AdsManager* ads = Ads()) {
    ads->Hide_BannerAd1();
    ads->Hide_BannerAd2();
    ads->Hide_BannerAd_Medium();
  }
}
}  // namespace

void SleepingAmbulance::Start() {
  HideBanners();
  // The menu's music holder plays the lullaby until play comes back (muted
  // as the grown-up set it).
  musicHolder_ = World::Get().FindWithTag("BGAudioSource");
  AudioSource* music = musicHolder_ ? musicHolder_->Get<AudioSource>() : nullptr;
  if (music && Lullaby.valid()) {
    dayMusic_ = music->clip;
    music->Stop();
    music->clip = Lullaby;
    music->Play();
  }
  StartRoutine(Goodnight());
}

Routine SleepingAmbulance::Goodnight() {
  co_await Wait(SayAfter);
  if (SoundManager* sound = SoundManager::instance) sound->PlayEffect(SeeYouTomorrow);
}

void SleepingAmbulance::OnDestroy() {
  // The holder outlives the scene; the day's music comes back with play.
  GameObject* bg = World::Get().FindWithTag("BGAudioSource");
  AudioSource* music = bg && bg == musicHolder_ ? bg->Get<AudioSource>() : nullptr;
  if (music && dayMusic_.valid()) {
    music->Stop();
    music->clip = dayMusic_;
    music->Play();
  }
}

// Once a second: a new day (or a grown-up's choice) wakes the ambulance.
void SleepingAmbulance::Update() {
  sinceCheck_ += Time::unscaledDeltaTime;
  if (sinceCheck_ < 1) return;
  sinceCheck_ = 0;
  HideBanners();
  if (!PlayClock::TimeUp()) Wake();
}

void SleepingAmbulance::GrownUps() {
  PlayEffect(&SoundManager::buttonClick);
  if (ParentalGate::Instance) ParentalGate::Instance->Ask("let play go on today", [this] {
      PlayClock::PlayOn();
      Wake();
    });
}

void SleepingAmbulance::Wake() {
  if (waking_) return;
  waking_ = true;
  App::Log("play time: the ambulance wakes up");
  World::Get().LoadScene("2.MainMenuScene");
}

}  // namespace game
