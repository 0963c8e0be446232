#pragma once
// The game's one gateway to the ad-mediation SDK. It starts the SDK, runs the consent
// flow before any ad is asked for, keeps one ad of each format loaded (app-open,
// interstitial, rewarded, banner, MREC), shows them behind three gates (no-ads state,
// ads switched on, SDK set up), answers every request as a ShowAdResult or through the
// caller's callbacks, retries failed interstitial and rewarded loads with a doubling
// delay of game time, and reports every SDK callback to the analytics. On a return to
// the app it may show the app-open ad behind the notice overlay.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Singleton.h"
#include "Monetization/ShowAdResult.h"
#include "engine/routine.h"
#include "engine/template.h"
#include "sdk/ads/mediation_sdk.h"
#include "sdk/consent/consent_sdk.h"

namespace KX::Database {
class MonetDatabase;
}
namespace KX::Ad::Utils {
class Inform;
}
namespace KX::Ad::Consent {
class ConsentDialog;
}

namespace KX::Ad {

// The SDK key: 86 letters, digits, "-" and "_".
bool IsSdkKey(const std::string& key);

class ApplovinMaxController : public KX::Utils::Singleton<ApplovinMaxController> {
 public:
  ApplovinMaxController();
  ~ApplovinMaxController() override;

  // Settings (the editor's fields; ApplySettings fills them from the settings file).
  std::string apiKey;
  std::string bannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string rewardAdUnitId;
  std::string openAdUnitId;
  std::string mrecAdUnitId;
  bool useBannerAdaptive = false;
  sdk::ads::AdViewPosition bannerPosition = sdk::ads::AdViewPosition::BottomCenter;
  sdk::ads::AdViewPosition mrecPosition = sdk::ads::AdViewPosition::Centered;
  std::string bannerPlacement;
  std::string mrecPlacement;
  bool doNotSell = false;
  bool asyncWithRemote = true;
  std::vector<std::string> lstDeviceTest;
  sdk::consent::DebugGeography debugGeography = sdk::consent::DebugGeography::Disabled;
  bool underAgeOfConsent = false;

  int32_t interstitialRetryAttempt = 0;
  int32_t rewardedRetryAttempt = 0;
  std::function<void(ShowAdResult)> onInterstitialScreenTextCompleted;
  bool isRewardAdCompleted = false;
  bool exceptFocusAd = false;
  bool enableFocusAd = false;
  bool isNoAd = false;
  bool isTurnOnAd = false;
  bool isMrecReady = false;

  static inline std::function<void()> OnInitializedEvent;
  static inline bool IsInitialized = false;

  std::function<void()> OnRewardAdCompleted;
  std::function<void()> OnRewardedAdNotEarn;
  std::function<void(ShowAdResult)> OnOpenAdShowComplete;
  std::function<void(ShowAdResult)> OnInterAdCompleted;

  std::unique_ptr<KX::Database::MonetDatabase> db;
  Utils::Inform* inform = nullptr;
  float _spentWatchAdTime = 0;
  std::unique_ptr<Consent::ConsentDialog> _consentDialog;

  // The template of the notice overlay ("InformCanvas"), as the app's resources hold it.
  engine::Template informTemplate;

  // Show operations.
  void ShowInterstitial(std::function<void(ShowAdResult)> onResult = nullptr,
                        const std::string& placement = "");
  void ShowInterstitialWithScreenText(std::function<void(ShowAdResult)> onResult = nullptr,
                                      const std::string& placement = "");
  void ShowRewardedAd(std::function<void()> onReward = nullptr,
                      std::function<void()> onNotReward = nullptr,
                      std::function<void()> onAdNotReady = nullptr,
                      const std::string& placement = "");
  void ShowOpenAdIfAvailable(std::function<void(ShowAdResult)> onResult = nullptr,
                             const std::string& placement = "");
  void ShowBanner();
  void HideBanner();
  void ShowMREC(const std::string& placement = "");
  void HideMREC();
  void EnableCoverBanner(bool enable);
  void SetBannerPlacement(const std::string& placement);
  sdk::ads::AdViewRect LayoutOfBanner() const;
  sdk::ads::AdViewRect LayoutOfMrec() const;

  // How often the callers asked, answered or not: ShowInterstitial (a notice-overlay
  // interstitial counts once its ad is asked for) and ShowRewardedAd. For reports.
  struct RequestCounts {
    int32_t interstitial = 0;
    int32_t rewarded = 0;
  };
  const RequestCounts& Requests() const { return requests_; }

  // Queries.
  bool IsInterstitialAvailable() const;
  bool IsRewardAdAvailable() const;
  bool IsOpenAdAvailable() const;
  bool IsMrecAvailable() const;

  // Switches.
  void SetFocusAd(bool enable) { enableFocusAd = enable; }
  void SetTurnOnAd(bool on) { isTurnOnAd = on; }
  void EnableExceptFocusAd() { exceptFocusAd = true; }
  void SetIsNoAd(bool noAd);
  void ShowTestSuit();
  void LoadInterstitial();
  void LoadRewardedAd();

  // The consent flow's answer; only the first one sets the formats up.
  void OnInitSdk(bool hasConsent);
  // The app gained (true) or lost (false) the focus.
  void OnApplicationFocus(bool hasFocus);
  void CloseInform(ShowAdResult result);

  // The delay before the next load after `attempt` failures in a row: 2, 4, ... 64 s.
  static float RetryDelay(int32_t attempt);

 protected:
  void CustomAwake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine WaitToShowInterAd(std::string placement);
  engine::Routine WaitToShowAppOpenAd();
  void OnSdkInitialized();
  bool GatesPass() const { return !isNoAd && isTurnOnAd && IsInitialized; }
  ShowAdResult FailedGates() const;
  // Answers `onResult` and returns true when no interstitial can be shown now.
  bool RefuseInterstitial(const std::function<void(ShowAdResult)>& onResult) const;
  void SetUpAppOpen();
  void SetUpInterstitial();
  void SetUpRewarded();
  void SetUpBanner();
  void SetUpMrec();
  void CountWatchedAd();
  int32_t SpentWatchTime() const;
  float RealNow() const;

  sdk::ads::MediationSdk* sdk_ = nullptr;
  sdk::consent::ConsentInformation* consent_ = nullptr;
  bool sdkStarted_ = false;
  RequestCounts requests_;
};

}  // namespace KX::Ad
