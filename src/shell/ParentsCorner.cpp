/*
 * Runs the grown-ups' panel: play time and limit, sound, music, language, ad choices and the
 * progress reset. Open asks the parental gate, and Show puts the panel up once it is passed. The
 * button methods then check that the panel is showing, change one setting and call Refresh, which
 * reads all values back from where they are kept. The panel holds no copy of a setting, so a
 * change without a Refresh would show up to a second late, at Update's next turn. The reset takes
 * two steps, through the Confirm panel.
 */
#include "shell/ParentsCorner.h"

#include <algorithm>

#include "ads/AdPacing.h"
#include "ads/AdsManager.h"
#include "engine/app.h"
#include "engine/lang.h"
#include "engine/store.h"
#include "engine/world.h"
#include "platform/AdNetwork.h"
#include "platform/Device.h"
#include "shell/Language.h"
#include "shell/ParentalGate.h"
#include "shell/PlayClock.h"
#include "shell/SoundManager.h"
#include "shell/SoundSetting.h"

namespace game {

using namespace rr;

namespace {

// The least play between two full-screen ads, in whole minutes (rounded
// down, so "at most every N minutes" holds); 0 when the ad service shows
// them as they come ("adPacing": "spec", the unpaced mode).
int AdGapMinutes() {
  AdPacing pacing = AdPacing::FromConfig();
  if (!pacing.families()) return 0;
  // 150 s gives 2 and 30 s would give 0, raised to 1 because Refresh takes 0 to mean unpaced.
  return std::max(1, int(pacing.gapSeconds / 60));
}

}  // namespace

const std::vector<std::string>& ParentsCorner::ProgressKeys() {
  // These are the keys a reset removes. They must match those the level selection reads,
  // "UnlockedLevels" plus an index from 0; a new progress key has to be added here or it survives
  // the reset.
  static const std::vector<std::string> keys = {"UnlockedLevels0", "UnlockedLevels1", "UnlockedLevels2",
                                                "UnlockedLevels3", "UnlockedLevels4", "PopUpValue"};
  return keys;
}

void ParentsCorner::Describe(Fields& f) {
  f.ref("Shown", Shown);
  f.ref("Confirm", Confirm);
  f.ref("Today", Today);
  f.ref("Week", Week);
  f.ref("LanguageName", LanguageName);
  f.ref("AdsOften", AdsOften);
  f.ref("Limits", Limits);
  f.ref("SoundSwitch", SoundSwitch);
  f.ref("MusicSwitch", MusicSwitch);
  f.ref("ChildSwitch", ChildSwitch);
  f.ref("FewerSwitch", FewerSwitch);
  f.ref("LimitOn", LimitOn);
  f.ref("LimitOff", LimitOff);
  f.ref("SwitchOn", SwitchOn);
  f.ref("SwitchOff", SwitchOff);
  f.op("Open", [this] { Open(); });
  f.op("Close", [this] { Close(); });
  f.op("Limit", [this](int i) { Limit(i); });
  f.op("SoundBtn", [this] { SoundBtn(); });
  f.op("MusicBtn", [this] { MusicBtn(); });
  f.op("LanguageBtn", [this] { LanguageBtn(); });
  f.op("ChildDirectedBtn", [this] { ChildDirectedBtn(); });
  f.op("FewerAdsBtn", [this] { FewerAdsBtn(); });
  f.op("ResetBtn", [this] { ResetBtn(); });
  f.op("ResetYes", [this] { ResetYes(); });
  f.op("ResetNo", [this] { ResetNo(); });
}

void ParentsCorner::Start() {
  Instance = this;
  // Both panels start hidden, whatever state the scene was saved in.
  if (Shown) Shown->SetActive(false);
  if (Confirm) Confirm->SetActive(false);
}

void ParentsCorner::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// Only a grown-up who passes the gate gets in; with the gate switched off in
// the config, the corner opens at once.
void ParentsCorner::Open() {
  PlayEffect(&SoundManager::buttonClick);
  // A tap while the corner is open clicks but does not ask the gate again.
  if (showing()) return;
  if (!platform::ConfigBool("parentalGate", true)) {
    Show();
    return;
  }
  if (!ParentalGate::Instance) {
    App::Log("no grown-ups' gate in this scene: the parents' corner stays closed");
    return;
  }
  // The gate has already hidden itself and released the ads when it calls Show, so the banners
  // hidden there are not brought back by the gate's own closing.
  ParentalGate::Instance->Ask("open the parents' corner", [this] { Show(); });
}

void ParentsCorner::Show() {
  if (!Shown) return;
  // Nothing of the menu's banners over a grown-up's settings.
  if (AdsManager* ads = Ads()) {
    ads->Hide_BannerAd1();
    ads->Hide_BannerAd2();
    ads->Hide_BannerAd_Medium();
  }
  // Saves the play time counted so far as the corner opens, before Refresh shows the totals.
  PlayClock::Save();
  // A confirmation left open when the corner was last closed must not greet the next visit.
  if (Confirm) Confirm->SetActive(false);
  Shown->SetActive(true);
  Refresh();
  App::Log("parents' corner open");
}

void ParentsCorner::Close() {
  if (!showing()) return;
  PlayEffect(&SoundManager::buttonClick);
  Shown->SetActive(false);
  if (AdsManager* ads = Ads()) {
    // Brings back the two banners the main menu shows. The medium one stays hidden; the loading
    // scene asks for it itself.
    ads->Show_BannerAd1();
    ads->Show_BannerAd2();
  }
}

void ParentsCorner::Update() {
  if (!showing()) return;
  // Redraws about once a second, so that the play time shown keeps up while the corner is open.
  sinceRefresh_ += Time::unscaledDeltaTime;
  if (sinceRefresh_ >= 1) Refresh();
}

void ParentsCorner::Refresh() {
  // Reset here and not in Update, so a redraw after a button also starts the second afresh.
  sinceRefresh_ = 0;
  // Two lookups: MinutesText gives the amount with its unit, which then fills the "{0}" of the
  // outer text.
  if (Today) Today->text = FormatText("corner.today", MinutesText(PlayClock::SecondsToday()));
  if (Week) Week->text = FormatText("corner.week", MinutesText(PlayClock::SecondsThisWeek()));
  int limit = PlayClock::LimitMinutes();
  // Button i stands for kLimits[i], so the scene must list the buttons in that order. The shorter
  // of the two lists ends the loop. If the limit in force is not in kLimits, no button is lit.
  for (size_t i = 0; i < Limits.size() && i < std::size(PlayClock::kLimits); ++i)
    if (Limits[i]) Limits[i]->sprite = PlayClock::kLimits[i] == limit ? LimitOn : LimitOff;
  // For "Volume" and "Music" a stored 1 means off, hence the != 1 in the calls below.
  auto set = [this](Image* s, bool on) {
    if (s) s->sprite = on ? SwitchOn : SwitchOff;
  };
  set(SoundSwitch, Settings::GetInt("Volume") != 1);
  set(MusicSwitch, Settings::GetInt("Music") != 1);
  set(ChildSwitch, platform::ChildDirected());
  set(FewerSwitch, platform::BannersOnly());
  if (LanguageName) LanguageName->text = Lang::current().name;
  if (AdsOften) {
    int gap = AdGapMinutes();
    // A gap of 3 fills "3" into the paced text; 0 picks the text for the unpaced mode, which is
    // used as it stands.
    AdsOften->text = gap ? FormatText("corner.ads.often", std::to_string(gap)) : Lang::Text("corner.ads.often.spec");
  }
}

void ParentsCorner::Limit(int index) {
  if (!showing()) return;
  PlayEffect(&SoundManager::buttonClick);
  // An index outside the table changes nothing; the refresh still runs.
  if (index >= 0 && index < int(std::size(PlayClock::kLimits))) PlayClock::SetLimitMinutes(PlayClock::kLimits[index]);
  Refresh();
}

// The popup's own toggles: one setting, whichever way it is changed.
void ParentsCorner::SoundBtn() {
  if (!showing()) return;
  // With the popup in the scene its own method makes the change; without it the setting is flipped
  // here between 1 (off) and 0 (on).
  if (SoundSetting* popup = World::Get().FindObjectOfType<SoundSetting>()) popup->SoundBtn();
  else Settings::SetInt("Volume", Settings::GetInt("Volume") == 1 ? 0 : 1);
  Refresh();
}

void ParentsCorner::MusicBtn() {
  if (!showing()) return;
  // Same two ways as for the sound, on the "Music" setting.
  if (SoundSetting* popup = World::Get().FindObjectOfType<SoundSetting>()) popup->MusicBtn();
  else Settings::SetInt("Music", Settings::GetInt("Music") == 1 ? 0 : 1);
  Refresh();
}

void ParentsCorner::LanguageBtn() {
  if (!showing()) return;
  PlayEffect(&SoundManager::buttonClick);
  std::vector<std::string> all = Lang::Available();
  if (all.empty()) return;
  auto at = std::find(all.begin(), all.end(), Lang::code());
  // Steps to the next language and wraps round: with de, en, fr the order is de, en, fr, de. A
  // current code that is not in the list starts again at the first.
  std::string next = at == all.end() || at + 1 == all.end() ? all.front() : *(at + 1);
  // Stores the language only if it loads; otherwise the current one stays and Refresh shows its
  // name unchanged.
  ChooseLanguage(next);
  Refresh();
}

void ParentsCorner::ChildDirectedBtn() {
  if (!showing()) return;
  PlayEffect(&SoundManager::buttonClick);
  // The new value is the opposite of the one in force, whether that came from a choice or not.
  bool on = !platform::ChildDirected();
  platform::ChooseChildDirected(on);
  // Every ad request from now on says so, not only after the next start.
  platform::AdNetwork::Get().SetRequestConfiguration({on, on});
  App::Log(std::string("ads: child-directed ") + (on ? "on" : "off"));
  Refresh();
}

void ParentsCorner::FewerAdsBtn() {
  if (!showing()) return;
  PlayEffect(&SoundManager::buttonClick);
  bool on = !platform::BannersOnly();
  // Stored as 1 or 0; the switch is then redrawn from platform::BannersOnly(), not from the value
  // written here.
  Settings::SetInt("FewerAds", on ? 1 : 0);
  App::Log(on ? "ads: fewer ads, banners only" : "ads: every kind of ad");
  Refresh();
}

void ParentsCorner::ResetBtn() {
  if (!showing()) return;
  PlayEffect(&SoundManager::buttonClick);
  // Only asks; nothing is removed until ResetYes.
  if (Confirm) Confirm->SetActive(true);
}

void ParentsCorner::ResetNo() {
  // Ignored unless the question is on screen.
  if (!Confirm || !Confirm->activeSelf()) return;
  PlayEffect(&SoundManager::buttonClick);
  Confirm->SetActive(false);
}

// Exactly the progress: settings, play time and the grown-up's choices stay.
void ParentsCorner::ResetYes() {
  // Both panels must be showing, so progress cannot be removed without the question having been
  // put.
  if (!showing() || !Confirm || !Confirm->activeSelf()) return;
  PlayEffect(&SoundManager::buttonClick);
  // The keys are removed, not set to 0. The level selection writes the first card's key again at
  // its next Start, so that card opens and the others read as locked.
  for (const std::string& key : ProgressKeys()) Settings::Remove(key);
  Confirm->SetActive(false);
  App::Log("parents' corner: progress reset");
}

}  // namespace game
