#include "engine/lang.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/app.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/components.h"
#include "engine/mix.h"
#include "engine/world.h"

namespace rr {

namespace fs = std::filesystem;

// The spoken lines are the catalogues' (the mix ducks the loops under them).
bool IsSpokenClip(std::string_view id) {
  if (size_t slash = id.rfind('/'); slash != std::string_view::npos) id = id.substr(slash + 1);
  return !id.empty() && Lang::Spoken(id);
}

namespace {

std::string Path(const std::string& code) { return (fs::path(Assets::dataDir) / "lang" / (code + ".json")).string(); }

bool PlainCode(const std::string& code) {
  if (code.size() < 2 || code.size() > 3) return false;
  return std::all_of(code.begin(), code.end(), [](unsigned char c) { return c >= 'a' && c <= 'z'; });
}

// Every text of the tree that came from the catalogue, in the new language.
void Retext(GameObject* o) {
  if (!o) return;
  if (Text* t = o->Get<Text>())
    if (!t->key.empty()) t->text = Lang::Text(t->key);
  for (GameObject* c : o->children()) Retext(c);
}

}  // namespace

bool Lang::Read(const std::string& path, Catalogue& out, std::string& why) {
  std::ifstream in(path);
  if (!in) {
    why = path + ": cannot be read";
    return false;
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    why = path + ": not JSON (" + e.what() + ")";
    return false;
  }
  if (!j.is_object()) {
    why = path + ": not an object";
    return false;
  }
  Catalogue c;
  c.code = fs::path(path).stem().string();
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
    why = path + ": \"name\" (the language's own name) is missing";
    return false;
  }
  c.name = j["name"].get<std::string>();
  for (const char* part : {"texts", "spoken"}) {
    if (!j.contains(part) || !j[part].is_object()) {
      why = path + ": \"" + part + "\" is missing or not an object";
      return false;
    }
    auto& into = std::string(part) == "texts" ? c.texts : c.spoken;
    for (auto& [k, v] : j[part].items()) {
      if (!v.is_string() || v.get<std::string>().empty()) {
        why = path + ": " + part + " \"" + k + "\" is not a text";
        return false;
      }
      into[k] = v.get<std::string>();
    }
  }
  out = std::move(c);
  return true;
}

std::vector<std::string> Lang::Available() {
  std::vector<std::string> codes;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(fs::path(Assets::dataDir) / "lang", ec)) {
    if (e.path().extension() != ".json") continue;
    std::string code = e.path().stem().string();
    if (PlainCode(code)) codes.push_back(code);
  }
  std::sort(codes.begin(), codes.end(), [](const std::string& a, const std::string& b) {
    if ((a == "en") != (b == "en")) return a == "en";
    return a < b;
  });
  return codes;
}

std::string Lang::Pick(const std::vector<std::string>& preferred, const std::vector<std::string>& available) {
  for (const std::string& locale : preferred) {
    // The language part: up to the first '_', '-', '.' or '@', in lower case.
    std::string part;
    for (char ch : locale) {
      if (ch == '_' || ch == '-' || ch == '.' || ch == '@') break;
      part += char(std::tolower(static_cast<unsigned char>(ch)));
    }
    if (part.empty() || part == "c" || part == "posix") continue;
    if (std::find(available.begin(), available.end(), part) != available.end()) return part;
  }
  return "en";
}

bool Lang::Use(const std::string& code) {
  if (!PlainCode(code)) {
    App::Log("language \"" + code + "\" is not a language code; staying with \"" + current_.code + "\"");
    return false;
  }
  Catalogue c;
  std::string why;
  if (!Read(Path(code), c, why)) {
    App::Log("language \"" + code + "\" cannot be used (" + why + "); staying with \"" +
             (current_.code.empty() ? std::string("none") : current_.code) + "\"");
    return false;
  }
  if (english_.code.empty() || code == "en") {
    Catalogue en;
    if (code == "en") en = c;
    else if (!Read(Path("en"), en, why)) App::Log("the English catalogue cannot be read (" + why + ")");
    english_ = std::move(en);
  }
  bool changed = current_.code != code;
  // The spoken lines played so far were in the old language.
  std::set<std::string> lines;
  for (auto& [k, v] : current_.spoken) lines.insert(k);
  current_ = std::move(c);
  for (auto& [k, v] : current_.spoken) lines.insert(k);
  if (!changed) return true;
  for (const std::string& clip : lines) Audio::Backend().Forget(clip);
  for (GameObject* r : World::Get().allRoots()) Retext(r);
  App::Log("language " + current_.code);
  for (auto& f : onChanged)
    if (f) f();
  return true;
}

const std::string& Lang::Text(const std::string& key) {
  Ensure();
  auto it = current_.texts.find(key);
  if (it != current_.texts.end()) return it->second;
  it = english_.texts.find(key);
  if (it != english_.texts.end()) return it->second;
  static std::set<std::string> told;
  static std::map<std::string, std::string> keys;
  if (told.insert(key).second) App::Log("no text \"" + key + "\" in the language catalogues");
  return keys.emplace(key, key).first->second;
}

void Lang::Reset() {
  current_ = {};
  english_ = {};
  tried_ = false;
  onChanged.clear();
}

}  // namespace rr
