// The ad subsystem's debug log: one line per message, unless the ad
// service's Logs switch is on (nothing turns it on).
#pragma once
#include <string>

namespace game {

class Logging {
 public:
  static void Log(const std::string& message);
};

}  // namespace game
