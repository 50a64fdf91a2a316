// Where the player is, as far as the device says: the emergency number the
// phone in the rescue scenes lights up. A child learns the number of home.
#pragma once
#include <string>

namespace platform {

// The locale the device speaks: the first of LC_ALL, LC_MESSAGES and LANG
// that is set ("en_GB.UTF-8"); in a browser, the first of the page's
// languages that names a region ("de-AT"), else its first language. Empty
// when nothing says.
std::string DeviceLocale();

// The two-letter region of a locale in capitals ("en_GB.UTF-8" -> "GB",
// "zh-Hant-TW" -> "TW", "de" or "C" -> "").
std::string RegionOf(const std::string& locale);

// The emergency number for a locale's region: "911" in North America,
// "999" in the United Kingdom, "000" in Australia, "112" in Europe and
// everywhere else; "911" when the locale names no region.
std::string EmergencyNumberFor(const std::string& locale);
inline std::string EmergencyNumber() { return EmergencyNumberFor(DeviceLocale()); }

}  // namespace platform
