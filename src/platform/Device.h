// Small services of the device: keeping the screen awake, opening a web
// page, the app's package identifier, and the game's settings file.
#pragma once
#include <string>
#include <vector>

namespace platform {

// The screen never dims while the game runs.
void KeepScreenOn();

// Open an https (or http) address in the user's browser. The address is
// handed to the system as one argument, never through a shell; anything
// that is not a plain web address (other schemes, spaces, quotes, control
// characters) is refused and logged. Returns whether it was handed on.
bool OpenWebPage(const std::string& url);
bool IsPlainWebAddress(const std::string& url);

// The app's own package identifier as the store knows it.
std::string PackageId();

// A text setting from assets/config.json ("" when absent or unreadable).
std::string ConfigString(const std::string& key);
// A yes/no setting from assets/config.json (fallback when absent, unreadable
// or not true/false).
bool ConfigBool(const std::string& key, bool fallback);
// A number setting from assets/config.json, from least to most; fallback when
// absent, and (with a log line naming the key) when not a number in range.
double ConfigNumber(const std::string& key, double fallback, double least, double most);

// The game is directed at children (a grown-up's choice in the parents'
// corner, else "childDirected" in the config, on unless set false): every ad
// request and the consent request say so, and no app-open ad is loaded.
// Read once; tests may set it.
bool ChildDirected();
void SetChildDirected(bool on);
// The grown-up's choice, kept in the store ("ChildDirected").
void ChooseChildDirected(bool on);
// "Fewer ads": a grown-up chose banners only for this device ("FewerAds" in
// the store); no full-screen ad is shown.
bool BannersOnly();

// Today on the device's calendar: days since 1 January 1970, local time.
int LocalDay();

// The family's preferred languages, most wanted first ("es_ES", "it-IT"):
// the system's locale on the desktop, the browser's languages in a page.
std::vector<std::string> PreferredLanguages();

}  // namespace platform
