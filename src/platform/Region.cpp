/*
 * Turns the device's language setting into a two-letter region, and the region into an emergency
 * number. DeviceLocale finds a raw locale string, RegionOf cuts it down to the capitals, and
 * EmergencyNumberFor chooses by them. In the browser DeviceLocale also calls RegionOf, to pick
 * among the page's languages. Nothing is kept between calls.
 */
#include "platform/Region.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

namespace {

#ifdef __EMSCRIPTEN__
// The page's languages, most wanted first, separated by commas, into buf
// (cut to its size).
EM_JS(void, PageLanguages, (char* buf, int size), {
  var l = (navigator.languages && navigator.languages.length) ? navigator.languages.join(",")
                                                               : (navigator.language || "");
  stringToUTF8(l, buf, size);
});

// Empty parts are kept: "a,,b" gives three, and an empty string gives one empty part, not none.
std::vector<std::string> Split(std::string_view s, std::string_view seps) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (seps.find(c) != std::string_view::npos) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}
#endif

}  // namespace

std::string DeviceLocale() {
#ifdef __EMSCRIPTEN__
  char raw[512] = {};
  PageLanguages(raw, int(sizeof raw));
  std::string all = raw;
  std::vector<std::string> langs = Split(all, ",");
  for (const std::string& l : langs)
    if (!RegionOf(l).empty()) return l;
  return langs.empty() ? std::string() : langs.front();
#else
  // A variable that is set but empty counts as unset, so the next one is asked.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return v;
  return {};
#endif
}

std::string RegionOf(const std::string& locale) {
  // language[_-]Script?[_-]REGION, then .codeset and @modifier
  std::string_view s = locale;
  // The codeset goes first: left in, "en_GB.UTF-8" would split into "GB.UTF" and "8", and no part
  // would have two letters.
  s = s.substr(0, s.find_first_of(".@"));
  // The parts after the language, one after another (no list is made).
  for (size_t at = s.find_first_of("_-"); at != std::string_view::npos;) {
    size_t next = s.find_first_of("_-", at + 1);
    std::string_view p = s.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    at = next;
    // A script such as "Hant" or a numeric area such as "419" fails this test and is passed over.
    // The casts matter because isalpha is undefined for negative char values.
    if (p.size() == 2 && std::isalpha((unsigned char)p[0]) && std::isalpha((unsigned char)p[1])) {
      std::string r(p);
      for (char& c : r) c = char(std::toupper((unsigned char)c));
      return r;
    }
  }
  return {};
}

std::string EmergencyNumberFor(const std::string& locale) {
  const std::string r = RegionOf(locale);
  if (r.empty()) return "911";
  // North America's number (the United States with Puerto Rico, Canada, Mexico)
  static constexpr std::string_view k911[] = {"US", "CA", "PR", "MX"};
  if (std::find(std::begin(k911), std::end(k911), r) != std::end(k911)) return "911";
  if (r == "GB") return "999";
  if (r == "AU") return "000";
  return "112";
}

}  // namespace platform
