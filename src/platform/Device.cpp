#include "platform/Device.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/assets.h"
#include "engine/store.h"

namespace platform {

void KeepScreenOn() { SDL_DisableScreenSaver(); }

bool IsPlainWebAddress(const std::string& url) {
  std::string rest;
  if (url.rfind("https://", 0) == 0) rest = url.substr(8);
  else if (url.rfind("http://", 0) == 0) rest = url.substr(7);
  else return false;
  if (rest.empty() || rest[0] == '/' || url.size() > 2000) return false;
  for (unsigned char c : url) {
    if (c <= 0x20 || c >= 0x7f) return false;
    if (c == '"' || c == '\'' || c == '`' || c == '\\' || c == '<' || c == '>' || c == '|' || c == ';' || c == '$')
      return false;
  }
  return true;
}

bool OpenWebPage(const std::string& url) {
  if (!IsPlainWebAddress(url)) {
    rr::App::Log("not opening \"" + url + "\": not a plain web address");
    return false;
  }
  rr::App::OpenURL(url);
  return true;
}

std::string PackageId() { return rr::App::packageId; }

namespace {
// The config's value for key, or null when absent or unreadable.
nlohmann::json ConfigValue(const std::string& key) {
  std::ifstream in(std::filesystem::path(rr::Assets::dataDir) / "config.json");
  if (!in) return nullptr;
  try {
    nlohmann::json j = nlohmann::json::parse(in);
    if (j.is_object() && j.contains(key)) return j[key];
  } catch (const std::exception&) {
    rr::App::Log("assets/config.json cannot be read");
  }
  return nullptr;
}

int g_childDirected = -1;  // not read yet
}  // namespace

std::string ConfigString(const std::string& key) {
  nlohmann::json v = ConfigValue(key);
  return v.is_string() ? v.get<std::string>() : std::string();
}

bool ConfigBool(const std::string& key, bool fallback) {
  nlohmann::json v = ConfigValue(key);
  if (v.is_null()) return fallback;
  if (!v.is_boolean()) {
    rr::App::Log("assets/config.json: \"" + key + "\" is not true or false");
    return fallback;
  }
  return v.get<bool>();
}

double ConfigNumber(const std::string& key, double fallback, double least, double most) {
  nlohmann::json v = ConfigValue(key);
  if (v.is_null()) return fallback;
  if (!v.is_number() || !(v.get<double>() >= least && v.get<double>() <= most)) {
    auto number = [](double x) {
      char text[32];
      std::snprintf(text, sizeof text, "%g", x);
      return std::string(text);
    };
    rr::App::Log("assets/config.json: \"" + key + "\" is " + v.dump() + ", not a number from " + number(least) + " to " +
                 number(most) + "; using " + number(fallback));
    return fallback;
  }
  return v.get<double>();
}

bool ChildDirected() {
  // A grown-up's choice in the parents' corner, else the config's.
  if (g_childDirected < 0)
    g_childDirected = rr::Settings::HasKey("ChildDirected") ? (rr::Settings::GetInt("ChildDirected") == 1 ? 1 : 0)
                                                            : (ConfigBool("childDirected", true) ? 1 : 0);
  return g_childDirected == 1;
}

void ChooseChildDirected(bool on) {
  rr::Settings::SetInt("ChildDirected", on ? 1 : 0);
  SetChildDirected(on);
}

bool BannersOnly() { return rr::Settings::GetInt("FewerAds") == 1; }

void SetChildDirected(bool on) { g_childDirected = on ? 1 : 0; }

int LocalDay() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Days from the civil date (H. Hinnant's days_from_civil).
  int y = local.tm_year + 1900, m = local.tm_mon + 1, d = local.tm_mday;
  y -= m <= 2;
  int era = (y >= 0 ? y : y - 399) / 400;
  int yoe = y - era * 400;
  int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::vector<std::string> PreferredLanguages() {
  std::vector<std::string> out;
  // The desktop's own setting first, as the shell gives it.
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string all = v;
    // LANGUAGE may list several: "es:en".
    size_t from = 0;
    while (from <= all.size()) {
      size_t to = all.find(':', from);
      if (to == std::string::npos) to = all.size();
      if (to > from) out.push_back(all.substr(from, to - from));
      from = to + 1;
    }
  }
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    for (SDL_Locale* l = locales; l->language; ++l)
      out.push_back(std::string(l->language) + (l->country ? std::string("_") + l->country : std::string()));
    SDL_free(locales);
  }
  return out;
}

}  // namespace platform
