#include "shell/ParentalGate.h"

#include "ads/AdsManager.h"
#include "engine/app.h"
#include "engine/lang.h"
#include "engine/world.h"
#include "platform/Device.h"
#include "shell/ParentsCorner.h"
#include "shell/SoundManager.h"

namespace game {

using namespace rr;

const char* ParentalGate::DigitWord(int d) {
  static const char* keys[] = {"gate.digit0", "gate.digit1", "gate.digit2", "gate.digit3", "gate.digit4",
                               "gate.digit5", "gate.digit6", "gate.digit7", "gate.digit8", "gate.digit9"};
  return d >= 0 && d <= 9 ? Lang::Text(keys[d]).c_str() : "";
}

void ParentalGate::Describe(Fields& f) {
  f.ref("Shown", Shown);
  f.ref("Words", Words);
  f.ref("Slots", Slots);
  f.value("TimeOut", TimeOut);
  f.ref("AskSound", AskSound);
  f.op("Key", [this](int d) { Key(d); });
  f.op("Close", [this] { Close(); });
}

void ParentalGate::Start() {
  Instance = this;
  if (Shown) Shown->SetActive(false);
}

void ParentalGate::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  // Left with its scene while open: the ads come back in the next.
  if (showing())
    if (AdsManager* ads = Ads()) ads->HoldAds(false);
}

void ParentalGate::Open(const std::string& url) {
  Ask("open " + url, [url] { platform::OpenWebPage(url); });
}

void ParentalGate::Ask(const std::string& what, std::function<void()> passed) {
  if (!Shown) return;
  passed_ = std::move(passed);
  entered_.clear();
  number_.clear();
  std::string words;
  for (int i = 0; i < 3; ++i) {
    int d = App::RandomRange(0, 10);
    number_ += char('0' + d);
    words += std::string(i ? ", " : "") + DigitWord(d);
  }
  if (Words) Words->text = words;
  for (Text* s : Slots)
    if (s) s->text = "";
  waited_ = 0;
  PlayEffect(&SoundManager::PopUpShowSound);
  // Spoken in the family's language: what to do, not the number, which a
  // child who knows the digits could then tap.
  if (SoundManager* sound = SoundManager::instance) sound->PlayEffect(AskSound);
  // No ad shows beside a grown-up's answer.
  if (AdsManager* ads = Ads()) ads->HoldAds(true);
  Shown->SetActive(true);
  App::Log("grown-ups' gate asks for " + number_ + " to " + what);
}

void ParentalGate::Key(int digit) {
  if (!showing() || digit < 0 || digit > 9) return;
  size_t at = entered_.size();
  if (at >= number_.size() || number_[at] != char('0' + digit)) {
    // Not the number: nothing opens.
    PlayEffect(&SoundManager::PopUpCloseSound);
    App::Log("grown-ups' gate: wrong digit, nothing opened");
    Hide(true);
    return;
  }
  entered_ += char('0' + digit);
  if (at < Slots.size() && Slots[at]) Slots[at]->text = std::string(1, char('0' + digit));
  waited_ = 0;
  PlayEffect(&SoundManager::NumberDialSound);
  if (entered_ == number_) {
    std::function<void()> passed = std::move(passed_);
    Hide(true);
    App::Log("grown-ups' gate passed");
    if (passed) passed();
  }
}

void ParentalGate::Close() {
  if (!showing()) return;
  PlayEffect(&SoundManager::buttonClick);
  Hide(true);
}

void ParentalGate::Hide(bool restoreBanners) {
  passed_ = nullptr;
  entered_.clear();
  if (Shown) Shown->SetActive(false);
  if (restoreBanners)
    if (AdsManager* ads = Ads()) ads->HoldAds(false);
}

void ParentalGate::Update() {
  if (!showing()) return;
  waited_ += Time::unscaledDeltaTime;
  if (waited_ >= TimeOut) {
    App::Log("grown-ups' gate: no answer, nothing opened");
    Hide(true);
  }
}

void OpenLinkForGrownUps(const std::string& url) {
  if (!platform::ConfigBool("parentalGate", true) || (ParentsCorner::Instance && ParentsCorner::Instance->showing())) {
    platform::OpenWebPage(url);
    return;
  }
  if (ParentalGate::Instance) ParentalGate::Instance->Open(url);
  else App::Log("no grown-ups' gate in this scene: not opening " + url);
}

}  // namespace game
