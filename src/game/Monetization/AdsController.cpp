#include "Monetization/AdsController.h"

#include "Common/Tracking.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

engine::Routine AdsController::StartAdByLevel(int64_t level) {
  engine::World& world = GetWorld();
  GameServices& remote = Services(world);
  co_await engine::WaitUntil([&remote] { return remote.IsReadyRemote; });
  remote.isTurnOnAd = remote.IsAdOn;
  if (!remote.IsAdOn) co_return;
  const LevelStartAd gates = remote.LevelStartAd;
  remote.enableFocusAd = gates.focusLvl >= 0 && gates.focusLvl < level;
  if (gates.bannerLvl >= 0 && gates.bannerLvl < level) {
    engine::Log::Info("ShowBanner");
    remote.ShowBanner();
    remote.EnableCoverBanner(true);
  } else {
    remote.HideBanner();
    remote.EnableCoverBanner(false);
  }
}

bool AdsController::CanShowInterEnd(GameServices& remote) {
  const int32_t n = remote.GameplayToShowInterAd;
  ++gameplayCount;
  const bool reached = gameplayCount >= n && n > 0;
  bool open = false;
  if (IsStartInter()) {
    const double now = GetWorld().GetClock().Time();
    open = now >= nextTimeToShowInterAfterInter && now >= nextTimeToShowInterAfterReward;
  }
  const bool allowed = reached && open;
  if (allowed) gameplayCount = 0;
  return allowed;
}

bool AdsController::IsStartInter() {
  GameServices& remote = Services(GetWorld());
  return remote.StoredLevel() > remote.LevelStartAd.interStartLevel;
}

bool AdsController::HasShowedInterRecently() const {
  return GetWorld().GetClock().Time() < nextTimeToShowInterAfterInter;
}

bool AdsController::HasShowedRewardRecently() const {
  return GetWorld().GetClock().Time() < nextTimeToShowInterAfterReward;
}

void AdsController::CheckShowInter(const Predicate& canShow, ResultCallback onComplete) {
  GameServices& services = Services(GetWorld());
  if (canShow(services)) {
    services.ShowInterstitial([onComplete](ShowAdResult result) {
      if (onComplete) onComplete(result);
    });
  } else if (onComplete) {
    onComplete(ShowAdResult::Unknown);
  }
}

void AdsController::ShowInterEnd(ResultCallback onComplete) {
  CheckShowInter([this](GameServices& remote) { return CanShowInterEnd(remote); },
                 std::move(onComplete));
}

void AdsController::CheckShowInterHome(ResultCallback onComplete) {
  CheckShowInter([this](GameServices& remote) { return CanShowInterHome(remote); },
                 std::move(onComplete));
}

void AdsController::CheckShowInterPause(ResultCallback onComplete) {
  CheckShowInter([this](GameServices& remote) { return CanShowInterPause(remote); },
                 std::move(onComplete));
}

void AdsController::ShowRewardAds(std::function<void()> onComplete,
                                  std::function<void()> notComplete,
                                  std::function<void()> onAdNotReady,
                                  const std::string& placement) {
  engine::World& world = GetWorld();
  Services(world).ShowRewardedAd(
      [&world, onComplete] {
        tracking::TrackingRewardAdComplete(world);
        if (onComplete) onComplete();
      },
      std::move(notComplete),
      [&world, onAdNotReady] {
        tracking::TrackingRewardAdFailed(world);
        if (onAdNotReady) onAdNotReady();
      },
      placement);
}
