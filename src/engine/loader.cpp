/*
 * Turns scene JSON into a tree of game objects, or throws a SceneError listing what is wrong with
 * the file. The text is parsed into a document, BuildObject walks it and makes objects with their
 * components, and work that needs other objects waits in two queues held by a shared Ctx. Build
 * runs the field queue first and the call queue second, because calls look up operations that the
 * fields declare. Most mistakes do not stop the reading: they are noted in the Ctx, and Build
 * throws at the end if there are any.
 */
#include "engine/loader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <type_traits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/assets.h"
#include "engine/components.h"
#include "engine/lang.h"
#include "engine/world.h"

namespace rr {

using json = nlohmann::json;

namespace {

// A JSON number that a float can hold (1e39 cannot).
bool FloatOf(const json& j, float& out) {
  // Goes through double so that the size is checked before narrowing: 1e39 fits a double but lies
  // above the float maximum of about 3.4e38. `out` is written on success alone, so callers keep
  // their default when this returns false.
  if (!j.is_number()) return false;
  double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
  out = float(d);
  return true;
}

// A JSON whole number that an int can hold; with `wholeFloats`, 2.0 counts too.
bool IntOf(const json& j, int& out, bool wholeFloats = false) {
  // A double holds any int exactly, so both tests can work on d. 2147483648 is one above INT_MAX
  // and is refused, 2.5 differs from its floor and is refused, and 2.0 gives 2 with `wholeFloats`
  // but is refused without it.
  if (!(j.is_number_integer() || (wholeFloats && j.is_number_float()))) return false;
  double d = j.get<double>();
  if (!(d >= INT_MIN && d <= INT_MAX) || d != std::floor(d)) return false;
  out = j.is_number_integer() ? j.get<int>() : int(d);
  return true;
}

// A number as an author would write it: 5000, 0.5, 1e+30.
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// The biggest scene or prefab file read (the biggest real one is about a
// tenth of a megabyte); objects nested deeper than this are refused, and
// the JSON itself may nest only so far (an object level is two: the object
// and its list of children, and components add a few more).
constexpr size_t kMostFileBytes = 4u << 20;
constexpr int kMostObjectDepth = 64;
// Gives 160. The 65th nested scene object sits at level 131 (the file's object, its list, then two
// levels per object), so a file slightly too deep still parses and gets BuildObject's error
// instead of the reader's.
constexpr int kMostJsonDepth = 2 * kMostObjectDepth + 32;
// Animation sizes no scene comes near (25 keys, 25 tracks, 8 events).
constexpr size_t kMostKeysPerTrack = 2000;
constexpr size_t kMostTracksPerClip = 200;
constexpr size_t kMostClipsPerAnimator = 64;
constexpr size_t kMostEventsPerClip = 256;
// Positions and sizes far beyond any screen (the canvas is 1920 wide) are
// mistakes, and would overflow the physics.
constexpr float kMostCoordinate = 1e6f;

// `ok` tells whether the file opened, not whether it holds anything useful. An empty file gives an
// empty string with `ok` true, and the parser then reports it.
std::string ReadFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  ok = bool(in);
  std::string out;
  if (!ok) return out;
  // Read at most one byte past the limit: the caller says it is too big.
  // The buffer is the file's size (a scene is a few kilobytes: a buffer of
  // the limit's size costs milliseconds to clear), or the limit where the
  // size is not known.
  std::streamoff size = in.tellg();
  in.seekg(0);
  out.resize(size > 0 ? std::min(size_t(size) + 1, kMostFileBytes + 1) : kMostFileBytes + 1);
  // The read asks for more than a normal file holds and so ends in a failed state; gcount, not the
  // stream's state, tells how much came. A 5000-byte file gets a 5001-byte buffer, cut back to
  // 5000 on the next line.
  in.read(out.data(), std::streamsize(out.size()));
  out.resize(size_t(in.gcount()));
  return out;
}

// A long path in an error line: its start and its end.
std::string Shorten(const std::string& s, size_t most = 200) {
  // With the default of 200 the result is exactly 200 bytes: 97 from the start (200 / 2 - 3), 5
  // for the dots and their spaces, and 98 from the end (200 / 2 - 2).
  if (s.size() <= most) return s;
  return s.substr(0, most / 2 - 3) + " ... " + s.substr(s.size() - (most / 2 - 2));
}

// A value as an error line shows it: short, and never the whole of a big
// list or object.
std::string Brief(const json& v) {
  // Lists and objects are answered before dump() runs, so a large one is never written out as
  // text. Other long values are cut to 37 characters plus three dots, 40 in all.
  if (v.is_array()) return v.empty() ? "[]" : "[...]";
  if (v.is_object()) return v.empty() ? "{}" : "{...}";
  std::string s = v.dump();
  return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// Reads JSON text into a document, as nlohmann's own reader does, while
// keeping track of where it is (the object names and the field being
// read): a number too big for a double (1e999) or data nested too deep is
// then an error that names the object and the field, and the nesting never
// grows past kMostJsonDepth (so nothing later recurses deeply over it).
class JsonReader {
 public:
  // The document builder is allowed to throw, and ParseSceneJson catches that. `text_` is a
  // reference used for counting lines, so the text must outlive the reader.
  JsonReader(json& root, const std::string& text) : dom_(root, true), text_(text) {}
  using sax = nlohmann::detail::json_sax_dom_parser<json>;

  // A scalar is counted in its list and then handed to the builder, whose answer is returned.
  // Returning false from one of these callbacks stops the parser.
  bool null() { return Value(), dom_.null(); }
  bool boolean(bool v) { return Value(), dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return Value(), dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return Value(), dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const std::string& s) { return Value(), dom_.number_float(v, s); }
  // The name is known from the moment it is read, so a mistake that stands before the "name" key
  // of the same scene object is reported with "?" in its place.
  bool string(std::string& v) {
    // An object's name, for the error lines.
    if (!frames_.empty() && frames_.back().object && frames_.back().key == "name") frames_.back().name = v;
    return Value(), dom_.string(v);
  }
  bool binary(json::binary_t& v) { return Value(), dom_.binary(v); }
  // Open runs first: at the nesting limit it returns false, and the && keeps the builder from
  // making one more level.
  bool start_object(std::size_t n) { return Open(true) && dom_.start_object(n); }
  bool key(std::string& k) {
    frames_.back().key = k;
    return dom_.key(k);
  }
  // The frame is popped before Value counts: the finished object is an entry of the list around
  // it, and that list is the innermost frame only after the pop. end_array needs the same order.
  bool end_object() {
    frames_.pop_back();
    Value();
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Open(false) && dom_.start_array(n); }
  bool end_array() {
    frames_.pop_back();
    Value();
    return dom_.end_array();
  }
  // Makes the message here instead of passing the error to the builder, which would throw it
  // without the object's name. Id 406 is the library's number for a numeric value too big for a
  // double; the frames still stand at the value being read, so Place can name it.
  bool parse_error(std::size_t at, const std::string& token, const nlohmann::detail::exception& e) {
    error_ = "line " + std::to_string(LineAt(at)) + ": ";
    if (e.id == 406) error_ += Place() + "the number " + token + " is too large";
    else error_ += std::string("broken JSON: ") + e.what();
    return false;
  }
  const std::string& error() const { return error_; }

 private:
  // One open object or list. For an object, `key` is the last key read and `name` its "name" text;
  // for a list, `index` is the entry being read, from 0.
  struct Frame {
    bool object;
    std::string key, name;
    size_t index = 0;
  };
  bool Open(bool object) {
    // Reached when 160 levels are already open. The message has no line number because the parser
    // gives no position with this callback.
    if (frames_.size() >= size_t(kMostJsonDepth)) {
      error_ = Place() + "nested more than " + std::to_string(kMostJsonDepth) + " levels deep";
      return false;
    }
    frames_.push_back({object, "", "", 0});
    return true;
  }
  // A value was read in the innermost list: the next is one further on.
  void Value() {
    if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
  }
  size_t LineAt(size_t at) const {
    at = std::min(at, text_.size());
    return size_t(std::count(text_.begin(), text_.begin() + std::ptrdiff_t(at), '\n')) + 1;
  }
  // "object "Canvas/Car": field "rect.pos": ", or as much of it as is known.
  std::string Place() const {
    // Walks from the outermost frame inwards. Names of scene objects gather in `path`, and `field`
    // starts again at each of them. For the second number of "pos" in Car below Canvas: "objects"
    // is added and Canvas clears it, "children" is added and Car clears it, then come "rect" and
    // "rect.pos", and the innermost list adds "[1]".
    std::string path, field;
    for (size_t i = 0; i < frames_.size(); ++i) {
      const Frame& f = frames_[i];
      // A scene object is an object in a list of objects or children.
      bool sceneObject = f.object && i > 0 && !frames_[i - 1].object && i > 1 && frames_[i - 2].object &&
                         (frames_[i - 2].key == "objects" || frames_[i - 2].key == "children");
      // A prefab file's outermost object is itself an object of the scene. A scene file's
      // outermost object can have a name as well; the key "objects" tells it apart while its list
      // is read.
      bool prefabRoot = f.object && i == 0 && !f.name.empty() && f.key != "objects";
      if (sceneObject || prefabRoot) {
        path += (path.empty() ? "" : "/") + (f.name.empty() ? std::string("?") : f.name);
        field.clear();
        continue;
      }
      if (i == 0) continue;
      const Frame& up = frames_[i - 1];
      if (up.object) field += (field.empty() ? "" : ".") + up.key;
      else field += "[" + std::to_string(up.index) + "]";
    }
    // The loop adds the step that leads into each frame from the one around it. The place reached
    // inside the innermost frame is still missing and is added here.
    if (!frames_.empty()) {
      const Frame& f = frames_.back();
      if (f.object && !f.key.empty()) field += (field.empty() ? "" : ".") + f.key;
      else if (!f.object) field += "[" + std::to_string(f.index) + "]";
    }
    std::string out;
    if (!path.empty()) out += "object \"" + Shorten(path) + "\": ";
    if (!field.empty()) out += "field \"" + Shorten(field) + "\": ";
    return out;
  }

  sax dom_;
  const std::string& text_;
  std::vector<Frame> frames_;
  std::string error_;
};

// Read the text of a scene or prefab file; throws SceneError naming the file.
json ParseSceneJson(const std::string& text, const std::string& file) {
  if (text.size() > kMostFileBytes)
    throw SceneError(file + ": the file is larger than " + std::to_string(kMostFileBytes >> 20) + " MB");
  json root;
  JsonReader reader(root, text);
  bool ok = false;
  try {
    // False means that a callback stopped the parser, and the reader's message then says why.
    // Exceptions from the document builder arrive through the catch below instead.
    ok = json::sax_parse(text, &reader);
  } catch (const json::exception& e) {
    throw SceneError(file + ": broken JSON: " + e.what());
  }
  if (!ok) throw SceneError(file + ": " + (reader.error().empty() ? std::string("broken JSON") : reader.error()));
  return root;
}

// Native size of a generated sprite, from its PNG header.
bool PngSize(const std::string& path, int& w, int& h) {
  // A PNG file has its width at byte 16 and its height at byte 20, highest byte first, so 24 bytes
  // are enough and no picture is decoded. Bytes 0, 0, 1, 44 mean 1 * 256 + 44 = 300. A shorter
  // file returns false and leaves `w` and `h` alone.
  std::ifstream in(path, std::ios::binary);
  unsigned char b[24];
  if (!in.read(reinterpret_cast<char*>(b), 24)) return false;
  if (b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return false;
  w = (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
  h = (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];
  return true;
}

struct Ctx;

// Where paths in a piece of scene data are resolved: the scene, or the root
// of the prefab the data came from.
struct Scope {
  GameObject* root = nullptr;  // nullptr = the scene
  std::string file;
};

// Work put off until the whole scene is built. `run` must capture its own copy of the JSON it
// needs: a prefab's merged entry is a local of BuildObject and is gone by then. Pointers to
// objects and components may be captured, since the scene's tree owns them while the queues run.
struct Pending {
  GameObject* obj;
  Scope scope;
  std::function<void(Ctx&)> run;
};

// The state one load carries through the builders: the scene, the two queues, the errors and the
// counters that bound the input. Build makes a new one for each load, so nothing carries over
// between files.
struct Ctx {
  std::string file;
  Scene* scene = nullptr;
  std::vector<Pending> describe;  // behaviours and component references
  std::vector<Pending> calls;     // buttons and animation events (need the operations)
  std::vector<std::string> errors;
  int prefabDepth = 0;
  int depth = 0;  // objects above the one being built (prefabs' too)
  bool tooDeep = false;
  std::vector<std::string> prefabChain;  // the prefabs being built, outermost first
  size_t objects = 0;                    // built so far in this load
  static constexpr size_t kMaxObjects = 20000;

  void Error(const std::string& where, const std::string& msg) { Line(where + ": " + msg); }
  void Line(const std::string& line) {
    // The first 20 mistakes are kept and later ones dropped, so a file broken throughout still
    // gives a readable message. Nothing removes an entry during a load, and a single one makes
    // Build throw.
    if (errors.size() < 20) errors.push_back(line);
  }
  GameObject* Resolve(const Scope& s, const std::string& path) const {
    // An empty path or "." is the prefab's root, which is null for the scene's own data. A leading
    // '/' leaves the prefab: "/Canvas/Car" looks up "Canvas/Car" from the scene. Inside a prefab
    // "./Wheel" and "Wheel" are the same. The scene knows a root only after Build has added it, so
    // this is called from queued work and not while objects are being built.
    if (path.empty() || path == ".") return s.root;
    if (path[0] == '/') return scene->Find(path.substr(1));
    if (s.root) {
      if (path.rfind("./", 0) == 0) return s.root->Find(path.substr(2));
      return s.root->Find(path);
    }
    return scene->Find(path);
  }
};

std::string Where(const std::string& file, GameObject* o, const std::string& field = "") {
  std::string w = file + ": object \"" + (o ? o->path() : std::string("?")) + "\"";
  if (!field.empty()) w += ": field \"" + field + "\"";
  return w;
}

// ------------------------------------------------------------ small readers
bool ReadColor(const json& j, Color& c) {
  // Text is "#RRGGBB" or "#RRGGBBAA", told apart by its length with the '#' counted. For "#FF8000"
  // red is 255 / 255 = 1, green 128 / 255 = about 0.5, blue 0, and alpha 1 because none is given.
  // A refused value leaves `c` untouched.
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned v = 0;
    try {
      v = unsigned(std::stoul(s.substr(1), nullptr, 16));
    } catch (...) {
      return false;
    }
    if (s.size() == 7) {
      c = {float((v >> 16) & 255) / 255.f, float((v >> 8) & 255) / 255.f, float(v & 255) / 255.f, 1};
    } else {
      c = {float((v >> 24) & 255) / 255.f, float((v >> 16) & 255) / 255.f, float((v >> 8) & 255) / 255.f,
           float(v & 255) / 255.f};
    }
    return true;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Numbers in a list are used as written, with no division by 255, so white is [1, 1, 1]. Three
    // entries leave alpha at the 1 set here.
    float f[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i)
      if (!FloatOf(j[i], f[i])) return false;
    c = {f[0], f[1], f[2], f[3]};
    return true;
  }
  return false;
}

// `out` needs room for maxN floats. Entries are written as they are read, so after a failure the
// first ones may have changed already; ReadVec2 and ReadVec3 therefore read into a local array and
// touch their target on success alone.
bool ReadVec(const json& j, float* out, size_t minN, size_t maxN) {
  if (j.is_number() && minN <= 1) return FloatOf(j, out[0]);
  if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
  for (size_t i = 0; i < j.size(); ++i)
    if (!FloatOf(j[i], out[i])) return false;
  return true;
}

bool ReadVec2(const json& j, Vec2& v) {
  float f[2] = {v.x, v.y};
  if (!j.is_array() || !ReadVec(j, f, 2, 2)) return false;
  v = {f[0], f[1]};
  return true;
}

bool ReadVec3(const json& j, Vec3& v) {
  // Starts from the current value so that a list of two keeps z: [1, 2] read over (0, 0, 5) gives
  // (1, 2, 5).
  float f[3] = {v.x, v.y, v.z};
  if (!j.is_array() || !ReadVec(j, f, 2, 3)) return false;
  v = {f[0], f[1], f[2]};
  return true;
}

// Checks the keys of one component block.
struct Block {
  Ctx& ctx;
  const json& j;
  std::string where;
  std::set<std::string> allowed;
  Block(Ctx& c, const json& js, std::string w, std::set<std::string> keys) : ctx(c), j(js), where(std::move(w)), allowed(std::move(keys)) {
    // A block that is not an object is reported once, here. has() then answers false for every
    // key, so the readers below do nothing and the component keeps its defaults.
    if (!j.is_object()) {
      ctx.Error(where, "must be an object");
      return;
    }
    // Unknown keys are errors, so a misspelled field is reported and not silently ignored. A new
    // field must be added to the caller's list as well as read.
    for (auto& [k, v] : j.items())
      if (!allowed.count(k)) ctx.Error(where, "unknown field \"" + k + "\"");
  }
  bool has(const char* k) const { return j.is_object() && j.contains(k); }
  template <class T>
  void get(const char* k, T& out) {
    // A missing field is no error: `out` keeps the value it had, which is how component defaults
    // and particle presets survive.
    if (!has(k)) return;
    const json& v = j.at(k);
    // Numbers are checked before they are converted: a whole-number field
    // takes whole numbers in its range, a decimal one a number it can hold.
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float>) {
      if (!v.is_number()) {
        ctx.Error(where, std::string("field \"") + k + "\" has the wrong kind of value");
      } else if constexpr (std::is_same_v<T, int>) {
        // Whole floats count here, so "order": 2.0 is read as 2. Binder's int fields are stricter
        // and refuse it.
        if (!IntOf(v, out, true))
          ctx.Error(where, std::string("field \"") + k + "\" must be a whole number in range, not " + v.dump());
      } else if (!FloatOf(v, out)) {
        ctx.Error(where, std::string("field \"") + k + "\" is out of range: " + v.dump());
      }
    } else {
      // Any other number type, such as double or long, would reach the conversion below without a
      // range check, so it is stopped at compile time.
      static_assert(!std::is_arithmetic_v<T> || std::is_same_v<T, bool>, "numbers are read as int or float");
      try {
        out = v.get<T>();
      } catch (const std::exception&) {
        ctx.Error(where, std::string("field \"") + k + "\" has the wrong kind of value");
      }
    }
  }
  void color(const char* k, Color& c) {
    if (has(k) && !ReadColor(j.at(k), c)) ctx.Error(where, std::string("field \"") + k + "\" is not a colour");
  }
  void vec2(const char* k, Vec2& v) {
    if (has(k) && !ReadVec2(j.at(k), v)) ctx.Error(where, std::string("field \"") + k + "\" is not [x, y]");
  }
  void vec3(const char* k, Vec3& v) {
    if (has(k) && !ReadVec3(j.at(k), v)) ctx.Error(where, std::string("field \"") + k + "\" is not [x, y, z]");
  }
  void sprite(const char* k, Sprite& s) {
    if (!has(k)) return;
    if (j.at(k).is_null()) { s.id.clear(); return; }
    if (!j.at(k).is_string()) { ctx.Error(where, std::string("field \"") + k + "\" is not a sprite name"); return; }
    s.id = j.at(k).get<std::string>();
    if (!Assets::SpriteExists(s.id)) ctx.Error(where, std::string("field \"") + k + "\": no sprite \"" + s.id + "\"");
  }
  void clip(const char* k, AudioClip& c) {
    if (!has(k)) return;
    if (j.at(k).is_null()) { c.id.clear(); return; }
    if (!j.at(k).is_string()) { ctx.Error(where, std::string("field \"") + k + "\" is not a clip name"); return; }
    c.id = j.at(k).get<std::string>();
    if (!Assets::ClipExists(c.id)) ctx.Error(where, std::string("field \"") + k + "\": no sound \"" + c.id + "\"");
  }
};

bool ParseProp(const std::string& s, TweenProp& p) {
  // Names must match in case. "position" means the world position here, while in an animation
  // track the same word picks a value of another enum. An unknown name leaves `p` untouched.
  static const std::map<std::string, TweenProp> m = {
      {"localPosition", TweenProp::LocalPosition}, {"anchoredPosition", TweenProp::AnchoredPosition},
      {"position", TweenProp::WorldPosition},     {"rotation", TweenProp::Rotation},
      {"scale", TweenProp::Scale},                {"alpha", TweenProp::Alpha},
      {"fill", TweenProp::Fill}};
  auto it = m.find(s);
  if (it == m.end()) return false;
  p = it->second;
  return true;
}

// Find the behaviour an operation call names: on the object itself, then in
// the prefab the data came from, then anywhere in the scene.
Behaviour* FindBehaviourIn(GameObject* o, const std::string& type) {
  // Depth first: the object's own behaviours in order, then each child with all that lies below it
  // before the next child. Of two behaviours of one type, the first in that order wins.
  for (auto& c : o->components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get()))
      if (type == b->typeName()) return b;
  for (GameObject* ch : o->children())
    if (Behaviour* b = FindBehaviourIn(ch, type)) return b;
  return nullptr;
}

// Turns an entry such as {"call": "Car.Drive", "arg": 3} into a function, or notes the mistake and
// returns an empty one. It may run only after the behaviours have described themselves, because
// HasOp asks about operations declared there.
std::function<void()> BindCall(Ctx& ctx, GameObject* self, const Scope& scope, const json& j, const std::string& where) {
  if (!j.is_object() || !j.contains("call") || !j["call"].is_string()) {
    ctx.Error(where, "a call needs \"call\": \"Type.Operation\"");
    return nullptr;
  }
  // "t" is accepted though it is not read here: an animation event has its time and its call in
  // the same entry.
  for (auto& [k, v] : j.items())
    if (k != "call" && k != "arg" && k != "target" && k != "t") ctx.Error(where, "unknown field \"" + k + "\"");
  std::string call = j["call"].get<std::string>();
  size_t dot = call.find('.');
  if (dot == std::string::npos) {
    ctx.Error(where, "call \"" + call + "\" is not Type.Operation");
    return nullptr;
  }
  std::string type = call.substr(0, dot), op = call.substr(dot + 1);
  // Asked before the search, so that a misspelled type gets a different message from a known type
  // that the scene does not contain.
  if (!Registry::Has(type)) {
    ctx.Error(where, "call \"" + call + "\": unknown behaviour type \"" + type + "\"");
    return nullptr;
  }
  Behaviour* target = nullptr;
  // An explicit target limits the search to that object and what lies below it; there is no
  // falling back to the wider search.
  if (j.contains("target")) {
    GameObject* t = j["target"].is_string() ? ctx.Resolve(scope, j["target"].get<std::string>()) : nullptr;
    if (!t) {
      ctx.Error(where, "call \"" + call + "\": no target object \"" + j["target"].dump() + "\"");
      return nullptr;
    }
    target = FindBehaviourIn(t, type);
  } else {
    // The nearest behaviour wins. The prefab's root is searched before the scene, so with two
    // copies of a prefab a button reaches the behaviour in its own copy and not the first one in
    // the scene.
    target = FindBehaviourIn(self, type);
    if (!target && scope.root) target = FindBehaviourIn(scope.root, type);
    if (!target)
      for (auto& r : ctx.scene->roots)
        if ((target = FindBehaviourIn(r.get(), type))) break;
  }
  if (!target) {
    ctx.Error(where, "call \"" + call + "\": no " + type + " in the scene");
    return nullptr;
  }
  if (!target->HasOp(op)) {
    ctx.Error(where, "call \"" + call + "\": " + type + " has no operation \"" + op + "\"");
    return nullptr;
  }
  OpArg arg;
  if (j.contains("arg")) {
    const json& a = j["arg"];
    arg.has = true;
    // Both number fields are filled, so an operation can take either: 3 gives i = 3 and f = 3,
    // while 2.5 gives f = 2.5 and i cut to 2. The 2e9 bound keeps the conversion within an int,
    // whose maximum is about 2.147e9; beyond it i is 0.
    if (IntOf(a, arg.i)) {
      arg.f = float(arg.i);
    } else if (FloatOf(a, arg.f)) {
      arg.i = std::fabs(arg.f) < 2e9f ? int(arg.f) : 0;
    }
    else if (a.is_string()) arg.s = a.get<std::string>();
    else if (a.is_boolean()) arg.i = a.get<bool>() ? 1 : 0;
  }
  // The behaviour keeps the operation's name and argument, and the function below holds just two
  // pointers. What KeepCall returns must therefore stay in place for as long as the function can
  // be called.
  const Behaviour::Call* bound = target->KeepCall(op, arg);
  return [target, bound] {
    // A click or an animation event can still come after the target was marked for destruction;
    // the call is then dropped.
    if (target->pendingDestroy()) return;
    target->Invoke(bound->op, bound->arg);
  };
}

// ------------------------------------------------------------ behaviour fields
class Binder : public Fields {
 public:
  // Hands one behaviour's JSON to its Describe, which asks for fields by name. A field that is not
  // in the JSON leaves the variable as the behaviour's own code set it. `j` is held by reference
  // and must outlive the Binder.
  Binder(Ctx& c, Behaviour* b, const json& j, const Scope& s, std::string where)
      : ctx_(c), b_(b), j_(j), scope_(s), where_(std::move(where)) {}

