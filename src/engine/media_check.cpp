#include "engine/media_check.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include "engine/app.h"

namespace rr {

namespace {

uint32_t Be32(std::string_view b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
         uint32_t(uint8_t(b[at + 3]));
}
uint16_t Be16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) << 8 | uint8_t(b[at + 1])); }
uint32_t Le32(std::string_view b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t Le16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

// The PNG (zlib) checksum: CRC-32, reflected, polynomial 0xEDB88320.
uint32_t Crc32(std::string_view b) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (char ch : b) c = table[(c ^ uint8_t(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The Ogg page checksum: CRC-32, not reflected, polynomial 0x04C11DB7, no
// final inversion; the checksum field itself counts as zeros.
uint32_t OggCrc(std::string_view page) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n << 24;
      for (int k = 0; k < 8; ++k) c = c & 0x80000000u ? (c << 1) ^ 0x04C11DB7u : c << 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0;
  for (size_t i = 0; i < page.size(); ++i) {
    uint8_t byte = i >= 22 && i < 26 ? 0 : uint8_t(page[i]);
    c = (c << 8) ^ table[((c >> 24) ^ byte) & 0xFF];
  }
  return c;
}

bool Fail(std::string& why, const std::string& what) {
  why = what;
  return false;
}

std::string Tag(std::string_view b, size_t at) {
  std::string t(b.substr(at, 4));
  for (char& c : t)
    if (uint8_t(c) < 0x20 || uint8_t(c) > 0x7e) c = '?';
  return t;
}

}  // namespace

bool CheckPng(std::string_view b, std::string& why) {
  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (b.size() < 8 || b.substr(0, 8) != std::string_view(kSignature, 8)) return Fail(why, "not a PNG file (no PNG signature)");
  size_t at = 8;
  int chunks = 0, idats = 0;
  bool palette = false, idatRunOver = false;
  uint8_t colourType = 0;
  while (true) {
    if (at == b.size()) return Fail(why, "cut short: it ends before its IEND chunk");
    if (b.size() - at < 12) return Fail(why, "cut short inside a chunk header at byte " + std::to_string(at));
    uint32_t len = Be32(b, at);
    std::string type = Tag(b, at + 4);
    for (char c : type)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
        return Fail(why, "a chunk at byte " + std::to_string(at) + " has no valid name");
    if (len > 0x7FFFFFFFu || b.size() - at - 12 < len)
      return Fail(why, "cut short: chunk " + type + " at byte " + std::to_string(at) + " runs past the end");
    if (Crc32(b.substr(at + 4, size_t(len) + 4)) != Be32(b, at + 8 + len))
      return Fail(why, "chunk " + type + " at byte " + std::to_string(at) + " fails its checksum");
    std::string_view data = b.substr(at + 8, len);
    if (++chunks > 100000) return Fail(why, "more than 100000 chunks");
    if (chunks == 1) {
      if (type != "IHDR" || len != 13) return Fail(why, "the first chunk is not its IHDR header");
      uint32_t w = Be32(data, 0), h = Be32(data, 4);
      uint8_t depth = uint8_t(data[8]);
      colourType = uint8_t(data[9]);
      if (w == 0 || h == 0 || w > 16384 || h > 16384)
        return Fail(why, "its size " + std::to_string(w) + " x " + std::to_string(h) + " is not 1 to 16384 each way");
      bool depthOk = false;
      switch (colourType) {
        case 0: depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
        case 3: depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
        case 2: case 4: case 6: depthOk = depth == 8 || depth == 16; break;
        default: return Fail(why, "colour type " + std::to_string(colourType) + " is not one of PNG's");
      }
      if (!depthOk) return Fail(why, "bit depth " + std::to_string(depth) + " does not go with its colour type");
      if (data[10] != 0 || data[11] != 0 || uint8_t(data[12]) > 1)
        return Fail(why, "its IHDR names an unknown compression, filter or interlace method");
    } else if (type == "IHDR") {
      return Fail(why, "a second IHDR chunk");
    } else if (type == "PLTE") {
      if (len == 0 || len % 3 != 0 || len > 768 || idats) return Fail(why, "its PLTE palette is malformed");
      palette = true;
    } else if (type == "IDAT") {
      if (idatRunOver) return Fail(why, "its IDAT chunks are not one after another");
      if (colourType == 3 && !palette) return Fail(why, "a palette picture with no PLTE palette before its pixels");
      ++idats;
    } else if (type == "IEND") {
      if (len != 0) return Fail(why, "its IEND chunk is not empty");
      if (!idats) return Fail(why, "it has no IDAT pixel data");
      return true;  // what follows the end is not read
    } else if (!(type[0] & 0x20)) {
      return Fail(why, "an unknown critical chunk " + type);
    }
    if (idats && type != "IDAT") idatRunOver = true;
    at += 12 + size_t(len);
  }
}

bool CheckOgg(std::string_view b, std::string& why) {
  if (b.size() < 4 || b.substr(0, 4) != "OggS") return Fail(why, "not an Ogg file (no OggS page at its start)");
  size_t at = 0;
  int pages = 0;
  bool ended = false;
  uint32_t serial = 0;
  while (at < b.size()) {
    if (b.size() - at < 27 || b.substr(at, 4) != "OggS")
      return Fail(why, (b.size() - at < 27 ? "cut short in the page at byte " : "no Ogg page at byte ") + std::to_string(at));
    if (b[at + 4] != 0) return Fail(why, "page at byte " + std::to_string(at) + " has an unknown version");
    uint8_t flags = uint8_t(b[at + 5]);
    size_t segments = uint8_t(b[at + 26]);
    if (b.size() - at < 27 + segments) return Fail(why, "cut short in the page at byte " + std::to_string(at));
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += uint8_t(b[at + 27 + i]);
    size_t size = 27 + segments + body;
    if (b.size() - at < size) return Fail(why, "cut short: the page at byte " + std::to_string(at) + " runs past the end");
    std::string_view page = b.substr(at, size);
    if (OggCrc(page) != Le32(page, 22)) return Fail(why, "the page at byte " + std::to_string(at) + " fails its checksum");
    if (pages++ == 0) {
      serial = Le32(page, 14);
      if (!(flags & 0x02)) return Fail(why, "its first page does not begin a stream");
      std::string_view packet = page.substr(27 + segments);
      if (packet.size() >= 30 && packet.substr(0, 7) == std::string_view("\x01vorbis", 7)) {
        if (Le32(packet, 7) != 0 || uint8_t(packet[11]) == 0 || Le32(packet, 12) == 0 || !(packet[29] & 1))
          return Fail(why, "its Vorbis identification header is malformed");
      } else if (!(packet.size() >= 19 && packet.substr(0, 8) == "OpusHead")) {
        return Fail(why, "its first packet is not a Vorbis or Opus header");
      }
    } else if (Le32(page, 14) == serial && ended) {
      return Fail(why, "pages after the end of its stream");
    }
    if (Le32(page, 14) == serial && (flags & 0x04)) ended = true;
    at += size;
  }
  if (!ended) return Fail(why, "cut short: its last page does not end the stream");
  return true;
}

bool CheckWav(std::string_view b, std::string& why) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return Fail(why, "not a WAV file (no RIFF WAVE header)");
  uint64_t riff = uint64_t(Le32(b, 4)) + 8;
  if (riff > b.size()) return Fail(why, "cut short: its header says " + std::to_string(riff) + " bytes, the file has " +
                                            std::to_string(b.size()));
  size_t at = 12, end = size_t(riff);
  bool fmt = false;
  while (at + 8 <= end) {
    std::string id = Tag(b, at);
    uint64_t len = Le32(b, at + 4);
    if (at + 8 + len > end) return Fail(why, "cut short: chunk \"" + id + "\" runs past the end");
    std::string_view data = b.substr(at + 8, size_t(len));
    if (id == "fmt ") {
      if (len < 16) return Fail(why, "its fmt chunk is too short");
      uint16_t format = Le16(data, 0), channels = Le16(data, 2), align = Le16(data, 12), bits = Le16(data, 14);
      uint32_t rate = Le32(data, 4);
      if (format != 1 && format != 3 && format != 0xFFFE) return Fail(why, "sample format " + std::to_string(format) + " is not PCM");
      if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000 || !(bits == 8 || bits == 16 || bits == 24 || bits == 32) ||
          align != channels * bits / 8)
        return Fail(why, "its fmt chunk is malformed");
      fmt = true;
    } else if (id == "data") {
      if (!fmt) return Fail(why, "its sound data comes before its fmt chunk");
      return true;
    }
    at += 8 + size_t(len) + (len & 1);
  }
  return Fail(why, fmt ? "cut short: it has no data chunk" : "it has no fmt chunk");
}

