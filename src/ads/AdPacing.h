// When a full-screen ad may reach the child. The scenes ask for ads at many
// steps; the ad service asks this policy before it puts any full-screen ad
// on screen, and a request it declines is written to the debug log with the
// reason.
//
// The families policy (the default) shows full-screen ads only at natural
// breaks: in the loading scene between two steps of play, never on the way
// into play from the menu or level selection (so never on the first scene
// change after launch), at least interstitialGapSeconds of play after the
// last full-screen ad closed, never while a finger is down and never in the
// first 2 s of a scene. The app-open ad comes only after 30 s or more in the
// background, never inside a level (from leaving level selection until it
// shows again) and not at all for a child-directed game. After any
// full-screen ad closes, touches are ignored for half a second.
//
// The "spec" policy shows every requested ad that is loaded, at once, as the
// service always did ("adPacing": "spec" in assets/config.json, or
// --ad-pacing spec).
#pragma once
#include <string>
#include <string_view>

namespace game {

class AdPacing {
 public:
  enum class Mode { Spec, Families };
  enum class Verdict {
    Show,     // put it on screen now
    Wait,     // not yet: ask again next frame (a finger is down, the scene has just begun)
    Decline,  // not for this request
  };
  struct Answer {
    Verdict verdict = Verdict::Show;
    // For Wait and Decline; valid until the pacing is next asked.
    std::string_view why;
  };

  static constexpr float kSceneSettleSeconds = 2;
  static constexpr double kAppOpenAwaySeconds = 30;
  static constexpr float kTouchGuardSeconds = 0.5f;
  static constexpr float kDefaultGapSeconds = 150;

  Mode mode = Mode::Families;
  float gapSeconds = kDefaultGapSeconds;  // of play, from the close of the last full-screen ad

  // The policy the game runs with: the config's "adPacing" and
  // "interstitialGapSeconds", unless the command line chose the mode.
  static AdPacing FromConfig();
  // The mode of a name, "spec" or "families"; false (and why) for anything else.
  static bool ModeNamed(const std::string& name, Mode& mode, std::string& why);
  // --ad-pacing: the mode every later FromConfig uses, whatever the config says.
  static bool ChooseMode(const std::string& name, std::string& why);
  static void ClearChosenMode();

  bool families() const { return mode == Mode::Families; }

  // What happens in the game, with the play time (game seconds) it happens at.
  void SceneStarted(const std::string& name, double playTime);
  void FullScreenClosed(double playTime);
  // The app went to the background and came back, in seconds of the wall clock.
  void WentAway(double wallTime) { awaySince_ = wallTime; }
  void CameBack(double wallTime);

  Answer Interstitial(double playTime, bool fingerDown) const;
  Answer AppOpen(double playTime, bool fingerDown, bool childDirected) const;

  bool insideLevel() const { return insideLevel_; }
  const std::string& scene() const { return scene_; }

 private:
  // The reason shared by every full-screen format, or empty.
  std::string_view TooSoon(double playTime) const;
  // A reason put together as printf does, in the pacing's own buffer.
  std::string_view Why(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  mutable char why_[192] = {};

  std::string scene_, before_;  // the running scene and the one before it
  double sceneStart_ = 0;
  int loadingScenes_ = 0;
  bool insideLevel_ = false;
  bool anyClosed_ = false;
  double lastClose_ = 0;
  double awaySince_ = -1;
  double awayFor_ = 0;  // the last stay in the background
};

}  // namespace game