  void ref(const char* name, GameObject*& v) override {
    const json* j = take(name);
    if (!j) return;
    v = nullptr;
    if (j->is_null()) return;
    if (!j->is_string()) { err(name, "is not an object path"); return; }
    v = ctx_.Resolve(scope_, j->get<std::string>());
    if (!v) err(name, "no object at \"" + j->get<std::string>() + "\"");
  }
  void ref(const char* name, std::vector<GameObject*>& v) override {
    const json* j = take(name);
    if (!j) return;
    v.clear();
    if (!j->is_array()) { err(name, "is not a list of object paths"); return; }
    for (size_t i = 0; i < j->size(); ++i) {
      const json& e = (*j)[i];
      // null keeps its place, so entries have the same indexes as in the file. An entry whose
      // object was not found is stored as null too, next to its error.
      if (e.is_null()) { v.push_back(nullptr); continue; }
      GameObject* o = e.is_string() ? ctx_.Resolve(scope_, e.get<std::string>()) : nullptr;
      if (!o) err(name, "entry " + std::to_string(i) + ": no object at " + e.dump());
      v.push_back(o);
    }
  }
  void ref(const char* name, Sprite& v) override {
    const json* j = take(name);
    if (!j) return;
    if (j->is_null()) { v.id.clear(); return; }
    if (!j->is_string()) { err(name, "is not a sprite name"); return; }
    v.id = j->get<std::string>();
    if (!Assets::SpriteExists(v.id)) err(name, "no sprite \"" + v.id + "\"");
  }
  void ref(const char* name, AudioClip& v) override {
    const json* j = take(name);
    if (!j) return;
    if (j->is_null()) { v.id.clear(); return; }
    if (!j->is_string()) { err(name, "is not a clip name"); return; }
    v.id = j->get<std::string>();
    if (!Assets::ClipExists(v.id)) err(name, "no sound \"" + v.id + "\"");
  }
  void ref(const char* name, std::vector<AudioClip>& v) override {
    const json* j = take(name);
    if (!j) return;
    v.clear();
    if (!j->is_array()) { err(name, "is not a list of clip names"); return; }
    for (auto& e : *j) {
      // Unlike a list of objects, this one takes no null: an entry that is not text is an error
      // and is left out.
      if (!e.is_string()) { err(name, "has an entry that is not a clip name"); continue; }
      v.push_back({e.get<std::string>()});
      if (!Assets::ClipExists(v.back().id)) err(name, "no sound \"" + v.back().id + "\"");
    }
  }
  // A list of values that each read as `kind`.
  template <class T>
  void list(const char* name, std::vector<T>& v, bool (*read)(const json&, T&), const char* kind) {
    const json* j = take(name);
    if (!j) return;
    v.clear();
    if (!j->is_array()) { err(name, std::string("is not a list of ") + kind); return; }
    for (auto& e : *j) {
      T x{};
      if (!read(e, x)) err(name, std::string("has an entry that is not ") + kind);
      v.push_back(x);
    }
  }
  template <class T>
  void plain(const char* name, T& v, const char* kind) {
    const json* j = take(name);
    if (!j) return;
    try {
      v = j->get<T>();
    } catch (const std::exception&) {
      err(name, std::string("is not ") + kind);
    }
  }
  void value(const char* name, int& v) override {
    const json* j = take(name);
    if (!j) return;
    // Called without `wholeFloats`, so 2.0 is refused for an int field.
    if (!IntOf(*j, v)) err(name, "is not a whole number in range");
  }
  void value(const char* name, float& v) override {
    const json* j = take(name);
    if (!j) return;
    if (!FloatOf(*j, v)) { err(name, "is not a number in range"); return; }
  }
  void value(const char* name, bool& v) override {
    const json* j = take(name);
    if (!j) return;
    if (!j->is_boolean()) { err(name, "is not true or false"); return; }
    v = j->get<bool>();
  }
  void value(const char* name, std::string& v) override { plain(name, v, "a string"); }
  void value(const char* name, Vec2& v) override {
    const json* j = take(name);
    if (j && !ReadVec2(*j, v)) err(name, "is not [x, y]");
  }
  void value(const char* name, Vec3& v) override {
    const json* j = take(name);
    if (j && !ReadVec3(*j, v)) err(name, "is not [x, y, z]");
  }
  void value(const char* name, Color& v) override {
    const json* j = take(name);
    if (j && !ReadColor(*j, v)) err(name, "is not a colour");
  }
  void value(const char* name, std::vector<Vec3>& v) override { list(name, v, ReadVec3, "[x, y, z]"); }
  void value(const char* name, std::vector<Color>& v) override { list(name, v, ReadColor, "a colour"); }
  void op(const char* name, std::function<void()> fn) override {
    // Operations are stored under one signature that takes an OpArg. This overload drops the
    // argument; the int one passes `i`, so "arg": 2.5 arrives as 2 and true as 1.
    b_->DefineOp(name, [fn](const OpArg&) { fn(); });
  }
  void op(const char* name, std::function<void(int)> fn) override {
    b_->DefineOp(name, [fn](const OpArg& a) { fn(a.i); });
  }