bool CheckFont(std::string_view b, std::string& why) {
  if (b.size() < 12) return Fail(why, "cut short: no font header");
  size_t base = 0;
  if (b.substr(0, 4) == "ttcf") {
    // A collection: the first font in it is the one used.
    if (b.size() < 16 || Be32(b, 8) == 0) return Fail(why, "a font collection with no fonts");
    base = Be32(b, 12);
    if (base > b.size() - 12) return Fail(why, "cut short: its first font is past the end");
  }
  uint32_t version = Be32(b, base);
  if (version != 0x00010000u && b.substr(base, 4) != "true" && b.substr(base, 4) != "OTTO")
    return Fail(why, "not a TrueType or OpenType font");
  size_t tables = Be16(b, base + 4);
  if (tables == 0 || tables > 200) return Fail(why, "its table directory is malformed");
  if (b.size() - base - 12 < tables * 16) return Fail(why, "cut short inside its table directory");
  std::set<std::string> have;
  for (size_t i = 0; i < tables; ++i) {
    size_t rec = base + 12 + 16 * i;
    std::string tag = Tag(b, rec);
    uint32_t sum = Be32(b, rec + 4), offset = Be32(b, rec + 8), len = Be32(b, rec + 12);
    if (offset > b.size() || len > b.size() - offset) return Fail(why, "cut short: its " + tag + " table runs past the end");
    // Each table's checksum: its big-endian 32-bit words, added up (the head
    // table with its whole-file adjustment taken as 0).
    uint32_t s = 0;
    const bool head = tag == "head";
    const size_t whole = len & ~size_t(3);
    for (size_t k = 0; k < whole; k += 4) s += Be32(b, offset + k);
    if (whole < len && !(head && whole == 8)) {
      uint32_t word = 0;
      for (size_t m = 0; m < 4; ++m) word = word << 8 | (whole + m < len ? uint8_t(b[offset + whole + m]) : 0u);
      s += word;
    }
    if (head && whole > 8) s -= Be32(b, offset + 8);
    if (s != sum) return Fail(why, "its " + tag + " table fails its checksum");
    if (tag == "head" && (len < 54 || Be32(b, offset + 12) != 0x5F0F3CF5u)) return Fail(why, "its head table is malformed");
    have.insert(tag);
  }
  for (const char* need : {"head", "cmap", "hhea", "hmtx", "maxp"})
    if (!have.count(need)) return Fail(why, std::string("it has no ") + need + " table");
  if (!(have.count("glyf") && have.count("loca")) && !have.count("CFF ") && !have.count("CFF2"))
    return Fail(why, "it has no glyph outlines");
  return true;
}

