#include "ads/ConsentManagementSystem.h"

#include "engine/app.h"
#include "engine/world.h"
#include "platform/AdNetwork.h"
#include "platform/Device.h"

namespace game {

using platform::ConsentInformation;

void ConsentManagementSystem::Describe(rr::Fields& f) { f.op("ChangeScene", [this] { ChangeScene(); }); }

void ConsentManagementSystem::Start() {
  platform::AdNetwork::Get().RaiseEventsOnMainThread(true);
  if (!rr::App::InternetReachable()) {
    ChangeScene();
    return;
  }
  platform::ConsentRequestParameters request;
  // A game for children tags its users as under the age of consent.
  request.TagForUnderAgeOfConsent = platform::ChildDirected();
  ConsentInformation::Get().Update(request, [this](const platform::FormError* error) { OnConsentInfoUpdated(error); });
}

void ConsentManagementSystem::OnConsentInfoUpdated(const platform::FormError* error) {
  if (error) {
    rr::App::Log("consent: " + error->ToString());
    ChangeScene();
    return;
  }
  ConsentInformation::Get().LoadAndShowConsentFormIfRequired([this](const platform::FormError* formError) {
    if (formError) {
      rr::App::Log("consent: " + formError->ToString());
      ChangeScene();
    } else if (ConsentInformation::Get().CanRequestAds()) {
      ChangeScene();
    }
  });
}

void ConsentManagementSystem::ChangeScene() { rr::World::Get().LoadScene(1); }

}  // namespace game