  void Finish() {
    // Must run after Describe: by then take() has noted each field the behaviour asked for, and a
    // key not among them is unknown. "type" and "enabled" are read by ReadComponents.
    for (auto& [k, v] : j_.items())
      if (k != "type" && k != "enabled" && !used_.count(k))
        ctx_.Error(where_, "unknown field \"" + k + "\" for " + b_->typeName());
  }

 protected:
  void component(const char* name, const char* type, std::function<bool(GameObject*)> bind) override {
    const json* j = take(name);
    if (!j) return;
    if (j->is_null()) { bind(nullptr); return; }
    GameObject* o = j->is_string() ? ctx_.Resolve(scope_, j->get<std::string>()) : nullptr;
    if (!o) { err(name, "no object at " + j->dump()); return; }
    // `bind` answers whether the object has the wanted component. This side knows the type by name
    // alone, which is why the name is passed along for the message.
    if (!bind(o)) err(name, "\"" + j->get<std::string>() + "\" has no " + Pretty(type));
  }
  void components(const char* name, const char* type, std::function<bool(GameObject*)> bind) override {
    const json* j = take(name);
    if (!j) return;
    if (!j->is_array()) { err(name, "is not a list of object paths"); return; }
    for (size_t i = 0; i < j->size(); ++i) {
      const json& e = (*j)[i];
      if (e.is_null()) { bind(nullptr); continue; }
      GameObject* o = e.is_string() ? ctx_.Resolve(scope_, e.get<std::string>()) : nullptr;
      if (!o) { err(name, "entry " + std::to_string(i) + ": no object at " + e.dump()); continue; }
      if (!bind(o)) err(name, "entry " + std::to_string(i) + ": " + e.dump() + " has no " + Pretty(type));
    }
  }
  void enumeration(const char* name, int& v, const std::vector<const char*>& names) override {
    const json* j = take(name);
    if (!j) return;
    // A number is taken as the index into `names`, so the names must stand in the order of the
    // enum's values. With names Off, On, Auto both 1 and "On" give 1, and 3 is out of range.
    if (j->is_number_integer()) {
      int i = j->get<int>();
      if (i < 0 || size_t(i) >= names.size()) { err(name, "value " + std::to_string(i) + " is out of range"); return; }
      v = i;
      return;
    }
    if (j->is_string()) {
      for (size_t i = 0; i < names.size(); ++i)
        if (j->get<std::string>() == names[i]) { v = int(i); return; }
    }
    std::string list;
    for (auto* n : names) list += std::string(list.empty() ? "" : ", ") + n;
    err(name, "is " + j->dump() + ", not one of " + list);
  }

