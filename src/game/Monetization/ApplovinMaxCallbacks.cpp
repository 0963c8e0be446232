// The ad formats' set-up: each format's SDK callbacks, in the order the game's rules
// give their actions, and its first load.

#include "Monetization/AdReports.h"
#include "Monetization/ApplovinMaxController.h"
#include "Monetization/MobileAnalytic.h"
#include "engine/log.h"

namespace KX::Ad {

using sdk::AdAction;
using sdk::AdKind;
using sdk::ads::AdFormat;
using sdk::ads::AdInfo;
using sdk::ads::ErrorInfo;

namespace {
// Gives the name as a std::string, so the log lines can join it to their text with + or put it in
// a FormatText list.
std::string CodeName(const ErrorInfo& error) {
  return std::string(sdk::ads::ErrorCodeName(error.code));
}
// Shared by the paid callbacks of all five formats, so revenue goes out with the same fields
// whichever format earned it.
void Revenue(const AdInfo& info) {
  MobileAnalytic::SendAdRevenueToSingular(info.revenue, info.adUnitIdentifier, info.adFormat,
                                          info.revenuePrecision, info.networkName, info.placement);
}
}  // namespace

// An empty unit id leaves the format without callbacks and without a load. A failed load is not
// scheduled again from here; ShowOpenAdIfAvailable asks for a new one when it finds no ad ready.
void ApplovinMaxController::SetUpAppOpen() {
  if (openAdUnitId.empty()) return;
  sdk::ads::FullScreenCallbacks cb;
  cb.onClicked = [](const std::string&, const AdInfo&) {
    engine::Log::Info("open ad click event.");
    Reports::AdClickDesign();
    Reports::AdClickedProduct();
  };
  cb.onDisplayed = [](const std::string&, const AdInfo&) {
    engine::Log::Info("open ad displayed event.");
  };
  cb.onHidden = [this](const std::string&, const AdInfo&) {
    engine::Log::Info("open ad close event.");
    // The callback is taken out of the member before it runs, so one that starts another show can
    // store a new answer without having it wiped afterwards. The explicit nullptr is needed
    // because a moved-from std::function has an unspecified state.
    auto callback = std::move(OnOpenAdShowComplete);
    OnOpenAdShowComplete = nullptr;
    if (callback) callback(ShowAdResult::Completed);
    // A full-screen ad serves one show, so the next one is requested as soon as this one closes.
    sdk_->LoadAd(AdFormat::AppOpen, openAdUnitId);
  };
  cb.onLoaded = [](const std::string&, const AdInfo& info) {
    engine::Log::Info("open ad loaded event.");
    MobileAnalytic::SendLatencyLoadedData(info);
  };
  cb.onDisplayFailed = [this](const std::string&, const ErrorInfo&, const AdInfo&) {
    engine::Log::Info("open ad display failed event.");
    // The caller and the notice overlay wait for an answer that would otherwise never come.
    auto callback = std::move(OnOpenAdShowComplete);
    OnOpenAdShowComplete = nullptr;
    if (callback) callback(ShowAdResult::AdNotAvailable);
  };
  cb.onLoadFailed = [](const std::string& adUnitId, const ErrorInfo& error) {
    engine::Log::Info(engine::FormatText("open ad load failed event with code {0}: {1}",
                                         {CodeName(error), error.message}));
    MobileAnalytic::SendLatencyLoadFailedData(adUnitId, "AppOpen", error);
  };
  cb.onRevenuePaid = [](const std::string&, const AdInfo& info) {
    engine::Log::Info("open ad revenue paid event.");
    Revenue(info);
  };
  sdk_->SetCallbacks(AdFormat::AppOpen, cb);
  sdk_->LoadAd(AdFormat::AppOpen, openAdUnitId);
}

// Keeps an interstitial in stock: one load at set-up, one after each close or failed display, and
// a delayed one after a failed load. The callbacks capture this controller, so they may run only
// while it is alive.
void ApplovinMaxController::SetUpInterstitial() {
  if (interstitialAdUnitId.empty()) return;
  sdk::ads::FullScreenCallbacks cb;
  cb.onLoaded = [this](const std::string& adUnitId, const AdInfo& info) {
    engine::Log::Info("Interstitial loaded");
    Reports::AdEvent(AdAction::Loaded, AdKind::Interstitial, adUnitId);
    MobileAnalytic::SendLatencyLoadedData(info);
    // A success ends the run of failures, so a later failure starts again from the shortest delay.
    interstitialRetryAttempt = 0;
  };
  cb.onLoadFailed = [this](const std::string& adUnitId, const ErrorInfo& error) {
    ++interstitialRetryAttempt;
    engine::Log::Info("Interstitial failed to load with error code: " + CodeName(error));
    Reports::AdEvent(AdAction::FailedShow, AdKind::Interstitial, adUnitId);
    MobileAnalytic::SendLatencyLoadFailedData(adUnitId, "Interstitials", error);
    // The counter was raised above, so the first failure waits 2 s, the second 4 s, and the sixth
    // and later ones 64 s.
    Invoke([this] { LoadInterstitial(); }, RetryDelay(interstitialRetryAttempt));
  };
  cb.onDisplayFailed = [this](const std::string& adUnitId, const ErrorInfo& error, const AdInfo&) {
    engine::Log::Info("Interstitial failed to display with error code: " + CodeName(error));
    Reports::AdEvent(AdAction::FailedShow, AdKind::Interstitial, adUnitId);
    // The replacement is requested before the caller is answered, so it doesn't depend on what the
    // callback does.
    LoadInterstitial();
    // One answer for the show, so a caller (and the notice overlay) is never left waiting.
    auto callback = std::move(OnInterAdCompleted);
    OnInterAdCompleted = nullptr;
    if (callback) callback(ShowAdResult::AdNotAvailable);
  };
  cb.onHidden = [this](const std::string&, const AdInfo& info) {
    engine::Log::Info("Interstitial dismissed");
    if (OnInterAdCompleted) {
      // A copy is called because the callback may start another show, which assigns the member;
      // running the member itself would then destroy the function in the middle of its own call.
      auto callback = OnInterAdCompleted;  // it stays set
      callback(ShowAdResult::Completed);
    }
    // Measured from the moment ShowInterstitial asked for the ad, so the time until it appeared is
    // included.
    MobileAnalytic::SendSpentWatchAdTime(info, SpentWatchTime());
    LoadInterstitial();
  };
  cb.onDisplayed = [this](const std::string& adUnitId, const AdInfo&) {
    Reports::AdEvent(AdAction::Show, AdKind::Interstitial, adUnitId);
    // An interstitial counts as watched once it is displayed, a rewarded ad only once its reward
    // is received.
    CountWatchedAd();
  };
  cb.onClicked = [](const std::string& adUnitId, const AdInfo&) {
    engine::Log::Info("inter clicked event.");
    Reports::AdEvent(AdAction::Clicked, AdKind::Interstitial, adUnitId);
    Reports::AdClickDesign();
    Reports::AdClickedProduct();
  };
  cb.onRevenuePaid = [](const std::string&, const AdInfo& info) {
    engine::Log::Info("inter revenue paid event.");
    Revenue(info);
  };
  sdk_->SetCallbacks(AdFormat::Interstitial, cb);
  LoadInterstitial();
}

// A rewarded show is settled in two steps. The reward event sets isRewardAdCompleted and runs the
// reward callback; the hidden event reads the flag to decide whether the not-earned callback runs,
// then clears it. This needs the reward event to arrive before the hidden one.
void ApplovinMaxController::SetUpRewarded() {
  if (rewardAdUnitId.empty()) return;
  sdk::ads::FullScreenCallbacks cb;
  cb.onLoaded = [this](const std::string& adUnitId, const AdInfo& info) {
    engine::Log::Info("Rewarded ad loaded");
    Reports::AdEvent(AdAction::Loaded, AdKind::RewardedVideo, adUnitId);
    MobileAnalytic::SendLatencyLoadedData(info);
    rewardedRetryAttempt = 0;
  };
  cb.onLoadFailed = [this](const std::string& adUnitId, const ErrorInfo& error) {
    ++rewardedRetryAttempt;
    engine::Log::Info("Rewarded ad failed to load with error code: " + CodeName(error));
    MobileAnalytic::SendLatencyLoadFailedData(adUnitId, "Rewarded", error);
    Reports::AdEvent(AdAction::FailedShow, AdKind::RewardedVideo, adUnitId);
    // A failed load is also reported as a rewarded ad that did not start, the counterpart of the
    // true sent when one is displayed.
    Reports::RewardAdStarted(false, adUnitId);
    // The format has its own failure counter, so failed interstitial loads do not lengthen this
    // delay.
    Invoke([this] { LoadRewardedAd(); }, RetryDelay(rewardedRetryAttempt));
  };
  cb.onDisplayFailed = [this](const std::string& adUnitId, const ErrorInfo& error, const AdInfo&) {
    engine::Log::Info("Rewarded ad failed to display with error code: " + CodeName(error));
    Reports::AdEvent(AdAction::FailedShow, AdKind::RewardedVideo, adUnitId);
    LoadRewardedAd();
  };
  cb.onDisplayed = [](const std::string& adUnitId, const AdInfo&) {
    engine::Log::Info("Rewarded ad displayed");
    Reports::AdEvent(AdAction::Show, AdKind::RewardedVideo, adUnitId);
    Reports::RewardAdStarted(true, adUnitId);
  };
  cb.onClicked = [](const std::string& adUnitId, const AdInfo&) {
    engine::Log::Info("Rewarded ad clicked");
    Reports::AdEvent(AdAction::Clicked, AdKind::RewardedVideo, adUnitId);
    Reports::AdClickDesign();
    Reports::AdClickedProduct();
  };
  cb.onReceivedReward = [this](const std::string& adUnitId, const sdk::ads::Reward&,
                               const AdInfo&) {
    // Set before the callback and the reports, so the reward is on record whatever they do.
    isRewardAdCompleted = true;
    engine::Log::Info("Rewarded ad received reward");
    if (OnRewardAdCompleted) {
      // Copied for the same reason as the interstitial's callback: a reward handler may ask for
      // another rewarded ad and overwrite the member while it runs.
      auto callback = OnRewardAdCompleted;
      callback();
    }
    Reports::AdEvent(AdAction::RewardReceived, AdKind::RewardedVideo, adUnitId);
    CountWatchedAd();
  };
  cb.onHidden = [this](const std::string&, const AdInfo& info) {
    engine::Log::Info("Rewarded ad dismissed");
    LoadRewardedAd();
    // An ad closed early still has the flag at false, so the not-earned callback runs; after a
    // reward the flag is true and the callback is skipped.
    if (!isRewardAdCompleted && OnRewardedAdNotEarn) {
      auto callback = OnRewardedAdNotEarn;
      callback();
    }
    MobileAnalytic::SendSpentWatchAdTime(info, SpentWatchTime());
    // Cleared only after the test above. If it stayed true, the next ad would pass as earned even
    // when closed early.
    isRewardAdCompleted = false;
  };
  cb.onRevenuePaid = [](const std::string&, const AdInfo& info) {
    engine::Log::Info("reward revenue paid event");
    Revenue(info);
  };
  sdk_->SetCallbacks(AdFormat::Rewarded, cb);
  LoadRewardedAd();
}

// The banner is one lasting view, created here and later switched by ShowBanner and HideBanner
// through its unit id, where the full-screen formats load a new ad for each show.
void ApplovinMaxController::SetUpBanner() {
  if (bannerAdUnitId.empty()) return;
  sdk::ads::AdViewCallbacks cb;
  cb.onLoadFailed = [](const std::string& adUnitId, const ErrorInfo& error) {
    engine::Log::Info("banner load failed");
    MobileAnalytic::SendLatencyLoadFailedData(adUnitId, "Banners", error);
    Reports::AdEvent(AdAction::FailedShow, AdKind::Banner, adUnitId);
  };
  cb.onLoaded = [](const std::string& adUnitId, const AdInfo& info) {
    engine::Log::Info("banner loaded event");
    MobileAnalytic::SendLatencyLoadedData(info);
    Reports::AdEvent(AdAction::Loaded, AdKind::Banner, adUnitId);
  };
  cb.onClicked = [](const std::string& adUnitId, const AdInfo&) {
    engine::Log::Info("banner clicked event");
    Reports::AdEvent(AdAction::Clicked, AdKind::Banner, adUnitId);
    Reports::AdClickDesign();
    Reports::AdClickedProduct();
  };
  cb.onRevenuePaid = [](const std::string&, const AdInfo& info) {
    engine::Log::Info("banner revenue paid event");
    Revenue(info);
  };
  // Registered before the view is created, so its first load events already find their callbacks.
  sdk_->SetViewCallbacks(AdFormat::Banner, cb);
  sdk_->CreateAdView(AdFormat::Banner, bannerAdUnitId, bannerPosition);
  if (!bannerPlacement.empty())
    sdk_->SetAdViewPlacement(AdFormat::Banner, bannerAdUnitId, bannerPlacement);
  // The SDK takes extra parameters as text, hence "true" as a string. When the setting is off
  // nothing is sent and the SDK's own default holds.
  if (useBannerAdaptive)
    sdk_->SetAdViewExtraParameter(AdFormat::Banner, bannerAdUnitId, "adaptive_banner", "true");
  sdk_->SetAdViewBackgroundColor(AdFormat::Banner, bannerAdUnitId, {0, 0, 0, 0});
}

// Works like the banner, but also keeps isMrecReady by hand, because IsMrecAvailable reads that
// flag where the full-screen formats ask the SDK. Its events are not sent through
// Reports::AdEvent.
void ApplovinMaxController::SetUpMrec() {
  if (mrecAdUnitId.empty()) return;
  sdk::ads::AdViewCallbacks cb;
  cb.onLoadFailed = [this](const std::string& adUnitId, const ErrorInfo& error) {
    engine::Log::Info("mrec load failed event");
    // A failure after an earlier success also turns the flag off, so it tells the outcome of the
    // latest load and not whether one ever succeeded.
    isMrecReady = false;
    MobileAnalytic::SendLatencyLoadFailedData(adUnitId, "MRECs", error);
  };
  cb.onLoaded = [this](const std::string&, const AdInfo& info) {
    engine::Log::Info("mrec loaded event");
    isMrecReady = true;
    MobileAnalytic::SendLatencyLoadedData(info);
  };
  cb.onClicked = [](const std::string&, const AdInfo&) {
    engine::Log::Info("mrec clicked event");
    Reports::AdClickedProduct();
    Reports::AdClickDesign();
  };
  cb.onRevenuePaid = [](const std::string&, const AdInfo& info) {
    engine::Log::Info("mrec revenue paid event");
    Revenue(info);
  };
  sdk_->SetViewCallbacks(AdFormat::Mrec, cb);
  sdk_->CreateAdView(AdFormat::Mrec, mrecAdUnitId, mrecPosition);
  if (!mrecPlacement.empty()) sdk_->SetAdViewPlacement(AdFormat::Mrec, mrecAdUnitId, mrecPlacement);
}

}  // namespace KX::Ad
