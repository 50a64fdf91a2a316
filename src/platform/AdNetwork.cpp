#include "platform/AdNetwork.h"

namespace platform {

namespace {
AdNetwork* g_override = nullptr;
}

AdNetwork& AdNetwork::Get() {
  static NoAdNetwork none;
  return g_override ? *g_override : none;
}

void AdNetwork::Set(AdNetwork* n) { g_override = n; }

void NoAdNetwork::RunOnMainThread(std::function<void()> action) {
  if (action) pending_.push_back(std::move(action));
}

void NoAdNetwork::RunPending() {
  auto due = std::move(pending_);
  pending_.clear();
  for (auto& fn : due) fn();
}

// Nothing is ever served: every load answers "no fill".
namespace {
template <class Ad>
void NoFill(const LoadResult<Ad>& done) {
  AdError e{"no ad network in this build"};
  if (done) done(nullptr, &e);
}
}  // namespace

void NoAdNetwork::LoadInterstitial(const std::string&, const AdRequest&, LoadResult<InterstitialAd> done) { NoFill(done); }
void NoAdNetwork::LoadRewarded(const std::string&, const AdRequest&, LoadResult<RewardedAd> done) { NoFill(done); }
void NoAdNetwork::LoadRewardedInterstitial(const std::string&, const AdRequest&, LoadResult<RewardedInterstitialAd> done) {
  NoFill(done);
}
void NoAdNetwork::LoadAppOpen(const std::string&, Orientation, const AdRequest&, LoadResult<AppOpenAd> done) { NoFill(done); }

}  // namespace platform