 private:
  static std::string Pretty(const char* mangled) {
    std::string s = mangled;
    // Mangled names read like "N2rr5ImageE": keep the trailing identifier.
    std::string out;
    // For "N2rr5ImageE": N is skipped, 2 takes "rr", 5 takes "Image", E is skipped, and the last
    // piece taken is returned. A name without digits comes back whole.
    for (size_t i = 0; i < s.size();) {
      if (isdigit(static_cast<unsigned char>(s[i]))) {
        size_t n = 0;
        while (i < s.size() && isdigit(static_cast<unsigned char>(s[i]))) n = n * 10 + size_t(s[i++] - '0');
        out = s.substr(i, n);
        i += n;
      } else {
        ++i;
      }
    }
    return out.empty() ? s : out;
  }
  const json* take(const char* name) {
    // Noted for Finish to compare with. The contains test must come before j_[name], because on a
    // const document that operator requires the key to exist.
    used_.insert(name);
    if (!j_.contains(name)) return nullptr;
    return &j_[name];
  }
  void err(const char* name, const std::string& msg) { ctx_.Error(where_ + ": field \"" + name + "\"", msg); }

  Ctx& ctx_;
  Behaviour* b_;
  const json& j_;
  Scope scope_;
  std::string where_;
  std::set<std::string> used_;
};

// ------------------------------------------------------------ components
void ReadAnimClip(Ctx& ctx, GameObject* o, const Scope& scope, const json& j, AnimClip& clip, const std::string& where) {
  // Runs from the first queue, when the object's children exist, because the path of a track is
  // looked up at once.
  Block b(ctx, j, where, {"name", "length", "loop", "tracks", "events"});
  if (!j.is_object()) return;
  b.get("name", clip.name);
  const std::string cw = clip.name.empty() ? where : where + " \"" + clip.name + "\"";
  b.get("length", clip.length);
  // Written as !(x >= 0) and not as x < 0, so that a NaN would fail as well; the range checks on
  // other fields use the same form.
  if (!(clip.length >= 0)) ctx.Error(cw + ": field \"length\"", "must be a time of 0 s or more, not " + Num(clip.length));
  b.get("loop", clip.loop);
  if (b.has("tracks") && !j["tracks"].is_array()) ctx.Error(cw, "tracks is not a list");
  else if (b.has("tracks") && j["tracks"].size() > kMostTracksPerClip)
    ctx.Error(cw + ": field \"tracks\"", "has " + std::to_string(j["tracks"].size()) + " tracks; a clip may have at most " +
                                              std::to_string(kMostTracksPerClip));
  else if (b.has("tracks")) {
    for (size_t ti = 0; ti < j["tracks"].size(); ++ti) {
      const json& tj = j["tracks"][ti];
      const std::string tw = cw + ": track " + std::to_string(ti);
      AnimTrack tr;
      Block tb(ctx, tj, tw, {"path", "prop", "keys"});
      if (!tj.is_object()) continue;
      tb.get("path", tr.path);
      std::string prop = "position";
      tb.get("prop", prop);
      static const std::map<std::string, AnimTrack::Prop> props = {
          {"position", AnimTrack::Prop::Position}, {"rotation", AnimTrack::Prop::Rotation},
          {"scale", AnimTrack::Prop::Scale},       {"alpha", AnimTrack::Prop::Alpha},
          {"sprite", AnimTrack::Prop::Sprite},     {"active", AnimTrack::Prop::Active}};
      auto it = props.find(prop);
      // A track with an unknown prop is dropped before its keys are read, since the prop decides
      // which kinds of value a key may hold.
      if (it == props.end()) { ctx.Error(tw, "track prop \"" + prop + "\" is unknown"); continue; }
      tr.prop = it->second;
      if (tj.contains("keys") && !tj["keys"].is_array()) ctx.Error(tw, "keys is not a list");
      else if (tj.contains("keys") && tj["keys"].size() > kMostKeysPerTrack)
        ctx.Error(tw + ": field \"keys\"", "has " + std::to_string(tj["keys"].size()) + " keys; a track may have at most " +
                                                std::to_string(kMostKeysPerTrack));
      else if (tj.contains("keys")) {
        for (size_t ki = 0; ki < tj["keys"].size(); ++ki) {
          const json& kj = tj["keys"][ki];
          const std::string kw = tw + ": key " + std::to_string(ki);
          AnimKey k;
          // [0.5, 10, 20] gives t = 0.5, v[0] = 10 and v[1] = 20. A key without a usable time is
          // reported and skipped.
          if (!kj.is_array() || kj.empty() || !FloatOf(kj[0], k.t)) { ctx.Error(kw, "is not [time, values...]"); continue; }
          // A picture track switches sprites by name; every other track
          // takes numbers (an on/off track true or false too).
          const bool sprites = tr.prop == AnimTrack::Prop::Sprite;
          if (kj.size() > 5) ctx.Error(kw, "has more than four values after its time");
          // Stops after four values, v[0] to v[3]. A longer key was reported just above, but the
          // code goes on, so the bound is needed here too.
          for (size_t i = 1; i < kj.size() && i < 5; ++i) {
            if (kj[i].is_number() && !sprites) {
              if (!FloatOf(kj[i], k.v[i - 1])) ctx.Error(kw, "a value is out of range: " + Brief(kj[i]));
            }
            else if (kj[i].is_boolean() && tr.prop == AnimTrack::Prop::Active) k.v[i - 1] = kj[i].get<bool>() ? 1.f : 0.f;
            else if (kj[i].is_string() && sprites) {
              k.s = kj[i].get<std::string>();
              if (!Assets::SpriteExists(k.s)) ctx.Error(kw, "sprite \"" + k.s + "\" does not exist");
            }
            else ctx.Error(kw, "value " + Brief(kj[i]) + (sprites ? " is not a sprite name" : " is not a number"));
          }
          tr.keys.push_back(k);
        }
      }
      // With no path, the track drives the object that carries the animation.
      tr.target = o;
      if (!tr.path.empty()) {
        tr.target = o->Find(tr.path);
        if (!tr.target) ctx.Error(tw, "track path \"" + tr.path + "\" names no child");
      }
      // A picture the track switches keeps room for its longest name: the
      // switches in play take no new memory.
      if (tr.prop == AnimTrack::Prop::Sprite && tr.target)
        if (auto* img = tr.target->Get<Image>()) {
          size_t longest = 0;
          for (const AnimKey& k : tr.keys) longest = std::max(longest, k.s.size());
          img->sprite.id.reserve(longest);
        }
      clip.tracks.push_back(std::move(tr));
    }
  }
  if (b.has("events") && !j["events"].is_array()) ctx.Error(cw, "events is not a list");
  else if (b.has("events") && j["events"].size() > kMostEventsPerClip)
    ctx.Error(cw + ": field \"events\"", "has " + std::to_string(j["events"].size()) + " events; a clip may have at most " +
                                              std::to_string(kMostEventsPerClip));
  else if (b.has("events")) {
    for (size_t i = 0; i < j["events"].size(); ++i) {
      const json& ej = j["events"][i];
      const std::string ew = cw + ": event " + std::to_string(i);
      // Only the time is read here; QueueAnimEvents binds the call later. A faulty entry is pushed
      // all the same, because that step pairs the clip's events with the JSON entries by index.
      AnimEvent e;
      if (!ej.is_object()) ctx.Error(ew, "is not an object");
      else if (ej.contains("t") && !ej["t"].is_number()) ctx.Error(ew + ": field \"t\"", "is not a time in seconds: " + Brief(ej["t"]));
      else if (ej.contains("t") && (!FloatOf(ej["t"], e.t) || e.t < 0)) ctx.Error(ew + ": field \"t\"", "is out of range: " + Brief(ej["t"]));
      clip.events.push_back(e);
    }
  }
  (void)scope;
}

// The animation events need the operations bound first; they are filled in later.
void QueueAnimEvents(Ctx& ctx, GameObject* o, const Scope& scope, const json& clipsJson, std::vector<AnimClip>* clips,
                     AnimClip* single, const std::string& where) {
  // The JSON is captured by value, since this runs after the caller has returned. The clip
  // pointers lead into a component, so they stay good while it lives. The call comes while the
  // first queue is running and adds to the second, which has not started yet.
  ctx.calls.push_back({o, scope, [o, scope, clipsJson, clips, single, where](Ctx& c) {
                         auto bindClip = [&](const json& cj, AnimClip& clip) {
                           if (!cj.contains("events")) return;
                           // Both sizes bound the loop: a clip whose list of events was refused
                           // for its length has none, though the JSON still does.
                           for (size_t i = 0; i < cj["events"].size() && i < clip.events.size(); ++i)
                             clip.events[i].fn = BindCall(c, o, scope, cj["events"][i], where + ": clip \"" + clip.name + "\" event " + std::to_string(i));
                         };
                         if (single) bindClip(clipsJson, *single);
                         else
                           for (size_t k = 0; k < clips->size() && k < clipsJson.size(); ++k) bindClip(clipsJson[k], (*clips)[k]);
                       }});
}

void ApplyParticlePreset(const std::string& p, ParticleSystem& ps) {
  // Preset pictures that do not exist are left out without an error, unlike sprites that a scene
  // names itself.
  auto spr = [](std::initializer_list<const char*> ids) {
    std::vector<Sprite> v;
    for (auto* id : ids)
      if (Assets::SpriteExists(id)) v.push_back({id});
    return v;
  };
  // A preset writes some fields and leaves the others, such as `spread` for stars, at the
  // component's default. The caller reads the scene's own fields afterwards, so these numbers are
  // starting values that a scene can change one by one. An unknown name changes nothing.
  if (p == "stars") {
    ps.sprites = spr({"fx/star"});
    ps.colors = {{1, 0.82f, 0.4f, 1}, {1, 0.72f, 0.01f, 1}, {1, 1, 1, 1}};
    ps.burst = 24; ps.speed = 700; ps.gravity = -600; ps.size = 56; ps.lifetime = 1.1f;
  } else if (p == "sparkles") {
    ps.sprites = spr({"fx/sparkle", "fx/star"});
    ps.colors = {{1, 1, 1, 1}, {1, 0.82f, 0.4f, 1}, {0.66f, 0.85f, 0.86f, 1}};
    ps.burst = 30; ps.speed = 420; ps.gravity = 0; ps.size = 44; ps.lifetime = 0.9f;
  } else if (p == "bubbles") {
    ps.sprites = spr({"fx/bubble"});
    ps.colors = {{1, 1, 1, 0.9f}};
    ps.burst = 18; ps.speed = 260; ps.gravity = 220; ps.size = 60; ps.endSize = 1.2f; ps.lifetime = 1.6f; ps.spinSpeed = 20;
  } else if (p == "water") {
    ps.sprites = spr({"fx/drop"});
    ps.colors = {{0.66f, 0.85f, 0.86f, 1}, {0.27f, 0.48f, 0.62f, 1}};
    // The one preset that sets `rate` and `loop`; the others set a burst and leave both alone.
    ps.burst = 6; ps.rate = 60; ps.loop = true; ps.speed = 900; ps.spread = 25; ps.direction = 0; ps.gravity = -1400;
    ps.size = 34; ps.lifetime = 0.6f; ps.spinSpeed = 0;
  } else if (p == "smoke") {
    ps.sprites = spr({"fx/smoke"});
    ps.colors = {{1, 1, 1, 0.7f}};
    ps.burst = 8; ps.speed = 160; ps.spread = 60; ps.gravity = 120; ps.size = 80; ps.endSize = 2.f; ps.lifetime = 1.4f; ps.spinSpeed = 30;
  } else if (p == "confetti") {
    ps.sprites = spr({"fx/confetti_red", "fx/confetti_yellow", "fx/confetti_blue"});
    ps.colors = {{1, 1, 1, 1}};
    ps.burst = 60; ps.speed = 1100; ps.spread = 70; ps.gravity = -1300; ps.size = 40; ps.lifetime = 2.2f; ps.spinSpeed = 400;
  } else if (p == "hearts") {
    ps.sprites = spr({"fx/heart"});
    ps.colors = {{1, 1, 1, 1}};
    ps.burst = 12; ps.speed = 300; ps.gravity = 200; ps.size = 50; ps.lifetime = 1.3f;
  } else if (p == "leaves") {
    ps.sprites = spr({"fx/leaf"});
    ps.colors = {{1, 1, 1, 1}};
    ps.burst = 10; ps.speed = 600; ps.gravity = -300; ps.size = 54; ps.lifetime = 1.2f; ps.spinSpeed = 300;
  }
}

void ReadComponents(Ctx& ctx, GameObject* o, const json& j, const Scope& scope);

std::unique_ptr<GameObject> BuildObject(Ctx& ctx, const json& jIn, const Scope& scopeIn, GameObject* parent);

void ReadRect(Ctx& ctx, GameObject* o, const json& j, const std::string& where, bool& haveSize) {
  Block b(ctx, j, where + ": rect", {"anchor", "pivot", "pos", "size", "z"});
  // Writes anchors, pivot and size into the object's rect, and parks "pos" in the local position
  // until BuildObject can place the object. `haveSize` becomes true when the file gives a size,
  // and then the sprite's own size is not used.
  RectData& r = o->rect();
  if (b.has("anchor")) {
    const json& a = j["anchor"];
    // The numbers are minX, minY, maxX, maxY as fractions of the parent, with y counting upwards,
    // so "top" has y = 1. Equal minimum and maximum make a point on that axis, unequal ones a
    // stretch.
    static const std::map<std::string, std::array<float, 4>> named = {
        {"center", {0.5f, 0.5f, 0.5f, 0.5f}}, {"stretch", {0, 0, 1, 1}},     {"top", {0.5f, 1, 0.5f, 1}},
        {"bottom", {0.5f, 0, 0.5f, 0}},       {"left", {0, 0.5f, 0, 0.5f}},  {"right", {1, 0.5f, 1, 0.5f}},
        {"topleft", {0, 1, 0, 1}},            {"topright", {1, 1, 1, 1}},    {"bottomleft", {0, 0, 0, 0}},
        {"bottomright", {1, 0, 1, 0}},        {"stretchx", {0, 0.5f, 1, 0.5f}}, {"stretchy", {0.5f, 0, 0.5f, 1}}};
    float f[4];
    if (a.is_string() && named.count(a.get<std::string>())) {
      auto& v = named.at(a.get<std::string>());
      r.anchorMin = {v[0], v[1]};
      r.anchorMax = {v[2], v[3]};
    } else if (a.is_array() && a.size() == 2 && ReadVec(a, f, 2, 2)) {
      r.anchorMin = r.anchorMax = {f[0], f[1]};
    } else if (a.is_array() && ReadVec(a, f, 4, 4)) {
      r.anchorMin = {f[0], f[1]};
      r.anchorMax = {f[2], f[3]};
    } else {
      ctx.Error(where, "rect anchor " + a.dump() + " is not a known anchor or [minX, minY, maxX, maxY]");
    }
  }
  b.vec2("pivot", r.pivot);
  if (b.has("size")) {
    haveSize = true;
    b.vec2("size", r.sizeDelta);
  }
  Vec2 pos{0, 0};
  b.vec2("pos", pos);
  float z = 0;
  b.get("z", z);
  // Along an axis its anchors do not stretch, an object has a size of its
  // own, which must be more than nothing. (Stretched, the size is what it
  // adds to its parent's: there 0 and less mean the same size or smaller.)
  Vec2 sz = r.sizeDelta;
  // Judged axis by axis. With "stretchx" (0 to 1 across, 0.5 to 0.5 upwards) only y is fixed, so
  // size [-40, 100] passes and [100, 0] does not.
  bool fixedX = r.anchorMin.x == r.anchorMax.x, fixedY = r.anchorMin.y == r.anchorMax.y;
  if (haveSize && ((fixedX && !(sz.x > 0)) || (fixedY && !(sz.y > 0))))
    ctx.Error(where + ": rect: field \"size\"", "must be more than 0 each way, not [" + Num(sz.x) + ", " + Num(sz.y) + "]");
  for (auto [field, v] : {std::pair{"size", sz}, std::pair{"pos", pos}})
    if (!(std::fabs(v.x) <= kMostCoordinate && std::fabs(v.y) <= kMostCoordinate))
      ctx.Error(where + ": rect: field \"" + field + "\"",
                "is out of range: [" + Num(v.x) + ", " + Num(v.y) + "] (at most " + Num(kMostCoordinate) + " each way)");
  // Anchored positions need the parent's size: set after the object is attached.
  o->setLocalPosition({pos.x, pos.y, z});
}

std::unique_ptr<GameObject> BuildObject(Ctx& ctx, const json& jIn, const Scope& scopeIn, GameObject* parent) {
  // Builds one object with all that lies below it. A child belongs to its parent once attached, so
  // null is returned for it; for a root, null means that it was refused. `scope` is a copy because
  // a prefab instance changes the root for itself and its children, but not for its siblings.
  Scope scope = scopeIn;
  // The entry as written; a prefab instance reads the prefab with the
  // entry's keys laid over it instead. (Never a copy of the entry itself:
  // that would copy every child below it, at every level.)
  const json* jp = &jIn;
  // Holds the merged entry of a prefab instance. `jp` points to it, so it must live until the
  // children are built.
  json merged;
  std::string where = ctx.file;
  if (!jIn.is_object()) {
    ctx.Error(ctx.file + (parent ? ": below \"" + parent->path() + "\"" : std::string()),
              "an object entry is not a JSON object: " + Brief(jIn));
    return nullptr;
  }
  // Roots are at depth 0, so 64 levels pass and the 65th is refused. The depth runs on through
  // prefabs, which bounds the recursion of this function.
  if (ctx.depth >= kMostObjectDepth) {
    // Reported once, at the first object too deep, with the path to it.
    if (!ctx.tooDeep)
      ctx.Error(ctx.file + (parent ? ": below \"" + Shorten(parent->path()) + "\"" : std::string()),
                "objects are nested more than " + std::to_string(kMostObjectDepth) + " deep");
    ctx.tooDeep = true;
    return nullptr;
  }
  bool isPrefab = false;
  if (jIn.contains("prefab")) {
    const json& j = jIn;
    // An instance of a shared prefab: the prefab's root, with the instance's
    // own keys laid over it.
    if (!j["prefab"].is_string() || !SceneLoader::ValidSceneName(j["prefab"].get<std::string>())) {
      ctx.Error(ctx.file, "prefab name " + j["prefab"].dump() + " is not valid");
      return nullptr;
    }
    std::string pname = j["prefab"].get<std::string>();
    std::string below = parent ? ": below \"" + parent->path() + "\"" : std::string();
    // If A holds B and B holds A again, the chain reads "A -> B -> " and the message ends in "A ->
    // B -> A". The same prefab twice side by side is fine, because its name is taken off the chain
    // when the first copy is finished.
    if (std::find(ctx.prefabChain.begin(), ctx.prefabChain.end(), pname) != ctx.prefabChain.end()) {
      std::string chain;
      for (auto& n : ctx.prefabChain) chain += n + " -> ";
      ctx.Error(ctx.file + below, "prefab \"" + pname + "\" includes itself (" + chain + pname + ")");
      return nullptr;
    }
    if (ctx.prefabDepth > 8) {
      ctx.Error(ctx.file + below, "prefab \"" + pname + "\" is nested more than 8 deep");
      return nullptr;
    }
    bool ok = false;
    std::string path = Assets::PrefabPath(pname);
    std::string text = ReadFile(path, ok);
    if (!ok) {
      ctx.Error(ctx.file, "prefab \"" + pname + "\": cannot read " + path);
      return nullptr;
    }
    json pj;
    try {
      // Caught so that the rest of the scene is still checked. The exception's text already names
      // the prefab file and the place in it, so it is added with Line, behind the place where the
      // scene uses the prefab.
      pj = ParseSceneJson(text, path);
    } catch (const SceneError& e) {
      ctx.Line(ctx.file + below + ": prefab \"" + pname + "\": " + e.what());
      return nullptr;
    }
    if (!pj.is_object()) {
      ctx.Error(path, "a prefab must be one object");
      return nullptr;
    }
    // "rect" is merged field by field; any other key replaces the prefab's as a whole. A prefab
    // rect with pos [0, 0] and size [100, 50], under an instance rect with pos [300, 0], gives pos
    // [300, 0] and size [100, 50]. An "image" in the instance must repeat what it wants to keep
    // from the prefab's.
    for (auto& [k, v] : j.items())
      if (k != "prefab") {
        if (k == "rect" && pj.contains("rect") && pj["rect"].is_object() && v.is_object())
          for (auto& [rk, rv] : v.items()) pj["rect"][rk] = rv;
        else pj[k] = v;
      }
    merged = std::move(pj);
    jp = &merged;
    isPrefab = true;
  }
  const json& j = *jp;
  // A new component needs its key here as well as a reader in ReadComponents; without it, using
  // the component is an unknown field.
  static const std::set<std::string> keys = {
      "name",  "tag",     "active",    "rect",      "rotation",  "scale",  "image",     "text",
      "canvas", "canvasGroup", "raycaster", "button", "scroll",  "audio", "particles", "animator",
      "animation", "tweens", "trigger", "body", "hinge", "behaviours", "children", "prefab"};
  std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : std::string();
  // Paths are made of names, so an object without one is refused, and its children go unread with
  // it.
  if (name.empty()) {
    ctx.Error(ctx.file + (parent ? ": below \"" + parent->path() + "\"" : std::string()), "an object has no name (field \"name\" must be text)");
    return nullptr;
  }
  // '/' separates the names in a path, so a name that holds one would look like a parent and its
  // child.
  if (name.find('/') != std::string::npos) ctx.Error(ctx.file, "object name \"" + name + "\" contains '/'");
  // Counted over the whole load, prefabs included. The message is added at object 20001 alone;
  // later ones are refused without a message, so the error list does not fill with repeats.
  if (++ctx.objects > Ctx::kMaxObjects) {
    if (ctx.objects == Ctx::kMaxObjects + 1)
      ctx.Error(ctx.file + (parent ? ": below \"" + parent->path() + "\"" : std::string()),
                "more than " + std::to_string(Ctx::kMaxObjects) + " objects in one scene");
    return nullptr;
  }
  auto o = std::make_unique<GameObject>(name);
  // `raw` stays good when ownership moves to the parent on the next line. The object is attached
  // before its components are read, so that paths in error lines include the parents.
  GameObject* raw = o.get();
  if (parent) parent->AddChild(std::move(o));
  where = Where(isPrefab ? ctx.file + " (prefab " + jIn["prefab"].get<std::string>() + ")" : ctx.file, raw);
  // From here paths are resolved inside this instance. That holds for the keys laid over it as
  // well: a path there starts at the prefab's root unless it begins with '/'.
  if (isPrefab) {
    scope.root = raw;
    ++ctx.prefabDepth;
    ctx.prefabChain.push_back(jIn["prefab"].get<std::string>());
  }
  for (auto& [k, v] : j.items())
    if (!keys.count(k)) ctx.Error(where, "unknown field \"" + k + "\"");
  if (j.contains("tag")) {
    if (j["tag"].is_string()) raw->setTag(j["tag"].get<std::string>());
    else ctx.Error(where, "field \"tag\" is not text");
  }
  bool active = true;
  if (j.contains("active")) {
    if (j["active"].is_boolean()) active = j["active"].get<bool>();
    else ctx.Error(where, "field \"active\" is not true or false");
  }
  raw->SetActive(active);
  bool haveSize = false;
  if (j.contains("rect")) ReadRect(ctx, raw, j["rect"], where, haveSize);
  // A single number turns the object about z, so 90 gives (0, 0, 90); a list must hold all three
  // angles.
  if (j.contains("rotation")) {
    Vec3 e{0, 0, 0};
    float f[3] = {0, 0, 0};
    if (j["rotation"].is_number()) {
      if (!FloatOf(j["rotation"], e.z)) ctx.Error(where, "rotation is out of range");
    } else if (ReadVec(j["rotation"], f, 3, 3)) e = {f[0], f[1], f[2]};
    else ctx.Error(where, "rotation is not a number or [x, y, z]");
    raw->setLocalEuler(e);
  }
  if (j.contains("scale")) {
    const json& s = j["scale"];
    float f[3] = {1, 1, 1};
    float k = 1;
    // A single number scales x and y and leaves z at 1, as a list of two does: 2 gives (2, 2, 1).
    if (s.is_number()) {
      if (FloatOf(s, k)) raw->setLocalScale({k, k, 1});
      else ctx.Error(where, "scale is out of range");
    } else if (ReadVec(s, f, 2, 3)) raw->setLocalScale({f[0], f[1], s.size() == 3 ? f[2] : 1});
    else ctx.Error(where, "scale is not a number, [x, y] or [x, y, z]");
    Vec3 k3 = raw->localScale();
    if (!(std::fabs(k3.x) <= 1000 && std::fabs(k3.y) <= 1000 && std::fabs(k3.z) <= 1000))
      ctx.Error(where + ": field \"scale\"", "is out of range (at most 1000 each way)");
  }
  // Must come before the size is taken from the sprite, because the image and its sprite are read
  // here.
  ReadComponents(ctx, raw, j, scope);
  // A picture with no size given takes its sprite's own size.
  if (!haveSize)
    if (auto* img = raw->Get<Image>())
      if (img->sprite.valid()) {
        int w = 0, h = 0;
        if (PngSize(Assets::SpritePath(img->sprite.id), w, h)) raw->rect().sizeDelta = {float(w), float(h)};
      }
  // Now that the parent and the size are known, place it by its anchors.
  Vec3 lp = raw->localPosition();
  raw->setAnchoredPosition({lp.x, lp.y});
  if (j.contains("children")) {
    if (!j["children"].is_array()) ctx.Error(where, "children is not a list");
    else {
      // Children come last because their anchors need this object's final size. The results are
      // not kept: a child already hangs on `raw`, and a refused one is null.
      ++ctx.depth;
      for (auto& c : j["children"]) BuildObject(ctx, c, scope, raw);
      --ctx.depth;
    }
  }
  // Undoes the counting done when the prefab was entered. There is no return between the two
  // places; one added there would have to undo it too.
  if (isPrefab) {
    --ctx.prefabDepth;
    ctx.prefabChain.pop_back();
  }
  if (parent) return nullptr;
  return std::unique_ptr<GameObject>(raw == o.get() ? o.release() : nullptr);
}

void ReadComponents(Ctx& ctx, GameObject* o, const json& j, const Scope& scope) {
  // Adds a component for each key found and reads its plain fields at once. What names another
  // object goes into ctx.describe, since that object may come later in the file; what calls an
  // operation goes into ctx.calls.
  std::string where = Where(ctx.file, o);
  if (j.contains("image")) {
    auto* c = o->Add<Image>();
    const json& cj = j["image"];
    Block b(ctx, cj, where + ": image", {"sprite", "color", "alpha", "raycast", "fill", "fillOrigin", "fillAmount", "preserveAspect", "enabled"});
    b.sprite("sprite", c->sprite);
    b.color("color", c->color);
    // Read after "color" so that it has the last word: "#FF0000" with alpha 0.5 ends at 0.5, not
    // at the 1 the colour brought.
    if (b.has("alpha")) b.get("alpha", c->color.a);
    b.get("raycast", c->raycastTarget);
    if (b.has("fill")) {
      std::string f;
      b.get("fill", f);
      if (f == "horizontal") c->fill = Image::Fill::Horizontal;
      else if (f == "vertical") c->fill = Image::Fill::Vertical;
      else if (f == "radial") c->fill = Image::Fill::Radial360;
      else if (f != "none") ctx.Error(where + ": image", "fill \"" + f + "\" is not horizontal, vertical or radial");
    }
    b.get("fillOrigin", c->fillOrigin);
    b.get("fillAmount", c->fillAmount);
    b.get("preserveAspect", c->preserveAspect);
    bool en = true;
    b.get("enabled", en);
    c->setEnabled(en);
  }
  if (j.contains("text")) {
    auto* c = o->Add<Text>();
    Block b(ctx, j["text"], where + ": text", {"text", "key", "size", "color", "align", "bold"});
    b.get("text", c->text);
    // A text from the language catalogue, in the family's language.
    b.get("key", c->key);
    // A key replaces any "text" given in the same block. While the language code is empty, a key
    // that is not in the catalogue is not reported.
    if (!c->key.empty()) {
      if (!Lang::Has(c->key) && !Lang::code().empty())
        ctx.Error(where + ": text", "no text \"" + c->key + "\" in the language catalogue");
      c->text = Lang::Text(c->key);
    }
    b.get("size", c->fontSize);
    if (!(c->fontSize > 0 && c->fontSize <= 1000))
      ctx.Error(where + ": text: field \"size\"", "must be more than 0 and at most 1000, not " + Num(c->fontSize));
    b.color("color", c->color);
    b.get("bold", c->bold);
    std::string al = "center";
    b.get("align", al);
    c->align = al == "left" ? Text::Align::Left : al == "right" ? Text::Align::Right : Text::Align::Center;
    if (al != "left" && al != "right" && al != "center")
      ctx.Error(where + ": text: field \"align\"", "\"" + al + "\" is not left, center or right");
  }
  if (j.contains("canvas")) {
    auto* c = o->Add<Canvas>();
    Block b(ctx, j["canvas"], where + ": canvas", {"override", "order", "layer"});
    b.get("override", c->overrideSorting);
    b.get("order", c->sortingOrder);
    b.get("layer", c->sortingLayer);
    // A canvas at the root gets a raycaster without asking for one. "raycaster" is read after
    // this, and the Get there keeps a second one from being added.
    if (!o->parent()) o->Add<PointerRaycaster>();
  }
  if (j.contains("raycaster") && !j["raycaster"].is_boolean()) ctx.Error(where + ": field \"raycaster\"", "is not true or false");
  else if (j.contains("raycaster") && j["raycaster"].get<bool>() && !o->Get<PointerRaycaster>())
    o->Add<PointerRaycaster>();
  if (j.contains("canvasGroup")) {
    auto* c = o->Add<CanvasGroup>();
    Block b(ctx, j["canvasGroup"], where + ": canvasGroup", {"alpha", "blocks", "interactable"});
    b.get("alpha", c->alpha);
    b.get("blocks", c->blocksRaycasts);
    b.get("interactable", c->interactable);
  }
  if (j.contains("button")) {
    auto* c = o->Add<Button>();
    const json& bj = j["button"];
    Block b(ctx, bj, where + ": button", {"interactable", "onClick", "enabled"});
    b.get("interactable", c->interactable);
    bool en = true;
    b.get("enabled", en);
    c->setEnabled(en);
    if (b.has("onClick")) {
      // A single call may be written without a list; it is wrapped in one, so the loop below
      // handles both forms. Binding waits for the second queue, and a call that fails to bind is
      // reported and not added.
      json calls = bj["onClick"];
      if (!calls.is_array()) calls = json::array({calls});
      ctx.calls.push_back({o, scope, [c, o, scope, calls, where](Ctx& cx) {
                             // Room for a handler or two that the scene's code adds as it wakes.
                             c->onClick.reserve(calls.size() + 2);
                             for (size_t i = 0; i < calls.size(); ++i)
                               if (auto fn = BindCall(cx, o, scope, calls[i], where + ": button onClick " + std::to_string(i)))
                                 c->onClick.push_back(fn);
                           }});
    }
  }
  if (j.contains("scroll")) {
    auto* c = o->Add<ScrollView>();
    const json& sj = j["scroll"];
    Block b(ctx, sj, where + ": scroll", {"content", "horizontal", "vertical", "enabled"});
    b.get("horizontal", c->horizontal);
    b.get("vertical", c->vertical);
    bool en = true;
    b.get("enabled", en);
    c->setEnabled(en);
    if (b.has("content")) {
      std::string path = sj["content"].is_string() ? sj["content"].get<std::string>() : "";
      // The content may be a child of this object, and children are built after this function
      // returns, so the lookup waits.
      ctx.describe.push_back({o, scope, [c, path, scope, where](Ctx& cx) {
                                c->content = cx.Resolve(scope, path);
                                if (!c->content) cx.Error(where + ": scroll: field \"content\"", "no object at \"" + path + "\"");
                              }});
    }
  }
  if (j.contains("audio")) {
    auto* c = o->Add<AudioSource>();
    Block b(ctx, j["audio"], where + ": audio", {"clip", "loop", "volume", "mute", "playOnAwake"});
    b.clip("clip", c->clip);
    b.get("loop", c->loop);
    float vol = 1;
    bool mute = false;
    b.get("volume", vol);
    b.get("mute", mute);
    c->setVolume(vol);
    c->setMute(mute);
    b.get("playOnAwake", c->playOnAwake);
  }
  if (j.contains("particles")) {
    auto* c = o->Add<ParticleSystem>();
    const json& pj = j["particles"];
    Block b(ctx, pj, where + ": particles",
            {"preset", "sprites", "colors", "burst", "rate", "duration", "loop", "playOnAwake", "lifetime", "speed",
             "spread", "direction", "gravity", "size", "endSize", "spin", "area", "max"});
    std::string preset;
    b.get("preset", preset);
    // The preset is applied before the fields, whatever their order in the file: {"preset":
    // "smoke", "burst": 20} keeps the speed of 160 and has a burst of 20 instead of 8. A list of
    // sprites or colours replaces the preset's list and does not add to it.
    if (!preset.empty()) {
      static const std::set<std::string> presets = {"stars", "sparkles", "bubbles", "water", "smoke", "confetti", "hearts", "leaves"};
      if (!presets.count(preset)) ctx.Error(where + ": particles", "unknown preset \"" + preset + "\"");
      ApplyParticlePreset(preset, *c);
    }
    if (b.has("sprites")) {
      c->sprites.clear();
      for (auto& s : pj["sprites"]) {
        Sprite sp;
        if (s.is_string()) sp.id = s.get<std::string>();
        if (!Assets::SpriteExists(sp.id)) ctx.Error(where + ": particles", "no sprite " + s.dump());
        c->sprites.push_back(sp);
      }
    }
    if (b.has("colors")) {
      c->colors.clear();
      for (auto& s : pj["colors"]) {
        Color col;
        if (!ReadColor(s, col)) ctx.Error(where + ": particles", "colour " + s.dump() + " is not a colour");
        c->colors.push_back(col);
      }
    }
    b.get("burst", c->burst);
    b.get("rate", c->rate);
    b.get("duration", c->duration);
    b.get("loop", c->loop);
    b.get("playOnAwake", c->playOnAwake);
    b.get("lifetime", c->lifetime);
    b.get("speed", c->speed);
    b.get("spread", c->spread);
    b.get("direction", c->direction);
    b.get("gravity", c->gravity);
    b.get("size", c->size);
    b.get("endSize", c->endSize);
    b.get("spin", c->spinSpeed);
    b.vec2("area", c->area);
    b.get("max", c->maxParticles);
    // Limits that keep one effect from swamping a frame.
    auto within = [&](const char* field, double v, double lo, double hi) {
      if (!(v >= lo && v <= hi))
        ctx.Error(where + ": particles: field \"" + field + "\"",
                  "must be between " + Num(lo) + " and " + Num(hi) + ", not " + Num(v));
    };
    within("max", c->maxParticles, 1, ParticleSystem::kMostParticles);
    within("burst", c->burst, 0, ParticleSystem::kMostParticles);
    within("rate", c->rate, 0, 10000);
    within("lifetime", c->lifetime, 0, 600);
    within("duration", c->duration, 0, 1e6);
    within("size", c->size, 1e-3, kMostCoordinate);
    within("endSize", c->endSize, 0, 1000);
    // An error above does not stop the code, so room is reserved only for a count within the
    // limits; a wild "max" would otherwise ask for that much memory before the load fails.
    if (c->maxParticles >= 1 && c->maxParticles <= ParticleSystem::kMostParticles) c->ReserveParticles();
  }
  if (j.contains("animator")) {
    auto* c = o->Add<Animator>();
    const json& aj = j["animator"];
    Block b(ctx, aj, where + ": animator", {"clips", "default", "speed", "enabled"});
    b.get("default", c->defaultClip);
    b.get("speed", c->speed);
    bool en = true;
    b.get("enabled", en);
    c->setEnabled(en);
    // Clips (and their tracks) are read once the children exist.
    json clips = aj.value("clips", json::array());
    ctx.describe.push_back({o, scope, [c, o, scope, clips, where](Ctx& cx) {
                              if (!clips.is_array()) cx.Error(where + ": animator", "clips is not a list");
                              if (clips.size() > kMostClipsPerAnimator) {
                                cx.Error(where + ": animator: field \"clips\"", "has " + std::to_string(clips.size()) +
                                         " clips; an animator may have at most " + std::to_string(kMostClipsPerAnimator));
                                return;
                              }
                              for (size_t ci = 0; clips.is_array() && ci < clips.size(); ++ci) {
                                AnimClip clip;
                                ReadAnimClip(cx, o, scope, clips[ci], clip, where + ": animator: clip " + std::to_string(ci));
                                c->clips.push_back(std::move(clip));
                              }
                              if (!c->defaultClip.empty()) {
                                bool found = false;
                                // Possible only once the clips are read, since the default may
                                // name any of them.
                                for (auto& cl : c->clips) found |= cl.name == c->defaultClip;
                                if (!found) cx.Error(where + ": animator", "default clip \"" + c->defaultClip + "\" is not one of its clips");
                              }
                              QueueAnimEvents(cx, o, scope, clips, &c->clips, nullptr, where + ": animator");
                            }});
  }
  if (j.contains("animation")) {
    auto* c = o->Add<OnOffAnimation>();
    // Copied so that "enabled" can be taken out below: ReadAnimClip does not know that field and
    // would report it as unknown. Unlike the other components, this one is off unless the file
    // switches it on.
    json aj = j["animation"];
    bool en = false;
    if (aj.is_object() && aj.contains("enabled")) {
      if (aj["enabled"].is_boolean()) en = aj["enabled"].get<bool>();
      else ctx.Error(where + ": animation", "field \"enabled\" is not true or false");
    }
    c->setEnabled(en);
    if (aj.is_object()) aj.erase("enabled");
    ctx.describe.push_back({o, scope, [c, o, scope, aj, where](Ctx& cx) {
                              ReadAnimClip(cx, o, scope, aj, c->clip, where + ": animation");
                              // Set after the clip is read, so a "loop" in the file has no effect
                              // here.
                              c->clip.loop = true;
                            }});
  }
  if (j.contains("tweens")) {
    auto* c = o->Add<TweenPresets>();
    if (!j["tweens"].is_array()) ctx.Error(where, "tweens is not a list");
    else
      for (auto& tj : j["tweens"]) {
        TweenPresets::Preset p;
        Block b(ctx, tj, where + ": tweens", {"id", "prop", "to", "relative", "duration", "delay", "ease", "loops", "loopType", "autoPlay"});
        b.get("id", p.id);
        if (p.id.empty()) ctx.Error(where + ": tweens", "a preset tween has no id");
        // The defaults are the words a file would use, so a missing field and a written one go
        // through the same parsing.
        std::string prop = "localPosition", ease = "OutQuad", lt = "Restart";
        b.get("prop", prop);
        if (!ParseProp(prop, p.prop)) ctx.Error(where + ": tweens \"" + p.id + "\"", "prop \"" + prop + "\" is unknown");
        if (b.has("to")) {
          // A single number fills x and leaves the rest at zero: 0.5 gives (0.5, 0, 0).
          float x = 0;
          if (tj["to"].is_number()) {
            if (FloatOf(tj["to"], x)) p.to = {x, 0, 0};
            else ctx.Error(where + ": tweens \"" + p.id + "\"", "to is out of range");
          }
          else b.vec3("to", p.to);
        }
        b.get("relative", p.relative);
        b.get("duration", p.duration);
        b.get("delay", p.delay);
        // 0 passes, and so does 0.001 or more; what lies between, such as 0.0005, is refused.
        if (!(p.duration >= 0) || !std::isfinite(p.duration))
          ctx.Error(where + ": tweens \"" + p.id + "\": field \"duration\"", "must be a time of 0 s or more");
        else if (p.duration > 0 && p.duration < 0.001f)
          ctx.Error(where + ": tweens \"" + p.id + "\": field \"duration\"", "must be 0 s or at least 1 ms");
        if (!(p.delay >= 0) || !std::isfinite(p.delay))
          ctx.Error(where + ": tweens \"" + p.id + "\": field \"delay\"", "must be a time of 0 s or more");
        b.get("ease", ease);
        if (!ParseEase(ease, p.ease)) ctx.Error(where + ": tweens \"" + p.id + "\"", "ease \"" + ease + "\" is unknown");
        b.get("loops", p.loops);
        b.get("loopType", lt);
        if (lt == "Yoyo") p.loopType = LoopType::Yoyo;
        else if (lt != "Restart") ctx.Error(where + ": tweens \"" + p.id + "\"", "loopType \"" + lt + "\" is not Restart or Yoyo");
        b.get("autoPlay", p.autoPlay);
        c->presets.push_back(p);
      }
  }
  if (j.contains("trigger")) {
    auto* c = o->Add<BoxTrigger>();
    Block b(ctx, j["trigger"], where + ": trigger", {"size", "offset", "enabled"});
    b.vec2("size", c->size);
    // Checked even when the file gives no size, so the component's own default has to pass as
    // well.
    if (!(c->size.x > 0 && c->size.y > 0 && c->size.x <= kMostCoordinate && c->size.y <= kMostCoordinate))
      ctx.Error(where + ": trigger: field \"size\"", "must be more than 0 each way (and at most " + Num(kMostCoordinate) +
                                                      "), not [" + Num(c->size.x) + ", " + Num(c->size.y) + "]");
    b.vec2("offset", c->offset);
    bool en = true;
    b.get("enabled", en);
    c->setEnabled(en);
  }
  if (j.contains("body")) {
    auto* c = o->Add<Rigidbody>();
    Block b(ctx, j["body"], where + ": body", {"kind", "gravity", "mass", "angularDamping", "linearDamping"});
    std::string kind = "dynamic";
    b.get("kind", kind);
    c->kind = kind == "static" ? Rigidbody::Kind::Static : kind == "kinematic" ? Rigidbody::Kind::Kinematic : Rigidbody::Kind::Dynamic;
    if (kind != "static" && kind != "kinematic" && kind != "dynamic") ctx.Error(where + ": body", "kind \"" + kind + "\" is unknown");
    b.get("gravity", c->gravityScale);
    b.get("mass", c->mass);
    b.get("angularDamping", c->angularDamping);
    b.get("linearDamping", c->linearDamping);
    // Mass is judged only when the file gives one, while both damping values are judged either
    // way.
    if (b.has("mass") && !(c->mass > 0)) ctx.Error(where + ": body: field \"mass\"", "must be more than 0, not " + Num(c->mass));
    if (!(c->angularDamping >= 0))
      ctx.Error(where + ": body: field \"angularDamping\"", "must be 0 or more, not " + Num(c->angularDamping));
    if (!(c->linearDamping >= 0))
      ctx.Error(where + ": body: field \"linearDamping\"", "must be 0 or more, not " + Num(c->linearDamping));
  }
  if (j.contains("hinge")) {
    auto* c = o->Add<HingeJoint>();
    const json& hj = j["hinge"];
    Block b(ctx, hj, where + ": hinge", {"connected", "anchor", "limits"});
    b.vec2("anchor", c->anchor);
    if (b.has("limits")) {
      // The order is [lower, upper]: [-30, 45] passes, equal angles pass, and [45, -30] is refused
      // below. Giving the field at all switches the limits on.
      Vec2 l;
      b.vec2("limits", l);
      c->useLimits = true;
      c->lowerAngle = l.x;
      c->upperAngle = l.y;
    }
    std::string path;
    if (hj.is_object() && hj.contains("connected")) {
      if (hj["connected"].is_string()) path = hj["connected"].get<std::string>();
      else ctx.Error(where + ": hinge: field \"connected\"", "is not an object path");
    }
    if (c->useLimits && !(c->lowerAngle <= c->upperAngle))
      ctx.Error(where + ": hinge: field \"limits\"", "the lower angle " + Num(c->lowerAngle) + " is above the upper " +
                                                     Num(c->upperAngle));
    // A hinge joins the object's own body to another one: both must be there
    // and be two (the physics engine cannot join a body to itself).
    ctx.describe.push_back({o, scope, [c, o, path, scope, where](Ctx& cx) {
                              if (path.empty()) return;
                              if (!o->Get<Rigidbody>()) cx.Error(where + ": hinge", "the object has no body of its own to hinge");
                              c->connectedBody = cx.Resolve(scope, path);
                              if (!c->connectedBody) cx.Error(where + ": hinge: field \"connected\"", "no object at \"" + path + "\"");
                              else if (c->connectedBody == o) {
                                cx.Error(where + ": hinge: field \"connected\"", "\"" + path + "\" is the hinge's own object");
                                c->connectedBody = nullptr;
                              } else if (!c->connectedBody->Get<Rigidbody>())
                                cx.Error(where + ": hinge: field \"connected\"", "\"" + path + "\" has no body");
                            }});
  }
  if (j.contains("behaviours")) {
    if (!j["behaviours"].is_array()) {
      ctx.Error(where, "behaviours is not a list");
      return;
    }
    for (auto& bj : j["behaviours"]) {
      if (!bj.is_object() || !bj.contains("type") || !bj["type"].is_string()) {
        ctx.Error(where, "a behaviour needs a \"type\"");
        continue;
      }
      std::string type = bj["type"].get<std::string>();
      auto b = Registry::Create(type);
      if (!b) {
        ctx.Error(where, "unknown behaviour type \"" + type + "\"");
        continue;
      }
      // Kept because ownership moves to the object at AddComponent, while the queued work still
      // needs the behaviour.
      Behaviour* raw = b.get();
      if (bj.contains("enabled") && bj["enabled"].is_boolean()) raw->setEnabled(bj["enabled"].get<bool>());
      else if (bj.contains("enabled")) ctx.Error(where + ": " + type + ": field \"enabled\"", "is not true or false");
      o->AddComponent(std::move(b));
      // Describe both reads the fields and declares the operations. It waits until the scene is
      // complete, so a field can name an object written further down. `bj` is copied because it
      // may belong to a prefab's merged entry.
      ctx.describe.push_back({o, scope, [raw, bj, scope, where](Ctx& cx) {
                                Binder binder(cx, raw, bj, scope, where + ": " + raw->typeName());
                                raw->Describe(binder);
                                binder.Finish();
                              }});
    }
  }
}

// Returns a complete scene or throws, and then the unique_ptr frees what was built. Text that does
// not parse, or a file with no "objects" list, ends the load at once; other mistakes are gathered,
// so that one run shows many of them.
std::unique_ptr<Scene> Build(const std::string& text, const std::string& file, const std::string& expectName) {
  Ctx ctx;
  ctx.file = file;
  json root = ParseSceneJson(text, file);
  if (!root.is_object()) throw SceneError(file + ": a scene file must be a JSON object");
  for (auto& [k, v] : root.items())
    if (k != "name" && k != "objects") ctx.Error(file, "unknown field \"" + k + "\"");
  auto scene = std::make_unique<Scene>();
  scene->name = expectName;
  if (root.contains("name")) {
    if (root["name"].is_string()) scene->name = root["name"].get<std::string>();
    else ctx.Error(file, "field \"name\" is not text");
  }
  // With an empty expectName, as LoadText passes, whatever name the file gives is accepted.
  if (!expectName.empty() && scene->name != expectName)
    ctx.Error(file, "the scene is named \"" + scene->name + "\", not \"" + expectName + "\"");
  ctx.scene = scene.get();
  if (!root.contains("objects") || !root["objects"].is_array()) throw SceneError(file + ": no \"objects\" list");
  try {
    for (auto& oj : root["objects"]) {
      auto o = BuildObject(ctx, oj, Scope{nullptr, file}, nullptr);
      if (o) scene->roots.push_back(std::move(o));
    }
    for (auto& r : scene->roots) {
      std::function<void(GameObject*)> setScene = [&](GameObject* g) {
        // Objects learn their scene when they wake; until then nothing runs.
        for (GameObject* c : g->children()) setScene(c);
      };
      setScene(r.get());
    }
    // Fields first (they declare the operations), then the calls into them.
    for (size_t i = 0; i < ctx.describe.size(); ++i) ctx.describe[i].run(ctx);
    for (size_t i = 0; i < ctx.calls.size(); ++i) ctx.calls[i].run(ctx);
  } catch (const json::exception& e) {
    // A value of a kind no reader above expected: still the file's mistake.
    ctx.Error(file, std::string("unreadable value: ") + e.what());
  }
  if (!ctx.errors.empty()) {
    std::string msg;
    for (auto& e : ctx.errors) msg += (msg.empty() ? "" : "\n") + e;
    throw SceneError(msg);
  }
  return scene;
}

}  // namespace

