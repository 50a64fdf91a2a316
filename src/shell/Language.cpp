#include "shell/Language.h"

#include <algorithm>

#include "engine/app.h"
#include "engine/lang.h"
#include "engine/store.h"
#include "platform/Device.h"

namespace game {

using namespace rr;

void UseFamilyLanguage() {
  std::vector<std::string> available = Lang::Available();
  std::string stored = Settings::GetString("Language");
  if (!stored.empty()) {
    if (std::find(available.begin(), available.end(), stored) != available.end() && Lang::Use(stored)) return;
    App::Log("the stored language \"" + stored + "\" is not shipped; choosing from the device's languages");
  }
  Lang::Use(Lang::Pick(platform::PreferredLanguages(), available));
}

bool ChooseLanguage(const std::string& code) {
  if (!Lang::Use(code)) return false;
  Settings::SetString("Language", code);
  return true;
}

std::string FormatText(const std::string& key, const std::string& value) {
  std::string text = Lang::Text(key);
  size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, value);
  return text;
}

std::string MinutesText(int seconds) {
  int minutes = seconds / 60;
  return FormatText(minutes == 1 ? "time.minute" : "time.minutes", std::to_string(minutes));
}

const std::vector<std::string>& TextKeysUsedByCode() {
  static const std::vector<std::string> keys = {
      "gate.digit0", "gate.digit1", "gate.digit2", "gate.digit3", "gate.digit4", "gate.digit5", "gate.digit6",
      "gate.digit7", "gate.digit8", "gate.digit9", "corner.today", "corner.week", "corner.ads.often", "corner.ads.often.spec",
      "time.minute", "time.minutes"};
  return keys;
}

}  // namespace game
