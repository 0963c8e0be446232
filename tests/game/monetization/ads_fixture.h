#pragma once
// A world with the desktop ad network, the consent SDK, the analytics services in
// memory and the ad controller set up the way a run sets it up.

#include <functional>
#include <string>
#include <vector>

#include "../analytics/recorded_events.h"
#include "Monetization/ApplovinMaxController.h"
#include "RemoteFlags/AmplitudeServices.h"
#include "Storage/MonetDatabase.h"
#include "Tracking/AmplitudeTracking.h"
#include "engine/focus/app_focus.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/world.h"
#include "sdk/ads/desktop_ad_network.h"
#include "sdk/consent/desktop_consent.h"

namespace test {

inline const std::string kSdkKey(86, 'k');

struct AdsWorld : RecordedEvents {
  engine::LogCapture log;
  KX::Ad::ApplovinMaxController* ads = nullptr;
  sdk::ads::AdNetworkConfig network;
  sdk::consent::ConsentConfig consent;
  std::vector<std::string> netEvents;  // "format op result"

  AdsWorld() {
    network.initSeconds = 0.1;
    for (auto& f : network.formats) {
      f.loadSeconds = 0.5;
      f.watchSeconds = 2;
    }
    consent.answerSeconds = 0.3;
    sdk::Analytics(world).Game().Initialize();
    // The product-analytics controller with its tracking and remote flags; with no
    // experiment host its fetch fails at once, which switches ads on (the default).
    AddAmplitude(world, engine::Settings{});
    KX::Ad::ApplovinMaxController::OnInitializedEvent = nullptr;
  }

  // Starts the controller with every format's unit and the key, after `setup`.
  KX::Ad::ApplovinMaxController& Start(
      const std::function<void(KX::Ad::ApplovinMaxController&)>& setup = {}) {
    sdk::ads::AdNetwork(world).SetConfig(network);
    sdk::consent::Consent(world).SetConfig(consent);
    sdk::ads::AdNetwork(world).onEvent.Add(
        engine::ListenerKey::Of(this, 0), [this](const sdk::ads::NetworkEvent& e) {
          netEvents.push_back(std::string(sdk::ads::AdFormatKey(e.format)) + " " + e.op +
                              (e.result.empty() ? "" : " " + e.result));
        });
    engine::GameObject& object =
        world.Instantiate({"Ads", [&](engine::GameObject& o) {
                             auto& c = o.AddComponent<KX::Ad::ApplovinMaxController>();
                             c.apiKey = kSdkKey;
                             c.interstitialAdUnitId = "inter-unit";
                             c.rewardAdUnitId = "rewarded-unit";
                             c.openAdUnitId = "open-unit";
                             c.bannerAdUnitId = "banner-unit";
                             c.mrecAdUnitId = "mrec-unit";
                             c.asyncWithRemote = false;
                             if (setup) setup(c);
                           }});
    ads = object.GetComponent<KX::Ad::ApplovinMaxController>();
    return *ads;
  }
  void Step(double seconds, double dt = 1.0 / 60) {
    const int frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) world.Frame(dt);
  }
  // Started, consent answered and every full-screen format loaded.
  void Ready() {
    Step(1.5);
    ASSERT_TRUE(KX::Ad::ApplovinMaxController::IsInitialized);
  }
  int Count(const std::string& netEvent) const {
    int n = 0;
    for (const auto& e : netEvents) n += e == netEvent;
    return n;
  }
  std::vector<const sdk::AnalyticsEvent*> Named(const std::string& name) const {
    std::vector<const sdk::AnalyticsEvent*> out;
    for (const auto& e : events)
      if (e.name == name) out.push_back(&e);
    return out;
  }
};

}  // namespace test
