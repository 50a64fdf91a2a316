// The user-consent service: it updates the consent information, shows the
// consent form when the ad network requires one, and tells whether ads may
// be requested. Its completions run on the main thread, a frame or more
// after the call.
#pragma once
#include <functional>
#include <string>

#include "engine/app.h"

namespace platform {

struct ConsentRequestParameters {
  bool TagForUnderAgeOfConsent = false;
};
struct FormError {
  int code = 0;
  std::string message;
  std::string ToString() const { return message; }
};
using ConsentDone = std::function<void(const FormError* error)>;

class ConsentInformation {
 public:
  virtual ~ConsentInformation() = default;
  virtual void Update(const ConsentRequestParameters& params, ConsentDone done) = 0;
  // Load and show the form if one is required (else complete at once).
  virtual void LoadAndShowConsentFormIfRequired(ConsentDone done) = 0;
  virtual bool CanRequestAds() const = 0;
  // Whether the consent information was asked for in this run (a start
  // inside a later scene, or offline, never asks).
  virtual bool Asked() const = 0;

  // The service the game uses (SimulatedConsent unless replaced).
  static ConsentInformation& Get();
  // Replace it (tests); nullptr restores the default. Not owned.
  static void Set(ConsentInformation* c);
};

// Our stand-in for the consent SDK. The form is an in-game dialog (the
// "ConsentForm" prefab, drawn above everything); the answer is kept in
// consent.json in the game's data directory, so a later run needs no form.
class SimulatedConsent : public ConsentInformation {
 public:
  enum class Mode {
    Remembered,   // a form on the first run, none once answered (the default)
    Required,     // a form on every run, even under the age of consent
    NotRequired,  // never a form; ads may be requested
    UpdateError,  // the information cannot be updated
    FormError,    // the form cannot be shown
  };
  Mode mode = Mode::Remembered;
  // Tests: the form closes without an answer, and ads stay off.
  bool closesUnanswered = false;

  void Update(const ConsentRequestParameters& params, ConsentDone done) override;
  void LoadAndShowConsentFormIfRequired(ConsentDone done) override;
  bool CanRequestAds() const override;
  bool Asked() const override { return asked_; }

  // What the last update was asked and found.
  bool taggedUnderAgeOfConsent() const { return underAge_; }
  bool formRequired() const { return status_ == Status::Required; }
  // Answer the open form as the grown-up's buttons do.
  void Answer(bool consent);
  // Where the answer is kept.
  static std::string StorePath();

 private:
  enum class Status { Unknown, Required, NotRequired, Obtained };
  static bool Stored();
  void Later(std::function<void()> fn);
  Status status_ = Status::Unknown;
  bool underAge_ = false;
  bool asked_ = false;
  bool unanswered_ = false;
  rr::WriteTrouble writeTrouble_;  // a refused write of the answer, said once
  ConsentDone formDone_;
};

// Choose the simulated service's behaviour: "" (remembered), "required",
// "not-required" or "error".
bool UseConsent(const std::string& mode, std::string& error);

}  // namespace platform
