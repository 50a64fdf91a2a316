#include "ads/ConsentManagementSystem.h"

#include "engine/world.h"
#include "platform/AdNetwork.h"

namespace game {

void ConsentManagementSystem::Describe(rr::Fields& f) { f.op("ChangeScene", [this] { ChangeScene(); }); }

void ConsentManagementSystem::Start() {
  platform::AdNetwork::Get().RaiseEventsOnMainThread(true);
  ChangeScene();
}

void ConsentManagementSystem::ChangeScene() { rr::World::Get().LoadScene(1); }

}  // namespace game
