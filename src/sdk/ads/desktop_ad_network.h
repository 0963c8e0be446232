#pragma once
// The ad network of this desktop, behind the mediation SDK's interface: there is no ad
// network on a Linux machine, so this one is driven by a tester. Per format it has a
// fill rate, a load latency, loads and shows that are set to fail, and a viewer who
// watches a shown ad (a script in headless runs, the player at the window). Its draws
// come from a random source of its own, seeded from the run's seed, so a run replays.
//
// As on a phone, a full-screen ad takes the app's focus while it is up (AppFocus::Cover)
// and gives it back as it closes. Every callback comes on a later frame than its cause.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/multicast.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "sdk/ads/ad_network_config.h"
#include "sdk/ads/desktop_ad_views.h"
#include "sdk/ads/mediation_sdk.h"

namespace engine {
class Settings;
class World;
}  // namespace engine

namespace sdk::ads {

// One thing the network did, as the sim reports it. `op`: load, loaded, load-failed,
// shown, display-failed, clicked, closed, rewarded, revenue.
struct NetworkEvent {
  double t = 0;  // game seconds
  AdFormat format = AdFormat::Interstitial;
  std::string op;
  std::string result;  // error name, revenue, reward; empty when there is nothing to say
  std::string placement;
  std::string adUnitId;
};

class DesktopAdNetwork final : public MediationSdk {
 public:
  DesktopAdNetwork(engine::World& world, uint64_t seed);
  ~DesktopAdNetwork() override;
  DesktopAdNetwork(const DesktopAdNetwork&) = delete;
  DesktopAdNetwork& operator=(const DesktopAdNetwork&) = delete;

  void SetConfig(const AdNetworkConfig& config) { config_ = config; }
  const AdNetworkConfig& Config() const { return config_; }
  // A window run: the player, not a script, acts on the ads (unless the config says).
  void SetPlayerAtWindow(bool atWindow) { playerAtWindow_ = atWindow; }
  bool Scripted() const;

  // MediationSdk
  void SetSdkInitializedCallback(std::function<void(const SdkConfiguration&)> done) override;
  void SetDoNotSell(bool doNotSell) override { doNotSell_ = doNotSell; }
  void SetSdkKey(const std::string& key) override { sdkKey_ = key; }
  void InitializeSdk() override;
  bool IsInitialized() const override { return initialized_; }
  void SetUserId(const std::string& userId) override { userId_ = userId; }
  void SetHasUserConsent(bool hasConsent) override { hasUserConsent_ = hasConsent; }
  void ShowMediationDebugger() override;
  void SetCallbacks(AdFormat format, FullScreenCallbacks callbacks) override;
  void LoadAd(AdFormat format, const std::string& adUnitId) override;
  bool IsAdReady(AdFormat format, const std::string& adUnitId) const override;
  void ShowAd(AdFormat format, const std::string& adUnitId, const std::string& placement) override;
  void SetViewCallbacks(AdFormat format, AdViewCallbacks callbacks) override;
  void CreateAdView(AdFormat format, const std::string& adUnitId, AdViewPosition position) override;
  void SetAdViewPlacement(AdFormat format, const std::string& adUnitId,
                          const std::string& placement) override;
  void SetAdViewExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& key,
                               const std::string& value) override;
  void SetAdViewBackgroundColor(AdFormat format, const std::string& adUnitId,
                                const engine::Color& color) override;
  void ShowAdView(AdFormat format, const std::string& adUnitId) override;
  void HideAdView(AdFormat format, const std::string& adUnitId) override;
  AdViewRect GetAdViewLayout(AdFormat format, const std::string& adUnitId) const override;
  void AddImpressionListener(std::function<void(const AdInfo&)> listener) override;

  // What the game told the network, for tests and the debugger.
  const std::string& UserId() const { return userId_; }
  std::optional<bool> HasUserConsent() const { return hasUserConsent_; }
  bool DoNotSell() const { return doNotSell_; }
  // Loads asked of the network in this run, of one format.
  int LoadAttempts(AdFormat format) const;
  bool AdViewVisible(AdFormat format) const;
  std::string AdViewExtraParameter(AdFormat format, const std::string& key) const;
  std::string AdViewPlacement(AdFormat format) const;

  // The full-screen ad on screen: its format, or nothing.
  std::optional<AdFormat> Showing() const;
  // The viewer's two moves on the ad on screen: what its buttons do. Closing before
  // the close button is up does nothing, except a rewarded ad, which may be left early
  // and then grants no reward.
  void ClickShownAd();
  void CloseShownAd();
  // The view on screen (its buttons, for tests and the window).
  const FullScreenAdView* ShownView() const;

  engine::Multicast<const NetworkEvent&> onEvent;

 private:
  struct FullScreenUnit {
    bool loading = false;
    std::optional<AdInfo> ready;
  };
  struct Shown;
  struct AdView {
    std::string adUnitId;
    AdViewPosition position = AdViewPosition::BottomCenter;
    std::string placement;
    std::map<std::string, std::string> extras;
    bool visible = false;
    bool loaded = false;
    bool loading = false;
    int attempts = 0;
    AdViewPanel panel;
  };

  void Later(std::function<void()> call, double realSeconds = 0);
  engine::Routine RunLater(std::function<void()> call, double realSeconds);
  engine::Routine RunShown(std::shared_ptr<Shown> shown);
  void Emit(AdFormat format, std::string op, std::string result, const std::string& placement,
            const std::string& adUnitId);
  // The result of a load now: an ad, or why there is none.
  std::optional<ErrorInfo> LoadOutcome(AdFormat format, int attempt, int64_t latencyMillis);
  AdInfo NewAdInfo(AdFormat format, const std::string& adUnitId, int64_t latencyMillis);
  void PayImpression(AdFormat format, AdInfo& info);
  void LoadAdView(AdFormat format);
  void FinishShown(Shown& shown);
  double RealNow() const;

  engine::World& world_;
  engine::Random random_;
  AdNetworkConfig config_;
  bool playerAtWindow_ = false;
  std::function<void(const SdkConfiguration&)> initialized_callback_;
  bool initializing_ = false;
  bool initialized_ = false;
  std::string sdkKey_;
  std::string userId_;
  std::optional<bool> hasUserConsent_;
  bool doNotSell_ = false;
  FullScreenCallbacks callbacks_[5];
  AdViewCallbacks viewCallbacks_[5];
  std::map<std::string, FullScreenUnit> units_[5];
  int loadAttempts_[5] = {};
  int showAttempts_[5] = {};
  std::optional<AdView> views_[5];
  std::shared_ptr<Shown> shown_;
  std::vector<std::function<void(const AdInfo&)>> impressionListeners_;
  // Routines of the network check it before touching it: the world may outlive it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The world's ad network, made on first use (seeded from the world's seed); with
// settings, they are applied over it.
DesktopAdNetwork& AdNetwork(engine::World& world);
DesktopAdNetwork& AdNetwork(engine::World& world, const engine::Settings& settings);
// The mediation SDK the game talks to: the world's ad network.
MediationSdk& Mediation(engine::World& world);

}  // namespace sdk::ads
