// Pictures, sounds and fonts are read whole and checked by their format's
// own rules before a decoder sees them: a file cut short or with a flipped
// byte never reaches the decoder (which may loop on it or warn without
// end). A damaged file is reported once, with its path; the game then shows
// a placeholder (a picture), stays silent (a sound) or takes the next font.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace rr {

enum class MediaKind { Png, Ogg, Wav, Font };

// Read the file whole (at most `most` bytes) and check it as `kind`; false
// with why ("cut short: no IEND chunk", "chunk IDAT fails its checksum").
bool ReadMedia(const std::string& path, MediaKind kind, std::string& bytes, std::string& why,
               size_t most = size_t(64) << 20);

bool CheckPng(std::string_view bytes, std::string& why);
bool CheckOgg(std::string_view bytes, std::string& why);
bool CheckWav(std::string_view bytes, std::string& why);
bool CheckFont(std::string_view bytes, std::string& why);

// Say once per path that a file cannot be used (on stderr and in the debug
// log): "the picture .../popup_panel.png is damaged (cut short ...); a
// placeholder is shown instead". Safe from any thread.
void ReportDamagedMedia(const std::string& path, const std::string& why, const std::string& instead);
// Whether the file was reported: it is not read or decoded again (so a
// decoder says what it says about it once).
bool ReportedMedia(const std::string& path, std::string* why = nullptr);
// Tests: forget what was reported.
void ForgetReportedMedia();

}  // namespace rr
