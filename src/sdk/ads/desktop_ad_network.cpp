/*
 * Simulates an ad mediation SDK inside the engine: config_ decides how loads and shows turn out,
 * and the results go out as events and through callbacks held per format. A full-screen ad is put
 * in units_ by LoadAd, taken out by ShowAd, run by the RunShown routine and cleared away by
 * FinishShown, with shown_ marking the one in progress. Banners and MRECs instead live in views_,
 * one per format, and pay an impression when loaded while visible or shown once loaded. Delayed
 * work passes through Later, which checks alive_ so that it does not run on a destroyed network.
 * InitializeSdk must have completed by the time a load ends, or that load fails.
 */
#include "sdk/ads/desktop_ad_network.h"

#include <cmath>
#include <sstream>

#include "engine/device/device_facts.h"
#include "engine/focus/app_focus.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_graphics.h"
#include "engine/world.h"

namespace sdk::ads {

namespace {
constexpr const char* kNetworkName = "Desktop";
// A banner or MREC whose load failed tries again after this long, as phone SDKs do.
constexpr double kAdViewRetrySeconds = 30;
int Index(AdFormat format) {
  return static_cast<int>(format);
}
}  // namespace

// State of the full-screen ad in progress, shared by shown_ and the RunShown routine. It exists
// from ShowAd on, but open stays false until the view is built, so for that time further shows are
// refused while Showing still reports nothing.
struct DesktopAdNetwork::Shown {
  AdFormat format;
  std::string adUnitId;
  AdInfo info;
  FullScreenAdView view;
  double openedAt = 0;
  bool open = false;      // on screen: displayed, focus taken
  bool closable = false;  // the watch time is over
  bool rewarded = false;
  // Keeps the scripted viewer from tapping again on every frame. It does not limit the player's
  // own clicks.
  bool clicked = false;
  bool closeRequested = false;
  bool earns = true;  // rewarded: the scripted viewer watches to the end
};

DesktopAdNetwork::DesktopAdNetwork(engine::World& world, uint64_t seed)
    : world_(world), random_(seed) {}

// Clearing the flag stops routines that are still waiting. An ad on screen has covered the focus,
// so that is undone here, unless the world no longer has its focus system.
DesktopAdNetwork::~DesktopAdNetwork() {
  *alive_ = false;
  if (shown_ && shown_->open && world_.GetSystem<engine::AppFocus>())
    engine::Focus(world_).Uncover();
}

// A viewer fixed in the settings wins, and Auto goes by whether a player is at the window.
// RunShown asks on each frame, so a change takes effect while an ad is showing.
bool DesktopAdNetwork::Scripted() const {
  switch (config_.viewer) {
    case Viewer::Script:
      return true;
    case Viewer::Player:
      return false;
    case Viewer::Auto:
      break;
  }
  return !playerAtWindow_;
}

// Unscaled time, so an ad's countdown goes on when the game slows or stops its own clock.
double DesktopAdNetwork::RealNow() const {
  return world_.GetClock().UnscaledTime();
}

// The call is taken by value because the routine outlives the caller's stack. The weak pointer is
// copied before the wait, so afterwards the flag can be checked without touching a network that
// may be gone.
engine::Routine DesktopAdNetwork::RunLater(std::function<void()> call, double realSeconds) {
  std::weak_ptr<bool> alive = alive_;
  co_await engine::WaitForSecondsRealtime{static_cast<float>(realSeconds)};
  if (auto a = alive.lock(); a && *a) call();
}

void DesktopAdNetwork::Later(std::function<void()> call, double realSeconds) {
  world_.Routines().Start(nullptr, RunLater(std::move(call), realSeconds));
}

void DesktopAdNetwork::Emit(AdFormat format, std::string op, std::string result,
                            const std::string& placement, const std::string& adUnitId) {
  onEvent.Raise(NetworkEvent{world_.GetClock().Time(), format, std::move(op), std::move(result),
                             placement, adUnitId});
}

void DesktopAdNetwork::SetSdkInitializedCallback(
    std::function<void(const SdkConfiguration&)> done) {
  initialized_callback_ = std::move(done);
}

void DesktopAdNetwork::InitializeSdk() {
  if (initializing_ || initialized_) return;
  // Without a key neither flag changes, so a later call, made once a key is set, can still start
  // the SDK.
  if (sdkKey_.empty()) {
    engine::Log::Error("desktop ad network: no SDK key was set; the SDK does not start");
    return;
  }
  initializing_ = true;
  Later(
      [this] {
        // The flags change before the callback, which therefore already sees an initialised
        // network. The callback is looked up at this point, so it may also be set after
        // InitializeSdk was called.
        initializing_ = false;
        initialized_ = true;
        if (initialized_callback_) initialized_callback_(SdkConfiguration{"", true});
      },
      config_.initSeconds);
}

void DesktopAdNetwork::ShowMediationDebugger() {
  std::ostringstream text;
  text << "desktop ad network: mediation debugger: initialised " << (initialized_ ? "yes" : "no")
       << ", consent " << (hasUserConsent_ ? (*hasUserConsent_ ? "yes" : "no") : "unset")
       << ", do-not-sell " << (doNotSell_ ? "yes" : "no");
  for (AdFormat format : kAllFormats) {
    const FormatBehaviour& f = config_.Of(format);
    text << "; " << AdFormatKey(format) << ": fill " << f.fill << ", load " << f.loadSeconds
         << " s, loads " << loadAttempts_[Index(format)] << ", shows "
         << showAttempts_[Index(format)];
  }
  engine::Log::Info(text.str());
}

int DesktopAdNetwork::LoadAttempts(AdFormat format) const {
  return loadAttempts_[Index(format)];
}

// One set of callbacks serves all ad units of a format, and a new set replaces the old one.
void DesktopAdNetwork::SetCallbacks(AdFormat format, FullScreenCallbacks callbacks) {
  callbacks_[Index(format)] = std::move(callbacks);
}

void DesktopAdNetwork::SetViewCallbacks(AdFormat format, AdViewCallbacks callbacks) {
  viewCallbacks_[Index(format)] = std::move(callbacks);
}

// Describes a freshly loaded ad. Revenue and placement stay at their defaults: PayImpression fills
// in the first, the show or the ad view the second.
AdInfo DesktopAdNetwork::NewAdInfo(AdFormat format, const std::string& adUnitId,
                                   int64_t latencyMillis) {
  AdInfo info;
  info.adUnitIdentifier = adUnitId;
  info.adFormat = std::string(AdFormatLabel(format));
  info.networkName = kNetworkName;
  info.networkPlacement = "desktop_" + std::string(AdFormatKey(format));
  info.revenuePrecision = "estimated";
  info.waterfallInfo.name = "Default Waterfall";
  info.waterfallInfo.latencyMillis = latencyMillis;
  info.waterfallInfo.networkResponses.push_back({kNetworkName, "AD_LOADED", "", latencyMillis});
  return info;
}

// Returns nothing when the load succeeds. The checks run in order and the first that applies
// decides, so a missing connection hides a failure set for the same attempt. It is called when the
// load time is over, so the state at the end of the load counts, not at its start.
std::optional<ErrorInfo> DesktopAdNetwork::LoadOutcome(AdFormat format, int attempt,
                                                       int64_t latencyMillis) {
  const FormatBehaviour& f = config_.Of(format);
  ErrorInfo error;
  error.waterfallInfo.name = "Default Waterfall";
  error.waterfallInfo.latencyMillis = latencyMillis;
  if (!initialized_) {
    error.code = ErrorCode::Unspecified;
    error.message = "The SDK has not finished its initialisation";
    return error;
  }
  // As in the case above, no network was asked, so the list of responses stays empty.
  if (engine::Device(world_).NetworkReachability() == engine::Reachability::None) {
    error.code = ErrorCode::NoNetwork;
    error.message = "No network connection";
    return error;
  }
  if (f.failLoads.Contains(attempt)) {
    error.code = ErrorCode::NetworkError;
    error.message = "Network error (load " + std::to_string(attempt) + " of the " +
                    std::string(AdFormatKey(format)) + " is set to fail)";
    error.waterfallInfo.networkResponses.push_back(
        {kNetworkName, "FAILED_TO_LOAD", "network error", latencyMillis});
    return error;
  }
  // A fill of 1 or more draws no random number, which leaves the sequence for later draws
  // untouched. With a fill of 0.3, a draw of 0.29 finds an ad and one of 0.3 does not.
  if (f.fill < 1 && random_.Value() >= f.fill) {
    error.code = ErrorCode::NoFill;
    error.message = "No fill";
    error.waterfallInfo.networkResponses.push_back(
        {kNetworkName, "FAILED_TO_LOAD", "no fill", latencyMillis});
    return error;
  }
  return std::nullopt;
}

// Writes the price into the caller's info, then reports it to the event, the format's callback and
// the impression listeners, in that order. An average of 0.01 gives between 0.0075 and 0.0125.
void DesktopAdNetwork::PayImpression(AdFormat format, AdInfo& info) {
  // Prices spread around the format's average, as auctions do.
  info.revenue = config_.Of(format).revenue * random_.Range(0.75f, 1.25f);
  std::ostringstream text;
  text << info.revenue;
  Emit(format, "revenue", text.str(), info.placement, info.adUnitIdentifier);
  const auto& cb = IsFullScreen(format) ? callbacks_[Index(format)].onRevenuePaid
                                        : viewCallbacks_[Index(format)].onRevenuePaid;
  if (cb) cb(info.adUnitIdentifier, info);
  for (const auto& listener : impressionListeners_) listener(info);
}

void DesktopAdNetwork::LoadAd(AdFormat format, const std::string& adUnitId) {
  if (!IsFullScreen(format)) return;
  FullScreenUnit& unit = units_[Index(format)][adUnitId];
  if (unit.loading || unit.ready) return;  // one ad per unit at a time
  unit.loading = true;
  // Attempts count from 1 per format, across its ad units, to match the numbers in AttemptSet. The
  // number is captured now, so loads started in the meantime do not change which one this is.
  const int attempt = ++loadAttempts_[Index(format)];
  Emit(format, "load", "", "", adUnitId);
  const double seconds = config_.Of(format).loadSeconds;
  Later(
      [this, format, adUnitId, attempt, seconds] {
        FullScreenUnit& u = units_[Index(format)][adUnitId];
        // Cleared before any callback runs, so that onLoadFailed can call LoadAd again at once.
        u.loading = false;
        // The latency reported is the configured load time, not a measured one: 0.5 seconds
        // becomes 500.
        const auto latency = static_cast<int64_t>(std::llround(seconds * 1000));
        const FullScreenCallbacks& cb = callbacks_[Index(format)];
        if (std::optional<ErrorInfo> error = LoadOutcome(format, attempt, latency)) {
          Emit(format, "load-failed", std::string(ErrorCodeName(error->code)), "", adUnitId);
          if (cb.onLoadFailed) cb.onLoadFailed(adUnitId, *error);
          return;
        }
        u.ready = NewAdInfo(format, adUnitId, latency);
        Emit(format, "loaded", "", "", adUnitId);
        if (cb.onLoaded) cb.onLoaded(adUnitId, *u.ready);
      },
      seconds);
}

bool DesktopAdNetwork::IsAdReady(AdFormat format, const std::string& adUnitId) const {
  // Uses find, so asking about an unknown ad unit does not create an entry for it.
  auto it = units_[Index(format)].find(adUnitId);
  return it != units_[Index(format)].end() && it->second.ready.has_value();
}

// Reports a refusal through onDisplayFailed, not to the caller directly. On success it claims
// shown_ and leaves the rest to RunShown.
void DesktopAdNetwork::ShowAd(AdFormat format, const std::string& adUnitId,
                              const std::string& placement) {
  if (!IsFullScreen(format)) return;
  // Captures by value, because the delayed call runs after ShowAd has returned and its arguments
  // may be gone.
  auto fail = [this, format, adUnitId, placement](ErrorCode code, std::string message,
                                                  AdInfo info) {
    Later([this, format, adUnitId, placement, code, message, info] {
      Emit(format, "display-failed", std::string(ErrorCodeName(code)), placement, adUnitId);
      const FullScreenCallbacks& cb = callbacks_[Index(format)];
      if (cb.onDisplayFailed) cb.onDisplayFailed(adUnitId, ErrorInfo{code, message, {}}, info);
    });
  };
  FullScreenUnit& unit = units_[Index(format)][adUnitId];
  // Checked before the unit's ad is touched, so a show refused here leaves that ad ready for
  // later.
  if (shown_) {
    fail(ErrorCode::FullscreenAdAlreadyShowing, "Another full-screen ad is showing", {});
    return;
  }
  if (!unit.ready) {
    fail(ErrorCode::FullscreenAdNotReady, "No ad is ready for this ad unit", {});
    return;
  }
  AdInfo info = *unit.ready;
  unit.ready.reset();  // an ad is shown once
  info.placement = placement;
  // Shows refused above are not counted. One that is set to fail is counted and has also used up
  // its ad, so the unit needs a new load.
  const int attempt = ++showAttempts_[Index(format)];
  if (config_.Of(format).failShows.Contains(attempt)) {
    fail(ErrorCode::AdDisplayFailed,
         "The ad failed to display (show " + std::to_string(attempt) + " of the " +
             std::string(AdFormatKey(format)) + " is set to fail)",
         info);
    return;
  }
  shown_ = std::make_shared<Shown>();
  shown_->format = format;
  shown_->adUnitId = adUnitId;
  shown_->info = info;
  // The attempt number picks the entry in the viewer's list: with earn and close listed, shows 1
  // and 3 earn and show 2 does not. Shows that failed to display take a number too.
  shown_->earns = config_.Of(format).EarnsReward(attempt);
  world_.Routines().Start(nullptr, RunShown(shown_));
}

// Runs one ad from its first frame to its closing. The shared pointer keeps the record alive after
// FinishShown resets shown_, and after each wait the alive flag is checked before any member is
// used.
engine::Routine DesktopAdNetwork::RunShown(std::shared_ptr<Shown> shown) {
  std::weak_ptr<bool> alive = alive_;
  co_await engine::NextFrame{};
  if (alive.expired() || !*alive.lock()) co_return;
  const AdFormat format = shown->format;
  const FormatBehaviour& behaviour = config_.Of(format);
  const FullScreenCallbacks& cb = callbacks_[Index(format)];
  shown->view = BuildFullScreenAdView(world_, format, shown->adUnitId, shown->info.placement);
  const auto key = engine::ListenerKey::Of(this, 0);
  if (auto* learnMore = shown->view.learnMore.Get())
    learnMore->onClick.Add(key, [this] { ClickShownAd(); });
  if (auto* close = shown->view.close.Get()) close->onClick.Add(key, [this] { CloseShownAd(); });
  if (format == AdFormat::Rewarded) SetCloseButton(shown->view, "Close without reward");
  // Set together with covering the focus, because the destructor takes an open ad to mean that the
  // focus is covered. It also comes before onDisplayed, so Showing is already right inside that
  // callback.
  shown->open = true;
  shown->openedAt = RealNow();
  engine::Focus(world_).Cover();
  Emit(format, "shown", "", shown->info.placement, shown->adUnitId);
  if (cb.onDisplayed) cb.onDisplayed(shown->adUnitId, shown->info);
  PayImpression(format, shown->info);

  while (true) {
    const double elapsed = RealNow() - shown->openedAt;
    // Passes once per ad, as closable is set right away. The reward is therefore granted when the
    // watch time ends, not when the ad closes, and cannot be granted twice.
    if (!shown->closable && elapsed >= behaviour.watchSeconds) {
      shown->closable = true;
      SetCloseButton(shown->view, "Close");
      SetCountdown(shown->view, format == AdFormat::Rewarded ? "Reward earned" : "");
      if (format == AdFormat::Rewarded) {
        shown->rewarded = true;
        Emit(format, "rewarded", "coins 1", shown->info.placement, shown->adUnitId);
        if (cb.onReceivedReward) cb.onReceivedReward(shown->adUnitId, {"coins", 1}, shown->info);
      }
    } else if (!shown->closable) {
      // Rounded up, so the countdown does not show 0 while time remains: with 5 seconds to watch,
      // 0.2 elapsed shows 5 and 4.5 elapsed shows 1.
      const int left = static_cast<int>(std::ceil(behaviour.watchSeconds - elapsed));
      SetCountdown(shown->view, (format == AdFormat::Rewarded ? "Reward in " : "Close in ") +
                                    std::to_string(left) + " s");
    }
    // With 5 seconds to watch, the script taps at 2.5, closes a rewarded ad that is not to earn at
    // 2.5, and closes others at 5. The tap comes first because ClickShownAd ignores an ad whose
    // closing has been requested.
    if (Scripted()) {
      if (behaviour.click && !shown->clicked && elapsed >= behaviour.watchSeconds / 2)
        ClickShownAd();
      if (format == AdFormat::Rewarded && !shown->earns && elapsed >= behaviour.watchSeconds / 2 &&
          !shown->closable)
        CloseShownAd();
      if (shown->closable) CloseShownAd();
    }
    // The close button and the script just set this flag, so the view is taken down by the routine
    // and not from inside a button's handler.
    if (shown->closeRequested) break;
    co_await engine::NextFrame{};
    if (alive.expired() || !*alive.lock()) co_return;
  }
  co_await engine::NextFrame{};  // hidden on a later frame than the close
  if (alive.expired() || !*alive.lock()) co_return;
  FinishShown(*shown);
}

void DesktopAdNetwork::FinishShown(Shown& shown) {
  if (engine::GameObject* root = shown.view.root.Get()) world_.Destroy(*root);
  const AdInfo info = shown.info;
  const AdFormat format = shown.format;
  const bool rewarded = shown.rewarded;
  // Cleared, and the focus uncovered, before onHidden is called, so the game can show its next ad
  // from that callback without being refused.
  shown_.reset();
  engine::Focus(world_).Uncover();
  Emit(format, "closed",
       format == AdFormat::Rewarded ? (rewarded ? "rewarded" : "not rewarded") : "", info.placement,
       info.adUnitIdentifier);
  const FullScreenCallbacks& cb = callbacks_[Index(format)];
  if (cb.onHidden) cb.onHidden(info.adUnitIdentifier, info);
}

std::optional<AdFormat> DesktopAdNetwork::Showing() const {
  if (shown_ && shown_->open) return shown_->format;
  return std::nullopt;
}

// The pointer leads into the current ad's record, so it should be fetched again when needed and
// not kept past the ad's closing.
const FullScreenAdView* DesktopAdNetwork::ShownView() const {
  return shown_ && shown_->open ? &shown_->view : nullptr;
}

void DesktopAdNetwork::ClickShownAd() {
  if (!shown_ || !shown_->open || shown_->closeRequested) return;
  shown_->clicked = true;
  const AdFormat format = shown_->format;
  // A copy, since the ad may have closed by the time the delayed callback runs.
  const AdInfo info = shown_->info;
  Emit(format, "clicked", "", info.placement, info.adUnitIdentifier);
  Later([this, format, info] {
    const FullScreenCallbacks& cb = callbacks_[Index(format)];
    if (cb.onClicked) cb.onClicked(info.adUnitIdentifier, info);
  });
}

void DesktopAdNetwork::CloseShownAd() {
  if (!shown_ || !shown_->open) return;
  // Other formats ignore a close before the watch time is over. A rewarded ad may be closed at any
  // time, and closing it early forfeits the reward.
  if (shown_->closable || shown_->format == AdFormat::Rewarded) shown_->closeRequested = true;
}

// A format has one view at a time. Creating it again destroys the old panel and starts from a
// blank record, so placement, extra parameters and visibility must be set anew.
void DesktopAdNetwork::CreateAdView(AdFormat format, const std::string& adUnitId,
                                    AdViewPosition position) {
  if (IsFullScreen(format)) return;
  auto& slot = views_[Index(format)];
  if (slot) {
    if (engine::GameObject* root = slot->panel.root.Get()) world_.Destroy(*root);
  }
  // Not emplace(): clang decides AdView is not default-constructible while the
  // network's class is still being read (its members' initialisers come later).
  slot = AdView{};
  slot->adUnitId = adUnitId;
  slot->position = position;
  slot->panel = BuildAdViewPanel(world_, format, adUnitId, AdViewLayout(format, position, false));
  if (engine::UiButton* body = slot->panel.body.Get()) {
    body->onClick.Add(engine::ListenerKey::Of(this, 1), [this, format] {
      auto& view = views_[Index(format)];
      // Checked at the time of the click: an empty panel whose ad has not loaded reports nothing.
      if (!view || !view->loaded) return;
      AdInfo info = NewAdInfo(format, view->adUnitId, 0);
      info.placement = view->placement;
      Emit(format, "clicked", "", info.placement, info.adUnitIdentifier);
      Later([this, format, info] {
        const auto& cb = viewCallbacks_[Index(format)].onClicked;
        if (cb) cb(info.adUnitIdentifier, info);
      });
    });
  }
  LoadAdView(format);
}

void DesktopAdNetwork::LoadAdView(AdFormat format) {
  auto& view = views_[Index(format)];
  if (!view || view->loading) return;
  view->loading = true;
  const int attempt = ++loadAttempts_[Index(format)];
  const std::string adUnitId = view->adUnitId;
  Emit(format, "load", "", view->placement, adUnitId);
  const double seconds = config_.Of(format).loadSeconds;
  Later(
      [this, format, adUnitId, attempt, seconds] {
        auto& v = views_[Index(format)];
        // The result is dropped when the view now belongs to another ad unit.
        if (!v || v->adUnitId != adUnitId) return;  // made again since
        v->loading = false;
        const auto latency = static_cast<int64_t>(std::llround(seconds * 1000));
        const AdViewCallbacks& cb = viewCallbacks_[Index(format)];
        if (std::optional<ErrorInfo> error = LoadOutcome(format, attempt, latency)) {
          Emit(format, "load-failed", std::string(ErrorCodeName(error->code)), v->placement,
               adUnitId);
          if (cb.onLoadFailed) cb.onLoadFailed(adUnitId, *error);
          // The view goes on trying at this interval until a load succeeds, and each try counts as
          // a load attempt.
          Later([this, format] { LoadAdView(format); }, kAdViewRetrySeconds);
          return;
        }
        v->loaded = true;
        AdInfo info = NewAdInfo(format, adUnitId, latency);
        info.placement = v->placement;
        Emit(format, "loaded", "", v->placement, adUnitId);
        if (cb.onLoaded) cb.onLoaded(adUnitId, info);
        // A hidden view earns nothing yet; ShowAdView pays once it is brought up.
        if (v->visible) PayImpression(format, info);
      },
      seconds);
}

void DesktopAdNetwork::SetAdViewPlacement(AdFormat format, const std::string& adUnitId,
                                          const std::string& placement) {
  if (auto& view = views_[Index(format)]; view && view->adUnitId == adUnitId)
    view->placement = placement;
}

void DesktopAdNetwork::SetAdViewExtraParameter(AdFormat format, const std::string& adUnitId,
                                               const std::string& key, const std::string& value) {
  auto& view = views_[Index(format)];
  if (!view || view->adUnitId != adUnitId) return;
  view->extras[key] = value;
  // Any value other than "true" brings back the standard size. The rebuilt panel takes over the
  // visibility of the old one.
  if (format == AdFormat::Banner && key == "adaptive_banner") {
    // The adaptive banner spans the screen: build the panel again at its new size.
    const AdViewRect rect = AdViewLayout(format, view->position, value == "true");
    const bool visible = view->visible;
    if (engine::GameObject* root = view->panel.root.Get()) world_.Destroy(*root);
    AdViewPanel panel = BuildAdViewPanel(world_, format, adUnitId, rect);
    if (engine::UiButton* body = panel.body.Get()) {
      if (engine::UiButton* old = view->panel.body.Get()) body->onClick = old->onClick;
    }
    view->panel = panel;
    if (engine::GameObject* root = view->panel.root.Get()) root->SetActive(visible);
  }
}

void DesktopAdNetwork::SetAdViewBackgroundColor(AdFormat format, const std::string& adUnitId,
                                                const engine::Color& color) {
  auto& view = views_[Index(format)];
  if (!view || view->adUnitId != adUnitId) return;
  // The colour is kept in the panel alone, so it has to be set after adaptive_banner, which builds
  // a new panel.
  if (engine::UiImage* back = view->panel.background.Get()) back->color = color;
}

void DesktopAdNetwork::ShowAdView(AdFormat format, const std::string& adUnitId) {
  auto& view = views_[Index(format)];
  // A view that is already visible is left alone, so repeated calls do not pay again. Hiding and
  // showing a loaded view does count as a new impression.
  if (!view || view->adUnitId != adUnitId || view->visible) return;
  view->visible = true;
  if (engine::GameObject* root = view->panel.root.Get()) root->SetActive(true);
  if (view->loaded) {
    AdInfo info = NewAdInfo(format, adUnitId, 0);
    info.placement = view->placement;
    Later([this, format, info]() mutable {
      // Looked up again after the delay, so a view hidden in the meantime is not paid for. The
      // lambda is mutable because PayImpression writes the revenue into its copy of info.
      if (AdViewVisible(format)) PayImpression(format, info);
    });
  }
}

void DesktopAdNetwork::HideAdView(AdFormat format, const std::string& adUnitId) {
  auto& view = views_[Index(format)];
  if (!view || view->adUnitId != adUnitId) return;
  view->visible = false;
  if (engine::GameObject* root = view->panel.root.Get()) root->SetActive(false);
}

// Works out the rectangle from the stored position and parameter, whether or not the view is
// visible. An ad unit that does not match gets an empty rectangle.
AdViewRect DesktopAdNetwork::GetAdViewLayout(AdFormat format, const std::string& adUnitId) const {
  const auto& view = views_[Index(format)];
  if (!view || view->adUnitId != adUnitId) return {};
  auto adaptive = view->extras.find("adaptive_banner");
  return AdViewLayout(format, view->position,
                      adaptive != view->extras.end() && adaptive->second == "true");
}

bool DesktopAdNetwork::AdViewVisible(AdFormat format) const {
  const auto& view = views_[Index(format)];
  return view && view->visible;
}

std::string DesktopAdNetwork::AdViewExtraParameter(AdFormat format, const std::string& key) const {
  const auto& view = views_[Index(format)];
  if (!view) return "";
  auto it = view->extras.find(key);
  return it == view->extras.end() ? "" : it->second;
}

std::string DesktopAdNetwork::AdViewPlacement(AdFormat format) const {
  const auto& view = views_[Index(format)];
  return view ? view->placement : "";
}

void DesktopAdNetwork::AddImpressionListener(std::function<void(const AdInfo&)> listener) {
  impressionListeners_.push_back(std::move(listener));
}

// Creates the network on first use and returns the same one afterwards. Its seed derives from the
// world's, so the same world seed repeats the same ad results.
DesktopAdNetwork& AdNetwork(engine::World& world) {
  if (auto* network = world.GetSystem<DesktopAdNetwork>()) return *network;
  // A stream of its own, so ad draws never shift the game's random sequence.
  return world.AddSystem<DesktopAdNetwork>(world, world.GetRandom().SeedValue() ^ 0xAD5AD5AD5ull);
}

DesktopAdNetwork& AdNetwork(engine::World& world, const engine::Settings& settings) {
  DesktopAdNetwork& network = AdNetwork(world);
  // Applied on every call, so settings passed later also replace the configuration of a network
  // that already exists.
  network.SetConfig(AdNetworkConfig::FromSettings(settings));
  return network;
}

MediationSdk& Mediation(engine::World& world) {
  return AdNetwork(world);
}

}  // namespace sdk::ads
