/*
 * Takes the ad-mediation SDK from start-up to shown ads. CustomAwake binds the services and starts
 * the SDK if its key has the right form; the SDK's initialized callback then creates the consent
 * dialog, whose answer reaches OnInitSdk, which sets up the formats and opens the IsInitialized
 * gate. A full-screen show checks its conditions, stores the caller's callbacks in members and
 * calls the SDK, whose events answer through those members later. Shows behind the notice overlay
 * open it first, ask for the ad from a routine and end in CloseInform.
 */
#include "Monetization/ApplovinMaxController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "Monetization/Consent/ConsentDialog.h"
#include "Monetization/Inform/Inform.h"
#include "Monetization/Inform/InformCanvas.h"
#include "Monetization/MobileAnalytic.h"
#include "RemoteFlags/AmplitudeRemote.h"
#include "Storage/MonetDatabase.h"
#include "engine/device/device_facts.h"
#include "engine/focus/app_focus.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/store/world_store.h"
#include "engine/world.h"
#include "sdk/ads/desktop_ad_network.h"
#include "sdk/analytics/analytics_sdk.h"
#include "sdk/consent/desktop_consent.h"

namespace KX::Ad {

bool IsSdkKey(const std::string& key) {
  // The parameter is an unsigned char because std::isalnum is undefined for negative values, which
  // a plain char can hold for non-ASCII bytes.
  return key.size() == 86 && std::all_of(key.begin(), key.end(), [](unsigned char c) {
           return std::isalnum(c) || c == '-' || c == '_';
         });
}

ApplovinMaxController::ApplovinMaxController()
    : informTemplate(Utils::InformCanvasTemplate(Utils::InformLook{})) {}

ApplovinMaxController::~ApplovinMaxController() = default;

// Real time, so a slowed or stopped game clock does not shorten the measured watch time.
float ApplovinMaxController::RealNow() const {
  return static_cast<float>(GetWorld().GetClock().RealtimeSinceStartup());
}

// Two to the power of the attempt, with the exponent capped at 6: attempt 1 gives 2 s, attempt 3
// gives 8 s, attempts 6 and 9 both give 64 s. The load callbacks raise their counter first, so
// they pass at least 1.
float ApplovinMaxController::RetryDelay(int32_t attempt) {
  return std::pow(2.f, static_cast<float>(std::min(6, attempt)));
}

void ApplovinMaxController::CustomAwake() {
  // The flag is static and would keep the value left by an earlier controller, so the gates are
  // closed again until this one is set up.
  IsInitialized = false;
  engine::World& world = GetWorld();
  db = std::make_unique<KX::Database::MonetDatabase>(engine::Store(world));
  sdk_ = &sdk::ads::Mediation(world);
  consent_ = &sdk::consent::Consent(world);
  // Registered before InitializeSdk, so the callback is in place however soon the SDK finishes.
  sdk_->SetSdkInitializedCallback(
      [this](const sdk::ads::SdkConfiguration&) { OnSdkInitialized(); });
  // A key that is missing or not of the SDK's form would only fail later, ad by ad.
  if (apiKey.empty()) {
    engine::Log::Warning("advertising is off: no ad-mediation SDK key (setting ads.sdk_key)");
  } else if (!IsSdkKey(apiKey)) {
    engine::Log::Warning(
        "advertising is off: the ad-mediation SDK key (setting ads.sdk_key) is not 86 letters, "
        "digits, '-' or '_'");
  } else {
    // The privacy choice and the key have to be set before the SDK starts.
    sdk_->SetDoNotSell(doNotSell);
    sdk_->SetSdkKey(apiKey);
    sdk_->InitializeSdk();
    sdkStarted_ = true;
  }
  // The overlay comes before EnableCoverBanner, which does nothing while inform is null.
  engine::GameObject& overlay = world.Instantiate(informTemplate);
  inform = overlay.GetComponent<Utils::Inform>();
  // With advertising off no banner can come, so no strip is kept free for one.
  EnableCoverBanner(sdkStarted_);
  // With asyncWithRemote the ads start switched off and wait for the remote value; without it they
  // start switched on.
  isTurnOnAd = !asyncWithRemote;
  // The end of every remote-flag fetch copies "turn_on_ads" here.
  SetTurnOnAdSetter([](bool isAdOn) {
    // The instance is looked up at each call and not captured, so a fetch that ends after this
    // controller is gone changes nothing.
    if (ApplovinMaxController* ads = Instance()) ads->isTurnOnAd = isAdOn;
  });
}

void ApplovinMaxController::Start() {
  if (!sdk_) return;
  // The listener holds the world and not this controller, as it needs only the world's analytics.
  sdk_->AddImpressionListener([world = &GetWorld()](const sdk::ads::AdInfo& info) {
    sdk::Analytics(*world).Game().NewAdImpression("max", {{"ad_unit_id", info.adUnitIdentifier},
                                                          {"ad_format", info.adFormat},
                                                          {"network_name", info.networkName},
                                                          {"placement", info.placement},
                                                          {"revenue", info.revenue},
                                                          {"precision", info.revenuePrecision}});
  });
}

// Paired with OnDisable, so a disabled controller gets no focus events and shows no app-open ad on
// a return.
void ApplovinMaxController::OnEnable() {
  engine::Focus(GetWorld()).onFocusChanged.Add(this, &ApplovinMaxController::OnApplicationFocus);
}

void ApplovinMaxController::OnDisable() {
  engine::Focus(GetWorld()).onFocusChanged.Remove(this, &ApplovinMaxController::OnApplicationFocus);
}

void ApplovinMaxController::OnSdkInitialized() {
  engine::Log::Info("Ad-mediation SDK is initialized");
  sdk_->SetUserId(db->UUID());
  engine::Log::Info("===================> uuid: " + db->UUID());
  // Held in a member because the answer comes through a callback, possibly long after this method
  // has returned.
  _consentDialog = std::make_unique<Consent::ConsentDialog>(
      underAgeOfConsent, [this](bool hasConsent) { OnInitSdk(hasConsent); }, lstDeviceTest,
      debugGeography, *consent_);
}

void ApplovinMaxController::OnInitSdk(bool hasConsent) {
  if (IsInitialized) return;
  // Passed on before the set-ups below, because they request the first ads and those requests must
  // already carry the consent.
  sdk_->SetHasUserConsent(hasConsent);
  SetUpAppOpen();
  SetUpInterstitial();
  SetUpRewarded();
  SetUpBanner();
  SetUpMrec();
  // Set after all formats are wired and before the event, so a listener can ask for an ad at once.
  IsInitialized = true;
  if (OnInitializedEvent) OnInitializedEvent();
}

// The reasons are joined with |, so one answer can carry several: a player without ads before
// set-up gets BuyNoAd and NotInitialized together.
ShowAdResult ApplovinMaxController::FailedGates() const {
  ShowAdResult result = ShowAdResult::Unknown;
  if (isNoAd) result = result | ShowAdResult::BuyNoAd;
  if (!isTurnOnAd) result = result | ShowAdResult::SetTurnOnAdFalse;
  if (!IsInitialized) result = result | ShowAdResult::NotInitialized;
  return result;
}

bool ApplovinMaxController::RefuseInterstitial(
    const std::function<void(ShowAdResult)>& onResult) const {
  // The optional keeps "no refusal" apart from each result value, Unknown included. The gates are
  // tested first, so a switched-off state is not reported as a missing ad.
  std::optional<ShowAdResult> refusal;
  if (!GatesPass())
    refusal = FailedGates();
  else if (!IsInterstitialAvailable())
    refusal = ShowAdResult::AdNotAvailable;
  if (refusal && onResult) onResult(*refusal);
  return refusal.has_value();
}

void ApplovinMaxController::ShowInterstitial(std::function<void(ShowAdResult)> onResult,
                                             const std::string& placement) {
  ++requests_.interstitial;
  if (RefuseInterstitial(onResult)) return;
  // Stored only after the refusal test, so a refused request leaves the callback of an earlier
  // show in place.
  OnInterAdCompleted = std::move(onResult);
  // The ad itself takes the focus. This flag makes OnApplicationFocus pass over the next return,
  // so closing the ad does not bring up an app-open ad.
  exceptFocusAd = true;
  _spentWatchAdTime = RealNow();
  sdk_->ShowAd(sdk::ads::AdFormat::Interstitial, interstitialAdUnitId, placement);
}

// Availability is tested here, before the overlay opens, and again in ShowInterstitial. If the ad
// is gone by then, the refusal goes through CloseInform, which closes the overlay and still
// answers the caller.
void ApplovinMaxController::ShowInterstitialWithScreenText(
    std::function<void(ShowAdResult)> onResult, const std::string& placement) {
  if (RefuseInterstitial(onResult)) return;
  onInterstitialScreenTextCompleted = std::move(onResult);
  exceptFocusAd = true;
  if (!inform) {
    StartRoutine(WaitToShowInterAd(placement));
    return;
  }
  inform->Open([this, placement] { StartRoutine(WaitToShowInterAd(placement)); });
}

// The placement is taken by value because the routine keeps its own copy across the wait, where a
// reference could outlive the caller's string.
engine::Routine ApplovinMaxController::WaitToShowInterAd(std::string placement) {
  co_await engine::WaitForSecondsRealtime{0};
  ShowInterstitial([this](ShowAdResult result) { CloseInform(result); }, placement);
}

engine::Routine ApplovinMaxController::WaitToShowAppOpenAd() {
  co_await engine::WaitForSecondsRealtime{0};
  ShowOpenAdIfAvailable([this](ShowAdResult result) { CloseInform(result); });
}

void ApplovinMaxController::CloseInform(ShowAdResult result) {
  // Handed to the overlay's Close, or run at once without an overlay. The app-open path stores no
  // callback of its own, so there the answer normally just finds an empty member.
  auto answer = [this, result] {
    auto callback = std::move(onInterstitialScreenTextCompleted);
    onInterstitialScreenTextCompleted = nullptr;
    if (callback) callback(result);
  };
  if (!inform) {
    answer();
    return;
  }
  inform->Close(answer);
}

void ApplovinMaxController::ShowRewardedAd(std::function<void()> onReward,
                                           std::function<void()> onNotReward,
                                           std::function<void()> onAdNotReady,
                                           const std::string& placement) {
  ++requests_.rewarded;
  // Only set-up and a loaded ad are required. The no-ads state and the ads switch do not block
  // rewarded ads, which the player asks for.
  if (!IsInitialized || !IsRewardAdAvailable()) {
    if (onAdNotReady) onAdNotReady();
    return;
  }
  exceptFocusAd = true;
  OnRewardAdCompleted = std::move(onReward);
  OnRewardedAdNotEarn = std::move(onNotReward);
  _spentWatchAdTime = RealNow();
  sdk_->ShowAd(sdk::ads::AdFormat::Rewarded, rewardAdUnitId, placement);
}

void ApplovinMaxController::ShowOpenAdIfAvailable(std::function<void(ShowAdResult)> onResult,
                                                  const std::string& placement) {
  if (!GatesPass()) {
    if (onResult) onResult(ShowAdResult::Unknown);
    return;
  }
  if (!IsOpenAdAvailable()) {
    if (onResult) onResult(ShowAdResult::AdNotAvailable);
    // A missing ad starts a load, so a later request can succeed; this one has already been
    // answered.
    if (!openAdUnitId.empty()) sdk_->LoadAd(sdk::ads::AdFormat::AppOpen, openAdUnitId);
    return;
  }
  OnOpenAdShowComplete = std::move(onResult);
  sdk_->ShowAd(sdk::ads::AdFormat::AppOpen, openAdUnitId, placement);
}

// A call while a gate is closed is dropped and not remembered, so the banner has to be asked for
// again later.
void ApplovinMaxController::ShowBanner() {
  if (GatesPass() && !bannerAdUnitId.empty())
    sdk_->ShowAdView(sdk::ads::AdFormat::Banner, bannerAdUnitId);
}

void ApplovinMaxController::HideBanner() {
  // Tests only the set-up and not the other gates, because hiding must still work once the no-ads
  // state is on.
  if (IsInitialized && !bannerAdUnitId.empty())
    sdk_->HideAdView(sdk::ads::AdFormat::Banner, bannerAdUnitId);
}

void ApplovinMaxController::ShowMREC(const std::string& placement) {
  if (!GatesPass() || mrecAdUnitId.empty()) return;
  // An empty placement keeps the one set earlier, such as mrecPlacement from the set-up.
  if (!placement.empty())
    sdk_->SetAdViewPlacement(sdk::ads::AdFormat::Mrec, mrecAdUnitId, placement);
  sdk_->ShowAdView(sdk::ads::AdFormat::Mrec, mrecAdUnitId);
}

void ApplovinMaxController::HideMREC() {
  if (IsInitialized && !mrecAdUnitId.empty())
    sdk_->HideAdView(sdk::ads::AdFormat::Mrec, mrecAdUnitId);
}

void ApplovinMaxController::EnableCoverBanner(bool enable) {
  if (inform) inform->SetBannerCoverActive(enable);
}

void ApplovinMaxController::SetBannerPlacement(const std::string& placement) {
  if (sdk_) sdk_->SetAdViewPlacement(sdk::ads::AdFormat::Banner, bannerAdUnitId, placement);
}

sdk::ads::AdViewRect ApplovinMaxController::LayoutOfBanner() const {
  return sdk_ ? sdk_->GetAdViewLayout(sdk::ads::AdFormat::Banner, bannerAdUnitId)
              : sdk::ads::AdViewRect{};
}

sdk::ads::AdViewRect ApplovinMaxController::LayoutOfMrec() const {
  return sdk_ ? sdk_->GetAdViewLayout(sdk::ads::AdFormat::Mrec, mrecAdUnitId)
              : sdk::ads::AdViewRect{};
}

bool ApplovinMaxController::IsInterstitialAvailable() const {
  // IsInitialized is tested first, so the SDK is not asked about a format before its set-up is
  // done.
  return IsInitialized && sdk_->IsAdReady(sdk::ads::AdFormat::Interstitial, interstitialAdUnitId);
}

bool ApplovinMaxController::IsRewardAdAvailable() const {
  return IsInitialized && sdk_->IsAdReady(sdk::ads::AdFormat::Rewarded, rewardAdUnitId);
}

bool ApplovinMaxController::IsOpenAdAvailable() const {
  return IsInitialized && sdk_->IsAdReady(sdk::ads::AdFormat::AppOpen, openAdUnitId);
}

bool ApplovinMaxController::IsMrecAvailable() const {
  return IsInitialized && isMrecReady;
}

void ApplovinMaxController::SetIsNoAd(bool noAd) {
  // Stored first because ShowBanner reads it through GatesPass. Leaving the no-ads state brings
  // back the banner only; an MREC waits for the next ShowMREC.
  isNoAd = noAd;
  if (noAd) {
    HideBanner();
    HideMREC();
  } else {
    ShowBanner();
  }
  EnableCoverBanner(!noAd);
}

void ApplovinMaxController::ShowTestSuit() {
  if (IsInitialized) sdk_->ShowMediationDebugger();
}

void ApplovinMaxController::LoadInterstitial() {
  if (sdk_ && !interstitialAdUnitId.empty())
    sdk_->LoadAd(sdk::ads::AdFormat::Interstitial, interstitialAdUnitId);
}

void ApplovinMaxController::LoadRewardedAd() {
  if (sdk_ && !rewardAdUnitId.empty()) sdk_->LoadAd(sdk::ads::AdFormat::Rewarded, rewardAdUnitId);
}

void ApplovinMaxController::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) return;
  if (exceptFocusAd) {
    // One return uses the flag up: the return after an interstitial is skipped, and the following
    // one may show an app-open ad.
    exceptFocusAd = false;
    return;
  }
  // Readiness is tested before the overlay opens, so the player does not get a notice for an ad
  // that isn't loaded.
  if (enableFocusAd && !isNoAd && isTurnOnAd && IsOpenAdAvailable()) {
    if (!inform) {
      StartRoutine(WaitToShowAppOpenAd());
      return;
    }
    inform->Open([this] { StartRoutine(WaitToShowAppOpenAd()); });
  }
}

// The new total is stored before it is reported and includes this ad: a stored 4 becomes 5, and 5
// is sent.
void ApplovinMaxController::CountWatchedAd() {
  const int32_t count = db->WATCH_AD_NUM_ALL_GAME_LIFE() + 1;
  db->WATCH_AD_NUM_ALL_GAME_LIFE(count);
  MobileAnalytic::SendWatchAd(count);
}

int32_t ApplovinMaxController::SpentWatchTime() const {
  // Rounded up to whole seconds, so 12.1 s gives 13 and a glance of 0.2 s still counts as 1.
  return static_cast<int32_t>(std::ceil(RealNow() - _spentWatchAdTime));
}

}  // namespace KX::Ad
