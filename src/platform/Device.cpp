#include "platform/Device.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/assets.h"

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
  if (g_childDirected < 0) g_childDirected = ConfigBool("childDirected", true) ? 1 : 0;
  return g_childDirected == 1;
}

void SetChildDirected(bool on) { g_childDirected = on ? 1 : 0; }

}  // namespace platform