bool SceneLoader::ValidSceneName(const std::string& name) {
  // The build-index table lives beside the scenes but is not one.
  if (name.empty() || name.size() > 100 || name[0] == '.' || name == "index") return false;
  // The cast is needed because isalnum is undefined for a negative char, which a byte above 127
  // can be.
  for (char c : name)
    if (!(isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')) return false;
  return name.find("..") == std::string::npos;
}

std::unique_ptr<Scene> SceneLoader::LoadFile(const std::string& name) {
  // Checked before a path is made from the name. Build gets the name as well, so a "name" inside
  // the file must agree with it.
  if (!ValidSceneName(name)) throw SceneError("unknown scene \"" + name + "\" (not a valid scene name)");
  std::string path = Assets::ScenePath(name);
  bool ok = false;
  std::string text = ReadFile(path, ok);
  if (!ok) throw SceneError("unknown scene \"" + name + "\": no scene file " + path);
  return Build(text, path, name);
}

std::unique_ptr<Scene> SceneLoader::LoadText(const std::string& text, const std::string& file) {
  // `file` only labels error lines and paths are not read from it, though prefabs in the text
  // still come from disk.
  std::unique_ptr<Scene> built = Build(text, file, "");
  // A prefab's components took spare blocks: what is added or started in
  // play finds them ready again.
  RoutineFrames::TopUp();
  return built;
}

std::vector<std::string> SceneLoader::LoadBuildTable() {
  std::string path = (std::filesystem::path(Assets::dataDir) / "scenes" / "index.json").string();
  bool ok = false;
  std::string text = ReadFile(path, ok);
  if (!ok) throw SceneError("cannot read the build-index table " + path);
  std::vector<std::string> out;
  try {
    // The order of the "build" list is kept, so a scene's position in the file is its index in the
    // result. A missing list, or an entry that is not text, throws inside the try and comes out as
    // a SceneError with the path.
    json j = json::parse(text);
    for (auto& s : j.at("build")) out.push_back(s.get<std::string>());
  } catch (const std::exception& e) {
    throw SceneError(path + ": " + e.what());
  }
  return out;
}

}  // namespace rr
