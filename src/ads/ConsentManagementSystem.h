// The first scene's controller: asks the consent service for the user's
// consent information and, when the ad network requires it, shows the
// consent form; then goes on to the splash (build index 1). Offline, or on
// any error of the service, it goes on at once.
#pragma once
#include "engine/behaviour.h"
#include "platform/Consent.h"

namespace game {

class ConsentManagementSystem : public rr::Behaviour {
 public:
  void Describe(rr::Fields& f) override;
  void Start() override;
  void ChangeScene();
  void OnConsentInfoUpdated(const platform::FormError* error);
};

}  // namespace game