bool ReadMedia(const std::string& path, MediaKind kind, std::string& bytes, std::string& why, size_t most) {
  bytes.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(why, "it cannot be opened");
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) return Fail(why, "it cannot be read");
  if (size_t(size) > most) return Fail(why, "it is larger than " + std::to_string(most >> 20) + " MB");
  in.seekg(0);
  bytes.resize(size_t(size));
  if (!in.read(bytes.data(), size)) return Fail(why, "it cannot be read");
  switch (kind) {
    case MediaKind::Png: return CheckPng(bytes, why);
    case MediaKind::Ogg: return CheckOgg(bytes, why);
    case MediaKind::Wav: return CheckWav(bytes, why);
    case MediaKind::Font: return CheckFont(bytes, why);
  }
  return true;
}

namespace {
std::mutex g_reportedMutex;
std::map<std::string, std::string> g_reported;  // path: why
}  // namespace

void ReportDamagedMedia(const std::string& path, const std::string& why, const std::string& instead) {
  {
    std::lock_guard lock(g_reportedMutex);
    if (!g_reported.emplace(path, why).second) return;
  }
  std::string line = path + " cannot be used (" + why + "); " + instead;
  std::fprintf(stderr, "rescue-ride: %s\n", line.c_str());
  App::Log(line);
}

bool ReportedMedia(const std::string& path, std::string* why) {
  std::lock_guard lock(g_reportedMutex);
  auto it = g_reported.find(path);
  if (it == g_reported.end()) return false;
  if (why) *why = it->second;
  return true;
}

void ForgetReportedMedia() {
  std::lock_guard lock(g_reportedMutex);
  g_reported.clear();
}

}  // namespace rr
