// The game's words in the family's language. Each language has one
// catalogue, assets/lang/<code>.json: its name, the voice its lines are
// recorded with, every text the game shows (by key) and every spoken line
// (by clip name; the build records each language's lines into
// sounds/<code>/). English is the reference: every catalogue holds exactly
// its keys, and a text missing at run time falls back to the English one.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rr {

class Lang {
 public:
  struct Catalogue {
    std::string code;  // "es"
    std::string name;  // "Español", as its speakers write it
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, std::string, std::less<>> spoken;  // clip name -> the line
  };

  // Read one catalogue file; false with why (file and field) when it is
  // not a catalogue.
  static bool Read(const std::string& path, Catalogue& out, std::string& why);
  // The languages shipped (assets/lang/*.json), English first.
  static std::vector<std::string> Available();
  // The best language for the family's preferred locales ("es_ES.UTF-8",
  // "it-IT", "pt"), in order of preference: the first whose language part
  // is shipped, else English.
  static std::string Pick(const std::vector<std::string>& preferred, const std::vector<std::string>& available);

  // Speak and write this language from now on. An unknown or broken
  // catalogue is reported and the language stays as it was (false).
  static bool Use(const std::string& code);
  static const std::string& code() {
    Ensure();
    return current_.code;
  }
  static const Catalogue& current() { return current_; }
  // The text for key in the current language (English when it has none;
  // the key itself, reported once, when neither has it).
  static const std::string& Text(const std::string& key);
  static bool Has(const std::string& key) {
    Ensure();
    return current_.texts.count(key) || english_.texts.count(key);
  }
  // Whether the clip is a spoken line (its file is per language).
  static bool Spoken(std::string_view clip) {
    Ensure();
    return current_.spoken.find(clip) != current_.spoken.end() || english_.spoken.find(clip) != english_.spoken.end();
  }
  // Told after the language changed (texts on screen are set again).
  static inline std::vector<std::function<void()>> onChanged;
  // Back to nothing loaded (tests).
  static void Reset();

 private:
  // Nothing chosen yet: English.
  static void Ensure() {
    if (current_.code.empty() && !tried_) {
      tried_ = true;
      Use("en");
    }
  }
  static inline Catalogue current_, english_;
  static inline bool tried_ = false;
};

}  // namespace rr
