/*
 * Decides when the game asks for ads and passes the requests to the ad mediation controller. At
 * level start a routine waits for the remote flags and applies them to the ads switch, the focus
 * ad and the banner. The interstitial entry points share one path, CheckShowInter, which takes the
 * placement's rule as a predicate and answers Unknown when that rule refuses. Rewarded ads skip
 * these rules and go straight to the controller, with tracking wrapped around the callbacks.
 */
#include "Monetization/AdsController.h"

#include "Common/GameServices.h"
#include "Common/Tracking.h"
#include "Monetization/ApplovinMaxController.h"
#include "RemoteFlags/AmplitudeRemote.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

engine::Routine AdsController::StartAdByLevel(int64_t level) {
  // Held for the rest of the routine; one that goes away ends it.
  engine::Ref<AmplitudeRemote> remote(services::Remote());
  if (!remote) co_return;
  // By reference: this compiler can destroy a co_await operand's temporaries twice, and a
  // lambda holding a copy of the reference would release its count twice.
  co_await engine::WaitUntil([&remote] { return !remote || remote->IsReadyRemote(); });
  // The wait also ends when the remote object has gone away, so the pointer is read again here and
  // tested before use.
  AmplitudeRemote* flags = remote.Get();
  KX::Ad::ApplovinMaxController* ads = services::Ads();
  if (!flags || !ads) co_return;
  const bool isAdOn = flags->IsAdOn();
  ads->isTurnOnAd = isAdOn;
  if (!isAdOn) co_return;
  const LevelStartAd gates = flags->LevelStartAd();
  // A threshold is exclusive and a negative one turns the feature off: with focusLvl 3, level 3
  // gives false and level 4 gives true, while -1 gives false at any level.
  ads->enableFocusAd = gates.focusLvl >= 0 && gates.focusLvl < level;
  if (gates.bannerLvl >= 0 && gates.bannerLvl < level) {
    engine::Log::Info("ShowBanner");
    ads->ShowBanner();
    ads->EnableCoverBanner(true);
  } else {
    ads->HideBanner();
    ads->EnableCoverBanner(false);
  }
}

// Not a plain query: each call counts one play, even a refused one. With n = 3 the first two calls
// give false; the third gives true and restarts the count if level and times allow it. If they
// don't, the count stays at 3 and the fourth call can pass. An n of 0 or less never passes.
bool AdsController::CanShowInterEnd(AmplitudeRemote& remote) {
  const int32_t n = remote.GameplayToShowInterAd();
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
  AmplitudeRemote* remote = services::Remote();
  const int64_t startLevel =
      remote ? remote->LevelStartAd().interStartLevel : LevelStartAd{}.interStartLevel;
  return services::StoredLevel(GetWorld()) > startLevel;
}

bool AdsController::HasShowedInterRecently() const {
  return GetWorld().GetClock().Time() < nextTimeToShowInterAfterInter;
}

bool AdsController::HasShowedRewardRecently() const {
  return GetWorld().GetClock().Time() < nextTimeToShowInterAfterReward;
}

void AdsController::CheckShowInter(const Predicate& canShow, ResultCallback onComplete) {
  AmplitudeRemote* remote = services::Remote();
  KX::Ad::ApplovinMaxController* ads = services::Ads();
  // The predicate comes last, so a play is counted only when both services exist.
  if (remote && ads && canShow(*remote)) {
    ads->ShowInterstitial([onComplete](KX::Ad::ShowAdResult result) {
      if (onComplete) onComplete(result);
    });
  } else if (onComplete) {
    onComplete(KX::Ad::ShowAdResult::Unknown);
  }
}

void AdsController::ShowInterEnd(ResultCallback onComplete) {
  CheckShowInter([this](AmplitudeRemote& remote) { return CanShowInterEnd(remote); },
                 std::move(onComplete));
}

void AdsController::CheckShowInterHome(ResultCallback onComplete) {
  CheckShowInter([this](AmplitudeRemote& remote) { return CanShowInterHome(remote); },
                 std::move(onComplete));
}

void AdsController::CheckShowInterPause(ResultCallback onComplete) {
  CheckShowInter([this](AmplitudeRemote& remote) { return CanShowInterPause(remote); },
                 std::move(onComplete));
}

void AdsController::ShowRewardAds(std::function<void()> onComplete,
                                  std::function<void()> notComplete,
                                  std::function<void()> onAdNotReady,
                                  const std::string& placement) {
  KX::Ad::ApplovinMaxController* ads = services::Ads();
  if (!ads) return;
  engine::World& world = GetWorld();
  // The callbacks run after this method has returned, so they own copies of the caller's
  // functions. The world is held by reference and has to outlive the ad.
  ads->ShowRewardedAd(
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
