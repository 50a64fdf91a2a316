/*
 * Runs the level cards: shows which are open, scrolls to the remembered one, starts a level and
 * opens a locked card for a rewarded ad. Start reads the "UnlockedLevels" settings and sets up
 * each card from them. For a locked card, WatchAdPopup_ShowMethod puts its index in PassVariable,
 * YesBtn_Method passes the gate to PlayRewardedAd, and the reward calls
 * UnLocking_Level_Method_Call, which opens that card and stores it. PassVariable must therefore
 * keep its value from the popup to the reward. Callbacks that may outlive the scene go through
 * Instance, which OnDestroy clears.
 */
#include "shell/LevelSelectionMenu.h"

#include "ads/AdsManager.h"
#include "engine/app.h"
#include "engine/store.h"
#include "engine/tween.h"
#include "shell/GameManager.h"
#include "shell/LoadingMenuScene.h"
#include "shell/ParentalGate.h"
#include "platform/Device.h"
#include "shell/SoundManager.h"
#include "shell/SoundSetting.h"

namespace game {

using namespace rr;

namespace {
// Anchored positions of the ad popup: it slides between these two, vertically only, as x is 20 in
// both.
const Vec2 kPopupIn{20, -70};
const Vec2 kPopupOut{20, 1570};
// Card indexes start at 0, so the third card is stored under "UnlockedLevels2".
std::string UnlockKey(int i) { return "UnlockedLevels" + std::to_string(i); }
}  // namespace

void LevelSelectionMenu::Describe(Fields& f) {
  f.value("LevelNumber", LevelNumber);
  f.value("initialUnlockedLevels", initialUnlockedLevels);
  f.value("unlockedLevels", unlockedLevels);
  f.value("PassVariable", PassVariable);
  f.value("SaveI_Value", SaveI_Value);
  f.ref("Content", Content);
  f.ref("Scroll_React", Scroll_React);
  f.ref("Settingpanel", Settingpanel);
  f.ref("WatchAdsPopUp", WatchAdsPopUp);
  f.ref("Level1", Level1);
  f.ref("GamePlayPopUp_Level", GamePlayPopUp_Level);
  f.ref("GamePlay_Level", GamePlay_Level);
  f.ref("LevelUnlock", LevelUnlock);
  f.value("ContentPositions", ContentPositions);
  f.value("last_pop", last_pop);
  f.ref("HandIndications", HandIndications);
  f.ref("UnlockBursts", UnlockBursts);
  f.op("LevelPlay_Method", [this](int id) { LevelPlay_Method(id); });
  f.op("LevelSelection_Method", [this](int id) { LevelSelection_Method(id); });
  f.op("WatchAdPopup_ShowMethod", [this](int id) { WatchAdPopup_ShowMethod(id); });
  f.op("YesBtn_Method", [this] { YesBtn_Method(); });
  f.op("NoBtn_Method", [this] { NoBtn_Method(); });
  f.op("SettingPopUpOn", [this] { SettingPopUpOn(); });
}

void LevelSelectionMenu::Start() {
  Instance = this;
  // The first level is always open.
  Settings::SetInt(UnlockKey(0), 1);
  // The objects in LevelUnlock are the locks lying on the cards: active means locked. The list's
  // length decides how many cards are set up, and a null entry still gets its card coloured and
  // scrolled to if unlocked.
  for (int i = 0; size_t(i) < LevelUnlock.size(); ++i) {
    SaveI_Value = i;
    GameObject* lock = LevelUnlock[size_t(i)];
    // Only exactly 1 opens a card; anything else reads as locked.
    bool unlocked = Settings::GetInt(UnlockKey(i)) == 1;
    if (lock) lock->SetActive(!unlocked);
    // The first argument says "locked", so the call does nothing for a locked card.
    ContentAnim_Method(!unlocked, i);
  }
  // Highlights the remembered card once all locks are set.
  popup_object();
}

void LevelSelectionMenu::OnDestroy() {
  // A newer menu may already have put itself in Instance; only its own entry is cleared.
  if (Instance == this) Instance = nullptr;
}

// Relies on the picture being the card's first child; white as the tint leaves the image's own
// colours unchanged.
void LevelSelectionMenu::ShowInColour(int index) {
  GameObject* card = At(GamePlayPopUp_Level, index);
  GameObject* picture = card ? card->child(0) : nullptr;
  if (Image* img = picture ? picture->Get<Image>() : nullptr) img->color = {1, 1, 1, 1};
}

void LevelSelectionMenu::ShowHand(int index) {
  // All hands go off first, so at most one shows; an index outside the list leaves none showing.
  for (GameObject* h : HandIndications)
    if (h) h->SetActive(false);
  if (GameObject* h = At(HandIndications, index)) h->SetActive(true);
}

// Each unlocked card starts the same 3 s scroll towards the remembered card;
// the player may scroll by hand once it has arrived.
void LevelSelectionMenu::ContentAnim_Method(bool istrue, int index) {
  if (istrue) return;
  if (!At(GamePlayPopUp_Level, index)) return;
  ShowInColour(index);
  // The target is the remembered card, not index: with cards 0 to 2 open and "PopUpValue" 2, all
  // three calls move to ContentPositions[2]. A value outside the list starts no scroll, and then
  // the ScrollView is not enabled from here either.
  int p = Settings::GetInt("PopUpValue");
  if (!Content || p < 0 || size_t(p) >= ContentPositions.size()) return;
  Vec3 to = ContentPositions[size_t(p)];
  MoveAnchored(Content, {to.x, to.y}, 3).SetEase(EaseType::Linear).OnComplete([this] {
    if (!Scroll_React) return;
    if (auto* scroll = Scroll_React->Get<ScrollView>()) scroll->setEnabled(true);
  });
}

// Unlike the scroll, this does not check whether the remembered card is unlocked. A value without
// a card leaves the animations and hands as they are.
void LevelSelectionMenu::popup_object() {
  int p = Settings::GetInt("PopUpValue");
  GameObject* card = At(GamePlayPopUp_Level, p);
  if (!card) return;
  if (auto* anim = card->Get<OnOffAnimation>()) anim->setEnabled(true);
  ShowHand(p);
}

void LevelSelectionMenu::LevelPlay_Method(int ID) {
  PlayEffect(&SoundManager::buttonClick);
  // Set before the routine starts, so the choice is in GameManager by the time the scene is handed
  // over.
  GameManager::Instance().SelectedLevel = ID;
  StartRoutine(Delying());
}

Routine LevelSelectionMenu::Delying() {
  co_await Wait(0.5f);
  // HandOff returns even when the day's play time is used up and it went to sleep instead, so the
  // two work flags below are set in both cases.
  LoadingMenuScene::HandOff("5.AmbulanceWorkingScene");
  GameManager& g = GameManager::Instance();
  g.MakingWork = true;
  g.CleaningWork = false;
}

void LevelSelectionMenu::LevelSelection_Method(int ID) {
  PlayEffect(&SoundManager::buttonClick);
  // Notes the card and plays a closing sound 0.2 s later; no scene is loaded on this path.
  LevelNumber = ID;
  StartRoutine(Take_Time1());
}

Routine LevelSelectionMenu::Take_Time1() {
  co_await Wait(0.2f);
  PlayEffect(&SoundManager::PopUpCloseSound);
}

void LevelSelectionMenu::WatchAdPopup_ShowMethod(int ID) {
  PlayEffect(&SoundManager::buttonClick);
  // Remembers which card the popup is about; the reward opens this index.
  PassVariable = ID;
  if (WatchAdsPopUp) MoveAnchored(WatchAdsPopUp, kPopupIn, 0.5f).SetEase(EaseType::Linear);
}

void LevelSelectionMenu::NoBtn_Method() {
  PlayEffect(&SoundManager::buttonClick);
  // PassVariable is left as it is; the next locked card tapped overwrites it.
  if (WatchAdsPopUp) MoveAnchored(WatchAdsPopUp, kPopupOut, 0.5f).SetEase(EaseType::Linear);
}

// The popup stays until the reward arrives. With no ad to show, a sleeping
// TV says so without words and the popup goes away. A grown-up chooses the
// ad: with the gate on, it plays only once the gate's digits are right.
void LevelSelectionMenu::YesBtn_Method() {
  PlayEffect(&SoundManager::buttonClick);
  if (platform::ConfigBool("parentalGate", true)) {
    // With the gate on but none in the scene, the ad is refused rather than played unasked, and
    // the popup stays.
    if (!ParentalGate::Instance) {
      App::Log("no grown-ups' gate in this scene: no ad");
      return;
    }
    // Runs only after the right digits; a wrong digit or a timeout leaves the popup open for
    // another try. It uses Instance instead of this, so it does nothing once the menu is gone.
    ParentalGate::Instance->Ask("watch an ad", [] {
      if (Instance) Instance->PlayRewardedAd();
    });
    return;
  }
  PlayRewardedAd();
}

void LevelSelectionMenu::PlayRewardedAd() {
  AdsManager* ads = Ads();
  // The reward may come after this scene has gone: it then opens nothing.
  bool shown = ads && ads->ShowRewardOrNoAdSign([] {
    if (Instance) Instance->UnLocking_Level_Method_Call();
  });
  // Reached with no ads manager as well as with no ad. When an ad is shown, the popup is moved
  // away by the reward instead.
  if (!shown && WatchAdsPopUp) MoveAnchored(WatchAdsPopUp, kPopupOut, 0.5f).SetEase(EaseType::Linear);
}

void LevelSelectionMenu::UnLocking_Level_Method_Call() {
  // For PassVariable 3: lock 3 is hidden, card 3 alone animates, its picture gets full colour,
  // "UnlockedLevels3" becomes 1, and its burst and hand show. "PopUpValue" is not changed, so the
  // next Start highlights the card remembered before.
  if (WatchAdsPopUp) MoveAnchored(WatchAdsPopUp, kPopupOut, 0.5f).SetEase(EaseType::Linear);
  if (GameObject* lock = At(LevelUnlock, PassVariable)) lock->SetActive(false);
  // Every animation is stopped before one is started, so the previously highlighted card does not
  // keep moving beside the new one.
  for (GameObject* card : GamePlayPopUp_Level)
    if (auto* anim = card ? card->Get<OnOffAnimation>() : nullptr) anim->setEnabled(false);
  if (GameObject* card = At(GamePlayPopUp_Level, PassVariable))
    if (auto* anim = card->Get<OnOffAnimation>()) anim->setEnabled(true);
  ShowInColour(PassVariable);
  // Only indexes 0 to 4 are stored, the same five keys that the parents' corner removes on a
  // reset.
  if (PassVariable >= 0 && PassVariable <= 4) Settings::SetInt(UnlockKey(PassVariable), 1);
  PlayEffect(&SoundManager::ParticleSound1);
  if (ParticleSystem* burst = At(UnlockBursts, PassVariable)) burst->Play();
  ShowHand(PassVariable);
}

void LevelSelectionMenu::SettingPopUpOn() { OpenSettingsPopup(Settingpanel); }

// The argument is the lock object, not the card: hiding it shows the level as open. Neither this
// nor LockLevel writes the setting, so the next Start decides again from the store.
void LevelSelectionMenu::UnlockLevel(GameObject* level) {
  if (level) level->SetActive(false);
}

void LevelSelectionMenu::LockLevel(GameObject* level) {
  if (level) level->SetActive(true);
}

}  // namespace game
