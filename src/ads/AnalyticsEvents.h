// The ad event log: maps an ad step to its event name, writes the
// "VKT -> " log line and sends the event to the analytics service. As a
// scene object it also runs the service's dependency check when its scene
// starts.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "ads/AdEvents.h"
#include "engine/behaviour.h"
#include "platform/Analytics.h"

namespace game {

class AnalyticsEvents : public rr::Behaviour {
 public:
  static void LogSender(AdEvents code);
  static void Analytics_Log(std::string_view name);

  void Start() override;
  // The service's default app once the check said Available (else null).
  platform::AnalyticsApp* App() const { return state_->app.load(); }

 private:
  // Shared with the check's worker thread, which may answer after this
  // object has gone; the worker only ever stores the app handle here.
  struct State {
    std::atomic<platform::AnalyticsApp*> app{nullptr};
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace game
