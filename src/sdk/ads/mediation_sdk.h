#pragma once
// What the game asks of an ad-mediation SDK. Every callback comes on the game-loop
// thread, on a later frame than the call that caused it, never from inside the call.
//
// Full-screen formats (app-open, interstitial, rewarded) load one ad at a time per ad
// unit: LoadAd starts a load, IsAdReady tells whether one waits, ShowAd shows it (and
// uses it up). Ad views (banner, MREC) are created once and then shown and hidden.

#include <functional>
#include <string>

#include "engine/render/color.h"
#include "sdk/ads/ad_types.h"

namespace sdk::ads {

struct FullScreenCallbacks {
  using AdCall = std::function<void(const std::string& adUnitId, const AdInfo&)>;
  using ErrorCall = std::function<void(const std::string& adUnitId, const ErrorInfo&)>;
  AdCall onLoaded;
  ErrorCall onLoadFailed;
  AdCall onDisplayed;
  std::function<void(const std::string& adUnitId, const ErrorInfo&, const AdInfo&)> onDisplayFailed;
  AdCall onClicked;
  AdCall onHidden;
  AdCall onRevenuePaid;
  // Rewarded ads only: the reward is granted, before the ad is hidden.
  std::function<void(const std::string& adUnitId, const Reward&, const AdInfo&)> onReceivedReward;
};

struct AdViewCallbacks {
  FullScreenCallbacks::AdCall onLoaded;
  FullScreenCallbacks::ErrorCall onLoadFailed;
  FullScreenCallbacks::AdCall onClicked;
  FullScreenCallbacks::AdCall onRevenuePaid;
};

class MediationSdk {
 public:
  virtual ~MediationSdk() = default;

  // Start-up. The initialised callback comes once, after InitializeSdk, when a key was set.
  virtual void SetSdkInitializedCallback(std::function<void(const SdkConfiguration&)> done) = 0;
  virtual void SetDoNotSell(bool doNotSell) = 0;
  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void SetHasUserConsent(bool hasConsent) = 0;
  virtual void ShowMediationDebugger() = 0;

  // Full-screen formats.
  virtual void SetCallbacks(AdFormat format, FullScreenCallbacks callbacks) = 0;
  virtual void LoadAd(AdFormat format, const std::string& adUnitId) = 0;
  virtual bool IsAdReady(AdFormat format, const std::string& adUnitId) const = 0;
  virtual void ShowAd(AdFormat format, const std::string& adUnitId,
                      const std::string& placement) = 0;

  // Ad views: the banner and the MREC. Creating one starts its load.
  virtual void SetViewCallbacks(AdFormat format, AdViewCallbacks callbacks) = 0;
  virtual void CreateAdView(AdFormat format, const std::string& adUnitId,
                            AdViewPosition position) = 0;
  virtual void SetAdViewPlacement(AdFormat format, const std::string& adUnitId,
                                  const std::string& placement) = 0;
  virtual void SetAdViewExtraParameter(AdFormat format, const std::string& adUnitId,
                                       const std::string& key, const std::string& value) = 0;
  virtual void SetAdViewBackgroundColor(AdFormat format, const std::string& adUnitId,
                                        const engine::Color& color) = 0;
  virtual void ShowAdView(AdFormat format, const std::string& adUnitId) = 0;
  virtual void HideAdView(AdFormat format, const std::string& adUnitId) = 0;
  virtual AdViewRect GetAdViewLayout(AdFormat format, const std::string& adUnitId) const = 0;

  // Impression-level revenue of every format, for analytics SDKs that subscribe to it.
  virtual void AddImpressionListener(std::function<void(const AdInfo&)> listener) = 0;
};

}  // namespace sdk::ads
