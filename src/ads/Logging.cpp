#include "ads/Logging.h"

#include "ads/AdsManager.h"
#include "engine/app.h"

namespace game {

void Logging::Log(const std::string& message) {
  if (AdsManager::Logs) return;
  rr::App::Log(message);
}

}  // namespace game
