// The family's language for the whole game: the grown-up's choice kept in
// the store ("Language"), else the system's locale or the browser's
// languages, else English (engine/lang.h has the catalogues).
#pragma once
#include <string>
#include <vector>

namespace game {

// As the game starts: the stored choice, or the best match for the device.
void UseFamilyLanguage();
// A grown-up chose a language: used at once and kept.
bool ChooseLanguage(const std::string& code);
// The catalogue's text for key with "{0}" replaced by value.
std::string FormatText(const std::string& key, const std::string& value);
// "12 minutes" in the current language.
std::string MinutesText(int seconds);
// The catalogue keys the code shows (the scenes' own are in their files).
const std::vector<std::string>& TextKeysUsedByCode();
// Every catalogue in dataDir/lang held to English's texts and spoken lines,
// and English to every key the scenes, prefabs and code use: what is wrong,
// each with its file (none: all is well). The build fails on any.
std::vector<std::string> CheckCatalogues(const std::string& dataDir);

}  // namespace game
