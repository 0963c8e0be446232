#pragma once
// The local ad pacing between the game and the ad mediation: the level-gated
// switches applied at every level start (ads on, banner, app-open ad), the
// interstitial placements (the end of a level counts plays and waits for the
// remote start level; home and pause never show), and the rewarded-ad wrapper
// that reports the outcome around the caller's callbacks. The numbers come from
// the run's remote flags, the ads from the run's ad mediation controller.

#include <cstdint>
#include <functional>
#include <string>

#include "Common/Singleton.h"
#include "Monetization/ShowAdResult.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

class AmplitudeRemote;

class AdsController : public KX::Utils::Singleton<AdsController> {
 public:
  using Predicate = std::function<bool(AmplitudeRemote& remote)>;
  using ResultCallback = std::function<void(KX::Ad::ShowAdResult)>;

  AdsController() { dontDestroyOnLoad = true; }

  // Run by the level controller on its own component at every level set-up. Without
  // remote flags in the run it does nothing.
  engine::Routine StartAdByLevel(int64_t level);

  void CheckShowInter(const Predicate& canShow, ResultCallback onComplete);
  void ShowInterEnd(ResultCallback onComplete);
  void CheckShowInterHome(ResultCallback onComplete);
  void CheckShowInterPause(ResultCallback onComplete);
  bool CanShowInterEnd(AmplitudeRemote& remote);
  bool CanShowInterHome(AmplitudeRemote&) { return false; }
  bool CanShowInterPause(AmplitudeRemote&) { return false; }
  bool IsStartInter();
  bool HasShowedInterRecently() const;
  bool HasShowedRewardRecently() const;
  void ShowRewardAds(std::function<void()> onComplete, std::function<void()> notComplete,
                     std::function<void()> onAdNotReady, const std::string& placement = {});

  int32_t GameplayCount() const { return gameplayCount; }

 private:
  int32_t gameplayCount = 0;
  int32_t backHomeCount = 0;
  int32_t pauseCount = 0;
  float nextTimeToShowInterAfterInter = 0;
  float nextTimeToShowInterAfterReward = 0;
};
