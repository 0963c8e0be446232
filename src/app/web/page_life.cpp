// The page's life as a phone app's: a hidden page (another tab, the phone's home screen,
// a closing tab) is the app losing the player, a shown one is the player's return. As it
// is hidden, the events waiting in the outbox go in one batch the browser keeps sending
// after the page is gone (a hidden page gets no frames, and a closing one keeps no
// request of its own). The browser's online and offline events are the phone's
// connection coming and going. Wired by index.html's listeners.

#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "Monetization/ApplovinMaxController.h"
#include "app/sim/network_report.h"
#include "app/window_scene.h"
#include "engine/device/device_facts.h"
#include "engine/focus/app_focus.h"
#include "engine/net/http_client.h"
#include "engine/world.h"
#include "fetch_transfer.h"
#include "sdk/ads/desktop_ad_network.h"
#include "sdk/analytics/analytics_layers.h"
#include "sdk/analytics/analytics_sdk.h"
#include "sdk/analytics/outbox.h"
#include "sdk/analytics/uploader.h"
#include "sdk/consent/desktop_consent.h"

namespace {

engine::World* pageWorld = nullptr;
bool hidden = false;
// The world's HTTP requests as they end, for the browser test: method, address, status,
// error (the last 50).
nlohmann::json requests = nlohmann::json::array();

const bool noted = [] {
  app::WindowSceneBuilder inner = app::CurrentWindowSceneBuilder();
  app::SetWindowSceneBuilder([inner](engine::World& world, const app::WindowSceneContext& context) {
    pageWorld = &world;
    engine::Http(world).Watch([](const engine::HttpRequest& request) {
      if (!request.IsDone()) return;
      requests.push_back({{"method", request.Method()},
                          {"address", request.Address()},
                          {"status", request.Status()},
                          {"error", request.Error()}});
      if (requests.size() > 50) requests.erase(requests.begin());
    });
    return inner(world, context);
  });
  return true;
}();

// Events recorded up to now reach the outbox, and a batch of them leaves within the
// browser's limit for a request that outlives the page.
int SendBeforeHide(engine::World& world) {
  sdk::AnalyticsSdk& analytics = sdk::Analytics(world);
  analytics.Recorder().Flush();
  sdk::Uploader* uploader = analytics.Product().GetUploader();
  if (!uploader) return 0;
  return static_cast<int>(uploader->SendBeforeHide(engine::FetchTransfer::kLastingBodyBytes));
}

// The consent form and what the ad network has been told and asked: whether the ads are
// set up, the player's consent as the network heard it (null before the answer), and
// how many ads it has been asked to load.
nlohmann::json AdsLook(engine::World& world) {
  nlohmann::json look = {{"initialized", KX::Ad::ApplovinMaxController::IsInitialized},
                         {"userConsent", nullptr},
                         {"loads", 0},
                         {"consentForm", false},
                         {"consentForms", 0}};
  if (auto* network = world.GetSystem<sdk::ads::DesktopAdNetwork>()) {
    if (std::optional<bool> consent = network->HasUserConsent()) look["userConsent"] = *consent;
    int loads = 0;
    for (sdk::ads::AdFormat format : sdk::ads::kAllFormats) loads += network->LoadAttempts(format);
    look["loads"] = loads;
  }
  if (auto* consent = world.GetSystem<sdk::consent::DesktopConsent>()) {
    look["consentForm"] = consent->FormShowing();
    look["consentForms"] = consent->FormsShown();
  }
  return look;
}

}  // namespace

extern "C" {

// `shown`: 1 when the page is shown again, 0 when it is hidden or going away. Returns
// the number of events sent on hiding.
EMSCRIPTEN_KEEPALIVE int dockside_page_shown(int shown) {
  if (!pageWorld) return 0;
  engine::World& world = *pageWorld;
  if (shown) {
    hidden = false;
    engine::Focus(world).SetPlayerIn(true);
    return 0;
  }
  // visibilitychange and pagehide both come as a tab closes: one batch.
  if (hidden) return 0;
  hidden = true;
  engine::Focus(world).SetPlayerIn(false);
  return SendBeforeHide(world);
}

// The browser's online or offline event: the device's answer is read again at once, so
// requests and uploads follow it from this frame on (the network checker's popup follows
// at its next look). "device.offline" still wins.
EMSCRIPTEN_KEEPALIVE void dockside_page_online() {
  if (pageWorld) engine::Device(*pageWorld).NetworkReachability();
}

// What the page's services show, for the browser test: the remote flags as the sim
// reports them, whether the app has the focus, the insert ids waiting in the outbox (the
// oldest 500), the HTTP requests that have ended, and the ads and consent. JSON.
EMSCRIPTEN_KEEPALIVE const char* dockside_services_probe() {
  static std::string text;
  if (!pageWorld) return "null";
  nlohmann::json outbox = nlohmann::json::array();
  if (sdk::Outbox* box = sdk::Analytics(*pageWorld).Product().GetOutbox())
    for (const sdk::OutboxEntry& entry : box->Oldest(500)) outbox.push_back(entry.insertId);
  nlohmann::json look = {{"flags", app::FlagsReport()},
                         {"focus", engine::Focus(*pageWorld).HasFocus()},
                         {"outbox", outbox},
                         {"requests", requests},
                         {"ads", AdsLook(*pageWorld)}};
  text = look.dump();
  return text.c_str();
}

}  // extern "C"
