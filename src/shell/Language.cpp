/*
 * Sets the game's language, fills numbers into its texts and checks the catalogue files against
 * each other. At start the stored "Language" is tried first, then the device's languages;
 * ChooseLanguage is the one place here that writes the setting. MinutesText builds on FormatText,
 * which looks its key up in the current catalogue. CheckCatalogues gathers the keys in use from
 * the scene files and TextKeysUsedByCode, then compares the catalogues key by key.
 */
#include "shell/Language.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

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
    // Lang::Use is tried only for a listed code; if it fails, control falls through to the
    // device's languages.
    if (std::find(available.begin(), available.end(), stored) != available.end() && Lang::Use(stored)) return;
    App::Log("the stored language \"" + stored + "\" is not shipped; choosing from the device's languages");
  }
  // This pick is not stored, so without a usable stored choice the next start picks again.
  Lang::Use(Lang::Pick(platform::PreferredLanguages(), available));
}

bool ChooseLanguage(const std::string& code) {
  // Use comes first so that a code which fails to load is never stored.
  if (!Lang::Use(code)) return false;
  Settings::SetString("Language", code);
  return true;
}

std::string FormatText(const std::string& key, const std::string& value) {
  std::string text = Lang::Text(key);
  // Only the first "{0}" is replaced; a text without one comes back unchanged.
  size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, value);
  return text;
}

std::string MinutesText(int seconds) {
  // Whole minutes, rounded down: 59 s gives 0 and the plural key, 119 s gives 1 and the singular.
  int minutes = seconds / 60;
  return FormatText(minutes == 1 ? "time.minute" : "time.minutes", std::to_string(minutes));
}

const std::vector<std::string>& TextKeysUsedByCode() {
  // CheckCatalogues cannot see keys written in code, so a key newly used there must be added here
  // to be checked.
  static const std::vector<std::string> keys = {
      "gate.digit0", "gate.digit1", "gate.digit2", "gate.digit3", "gate.digit4", "gate.digit5", "gate.digit6",
      "gate.digit7", "gate.digit8", "gate.digit9", "corner.today", "corner.week", "corner.ads.often", "corner.ads.often.spec",
      "time.minute", "time.minutes"};
  return keys;
}

namespace {

namespace fs = std::filesystem;

// Every "key" of a text block in the file.
void TextKeys(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    // {"text": {"key": "a"}} adds "a"; the walk then goes on into every value, so nested blocks
    // are found too.
    if (j.contains("text") && j["text"].is_object() && j["text"].contains("key") && j["text"]["key"].is_string())
      out.insert(j["text"]["key"].get<std::string>());
    for (auto& [k, v] : j.items()) TextKeys(v, out);
  } else if (j.is_array()) {
    for (auto& v : j) TextKeys(v, out);
  }
}

}  // namespace

std::vector<std::string> CheckCatalogues(const std::string& dataDir) {
  std::vector<std::string> bad;
  fs::path dir = fs::path(dataDir) / "lang";
  Lang::Catalogue en;
  std::string why;
  // Without English there is nothing to compare with, so its error is the whole result.
  if (!Lang::Read((dir / "en.json").string(), en, why)) return {why};
  std::set<std::string> used(TextKeysUsedByCode().begin(), TextKeysUsedByCode().end());
  for (const char* folder : {"scenes", "prefabs"}) {
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an empty loop instead of
    // an exception.
    for (auto& e : fs::directory_iterator(fs::path(dataDir) / folder, ec)) {
      if (e.path().extension() != ".json") continue;
      std::ifstream in(e.path());
      try {
        // A file that does not parse is reported and adds no keys; the loop goes on with the next.
        TextKeys(nlohmann::json::parse(in), used);
      } catch (const std::exception& ex) {
        bad.push_back(e.path().string() + ": " + ex.what());
      }
    }
  }
  for (const std::string& key : used)
    if (!en.texts.count(key)) bad.push_back((dir / "en.json").string() + ": no text \"" + key + "\" (the game shows it)");
  std::vector<std::string> codes;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") codes.push_back(e.path().stem().string());
  // Directory order is unspecified; sorting keeps the report in the same order from run to run.
  std::sort(codes.begin(), codes.end());
  for (const std::string& code : codes) {
    Lang::Catalogue c;
    std::string path = (dir / (code + ".json")).string();
    if (!Lang::Read(path, c, why)) {
      bad.push_back(why);
      continue;
    }
    // Checks both ways, by key and not by wording: a key only in English is "missing", a key only
    // in this catalogue is "not in English's catalogue".
    auto compare = [&](const auto& mine, const auto& ref, const char* part) {
      for (auto& [k, v] : ref)
        if (!mine.count(k)) bad.push_back(path + ": " + part + " \"" + k + "\" is missing");
      for (auto& [k, v] : mine)
        if (!ref.count(k)) bad.push_back(path + ": " + part + " \"" + k + "\" is not in English's catalogue");
    };
    compare(c.texts, en.texts, "text");
    compare(c.spoken, en.spoken, "spoken line");
  }
  return bad;
}

}  // namespace game
