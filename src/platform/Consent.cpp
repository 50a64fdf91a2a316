#include "platform/Consent.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/assets.h"
#include "engine/components.h"
#include "engine/loader.h"
#include "engine/world.h"

namespace platform {

namespace fs = std::filesystem;
using rr::GameObject;
using rr::World;

namespace {
ConsentInformation* g_override = nullptr;

// Runs the service's completions on the main thread, in the frame after
// the call. It lives in the active scene: a scene that is left takes its
// pending answers with it, as the scene's controller goes too.
class ConsentPump : public rr::Behaviour {
 public:
  std::vector<std::function<void()>> due;
  void Update() override {
    auto now = std::move(due);
    due.clear();
    for (auto& fn : now) fn();
  }
};

ConsentPump* Pump() {
  for (GameObject* r : World::Get().roots())
    if (r->name() == "ConsentService" && !r->pendingDestroy())
      if (auto* p = r->Get<ConsentPump>()) return p;
  auto go = std::make_unique<GameObject>("ConsentService");
  auto* pump = go->Add<ConsentPump>();
  World::Get().Instantiate(std::move(go));
  return pump;
}

GameObject* Form() {
  for (GameObject* r : World::Get().roots())
    if (r->name() == "ConsentForm" && !r->pendingDestroy()) return r;
  return nullptr;
}
}  // namespace

ConsentInformation& ConsentInformation::Get() {
  static SimulatedConsent service;
  return g_override ? *g_override : service;
}

void ConsentInformation::Set(ConsentInformation* c) { g_override = c; }

std::string SimulatedConsent::StorePath() {
  if (rr::App::dataDir.empty()) return {};
  return (fs::path(rr::App::dataDir) / "consent.json").string();
}

bool SimulatedConsent::Stored() {
  std::string path = StorePath();
  if (path.empty()) return false;
  std::ifstream in(path);
  if (!in) return false;
  try {
    nlohmann::json j = nlohmann::json::parse(in);
    return j.is_object() && j.value("status", "") == "obtained";
  } catch (const std::exception&) {
    rr::App::Log("consent: " + path + " cannot be read; asking again");
    return false;
  }
}

void SimulatedConsent::Later(std::function<void()> fn) { Pump()->due.push_back(std::move(fn)); }

void SimulatedConsent::Update(const ConsentRequestParameters& params, ConsentDone done) {
  underAge_ = params.TagForUnderAgeOfConsent;
  asked_ = true;
  if (mode == Mode::UpdateError) {
    Later([done] {
      FormError e{1, "Consent information could not be updated (simulated error)."};
      if (done) done(&e);
    });
    return;
  }
  // Under the age of consent nobody is asked: ads are not personalised.
  // A network told to require the form asks all the same.
  if (mode == Mode::Required) status_ = Status::Required;
  else if (underAge_ || mode == Mode::NotRequired) status_ = Status::NotRequired;
  else status_ = Stored() ? Status::Obtained : Status::Required;
  Later([done] {
    if (done) done(nullptr);
  });
}

void SimulatedConsent::LoadAndShowConsentFormIfRequired(ConsentDone done) {
  if (mode == Mode::FormError) {
    Later([done] {
      FormError e{2, "The consent form could not be loaded (simulated error)."};
      if (done) done(&e);
    });
    return;
  }
  if (status_ != Status::Required) {
    Later([done] {
      if (done) done(nullptr);
    });
    return;
  }
  formDone_ = std::move(done);
  if (Form()) return;  // already on screen
  GameObject* form = nullptr;
  try {
    auto scene = rr::SceneLoader::LoadText(R"({"name": "consent", "objects": [{"prefab": "ConsentForm"}]})",
                                           rr::Assets::PrefabPath("ConsentForm"));
    if (!scene->roots.empty()) form = World::Get().Instantiate(std::move(scene->roots.front()));
  } catch (const std::exception& e) {
    rr::App::Log(std::string("consent: the form cannot be drawn: ") + e.what());
  }
  if (!form) {
    ConsentDone d = std::move(formDone_);
    formDone_ = nullptr;
    Later([d] {
      FormError e{3, "The consent form could not be shown."};
      if (d) d(&e);
    });
    return;
  }
  rr::App::Log("consent: the form is shown");
  auto wire = [&](const char* path, bool consent) {
    if (GameObject* b = form->Find(path))
      if (auto* button = b->Get<rr::Button>()) button->onClick = {[this, consent] { Answer(consent); }};
  };
  wire("Panel/ConsentButton", true);
  wire("Panel/DoNotConsentButton", false);
}

void SimulatedConsent::Answer(bool consent) {
  GameObject* form = Form();
  if (!form) return;
  World::Get().Destroy(form);
  if (closesUnanswered) {
    unanswered_ = true;
  } else {
    status_ = Status::Obtained;
    std::string path = StorePath();
    if (!path.empty()) {
      std::error_code ec;
      fs::create_directories(fs::path(path).parent_path(), ec);
      // Replaced whole: a kill or a full disk mid-write never leaves an
      // empty file (which would ask the grown-up again).
      nlohmann::json j = {{"status", "obtained"}, {"personalisedAds", consent}};
      std::string why;
      if (rr::WriteFileWhole(path, j.dump() + "\n", why)) writeTrouble_.Worked();
      else writeTrouble_.Failed("consent: cannot keep the answer in " + path + ": " + why);
    }
    rr::App::Log(std::string("consent: obtained (personalised ads: ") + (consent ? "yes" : "no") + ")");
  }
  ConsentDone d = std::move(formDone_);
  formDone_ = nullptr;
  Later([d] {
    if (d) d(nullptr);
  });
}

bool SimulatedConsent::CanRequestAds() const {
  if (unanswered_) return false;
  if (status_ == Status::Unknown) return Stored();
  return status_ == Status::Obtained || status_ == Status::NotRequired;
}

bool UseConsent(const std::string& mode, std::string& error) {
  SimulatedConsent::Mode m;
  if (mode.empty()) m = SimulatedConsent::Mode::Remembered;
  else if (mode == "required") m = SimulatedConsent::Mode::Required;
  else if (mode == "not-required") m = SimulatedConsent::Mode::NotRequired;
  else if (mode == "error") m = SimulatedConsent::Mode::UpdateError;
  else {
    error = "\"" + mode + "\" is not one of required, not-required, error";
    return false;
  }
  if (auto* sim = dynamic_cast<SimulatedConsent*>(&ConsentInformation::Get())) sim->mode = m;
  return true;
}

}  // namespace platform
