#include "shell/PlayClock.h"

#include <algorithm>
#include <cmath>

#include "engine/app.h"
#include "engine/store.h"
#include "engine/world.h"
#include "platform/Device.h"
#include "shell/ParentalGate.h"
#include "shell/ParentsCorner.h"
#include "shell/SoundManager.h"

namespace game {

using namespace rr;

float PlayClock::unsaved_ = 0;
int PlayClock::unsavedDay_ = 0;

namespace {

// Days since 1 January 1970 (a Thursday): Monday is 0.
int Weekday(int day) { return ((day + 3) % 7 + 7) % 7; }
int Monday(int day) { return day - Weekday(day); }
std::string SlotKey(int weekday) { return "PlayTime" + std::to_string(weekday); }

// Seconds stored for the day (0 when the stored week is another).
int Stored(int day) {
  if (Settings::GetInt("PlayWeek", -1) != Monday(day)) return 0;
  return std::max(0, Settings::GetInt(SlotKey(Weekday(day))));
}

// Where today's period began: 0, or the seconds of today's play when a
// grown-up let play go on.
int PeriodStart(int today) { return Settings::GetInt("PlayFromDay", -1) == today ? Settings::GetInt("PlayFrom") : 0; }

}  // namespace

int PlayClock::Today() { return clock ? clock() : platform::LocalDay(); }

void PlayClock::Describe(Fields& f) { f.ref("AlmostUpSound", AlmostUpSound); }

void PlayClock::Awake() {
  if (Instance && Instance != this) {
    World::Get().Destroy(gameObject());
    return;
  }
  Instance = this;
  World::Get().DontDestroyOnLoad(gameObject());
  // Going to the background keeps what was counted.
  App::onPause.push_back([](bool away) {
    if (away) Save();
  });
}

void PlayClock::OnDestroy() {
  if (Instance != this) return;
  Save();
  Instance = nullptr;
}

bool PlayClock::Counting() {
  if (World::Get().activeSceneName() == kSleepScene) return false;
  if (ParentalGate::Instance && ParentalGate::Instance->showing()) return false;
  if (ParentsCorner::Instance && ParentsCorner::Instance->showing()) return false;
  return true;
}

void PlayClock::Update() {
  if (!Counting()) return;
  int today = Today();
  if (unsaved_ > 0 && unsavedDay_ != today) Save();  // midnight: the old day keeps its seconds
  unsavedDay_ = today;
  unsaved_ += Time::unscaledDeltaTime;
  sinceSave_ += Time::unscaledDeltaTime;
  if (sinceSave_ >= kSaveEverySeconds) {
    sinceSave_ = 0;
    Save();
  }
  // One soft cue a minute before the end, never a countdown.
  int limit = LimitMinutes();
  if (limit <= 0) return;
  float left = float(limit * 60 - (SecondsToday() - PeriodStart(today)));
  if (left > kCueSeconds) cued_ = false;
  else if (!cued_ && left > 0) {
    cued_ = true;
    App::Log("play time: a minute left");
    if (SoundManager* sound = SoundManager::instance) sound->PlayEffect(AlmostUpSound);
  }
}

void PlayClock::Add(int day, int seconds) {
  if (seconds <= 0) return;
  int monday = Monday(day);
  if (Settings::GetInt("PlayWeek", -1) != monday) {
    // A new week: last week's days go.
    for (int d = 0; d < 7; ++d) Settings::Remove(SlotKey(d));
    Settings::SetInt("PlayWeek", monday);
  }
  std::string key = SlotKey(Weekday(day));
  Settings::SetInt(key, std::max(0, Settings::GetInt(key)) + seconds);
}

void PlayClock::Save() {
  int whole = int(unsaved_);
  if (whole <= 0) return;
  Add(unsavedDay_, whole);
  unsaved_ -= float(whole);
}

int PlayClock::SecondsToday() {
  int today = Today();
  return Stored(today) + (unsavedDay_ == today ? int(unsaved_) : 0);
}

int PlayClock::SecondsThisWeek() {
  int today = Today();
  int sum = 0;
  for (int day = Monday(today); day <= today; ++day) sum += Stored(day);
  return sum + (unsavedDay_ == today ? int(unsaved_) : 0);
}

int PlayClock::LimitMinutes() {
  int m = Settings::GetInt("PlayLimit");
  return std::find(std::begin(kLimits), std::end(kLimits), m) != std::end(kLimits) ? m : 0;
}

bool PlayClock::SetLimitMinutes(int minutes) {
  if (std::find(std::begin(kLimits), std::end(kLimits), minutes) == std::end(kLimits)) {
    App::Log("play time: " + std::to_string(minutes) + " minutes is not a limit (off, 15, 30 or 60); the limit stays");
    return false;
  }
  Settings::SetInt("PlayLimit", minutes);
  App::Log(minutes ? "play time: " + std::to_string(minutes) + " minutes a day" : std::string("play time: no limit"));
  return true;
}

bool PlayClock::TimeUp() {
  int limit = LimitMinutes();
  if (limit <= 0) return false;
  int today = Today();
  return SecondsToday() - PeriodStart(today) >= limit * 60;
}

void PlayClock::PlayOn() {
  Save();
  int today = Today();
  Settings::SetInt("PlayFromDay", today);
  Settings::SetInt("PlayFrom", SecondsToday());
  App::Log("play time: a grown-up lets play go on");
}

void PlayClock::ResetClassState() {
  unsaved_ = 0;
  unsavedDay_ = 0;
  clock = nullptr;
}

void PlayClock::GoToSleep() {
  Save();
  App::Log("play time: used up for today; the ambulance goes to sleep");
  World::Get().LoadScene(kSleepScene);
}

}  // namespace game
