/*
 * Turns a scenario's choice about rewarded ads into settings for the desktop ad network, and sums
 * up afterwards what the game asked of its ads. A run writes the settings before it builds its
 * session, while the summary reads the live world and changes nothing in it.
 */
#include "app/sim/game_ads.h"

#include "Monetization/ApplovinMaxController.h"
#include "Monetization/Inform/Inform.h"
#include "app/ad_services.h"
#include "app/sim/scenario.h"
#include "engine/game_object.h"
#include "engine/settings.h"
#include "engine/world.h"
#include "sdk/ads/ad_network_config.h"
#include "sdk/ads/desktop_ad_network.h"

namespace app {

void AddGameRunAdSettings(engine::Settings& settings, const Scenario& scenario,
                          const std::filesystem::path& contentDir) {
  // Comes first, so the values set below for the scenario are the last ones written to their keys.
  AddDesktopAdSettings(settings, contentDir);
  using sdk::ads::AdFormat;
  const std::string fill = sdk::ads::NetworkSettingName(AdFormat::Rewarded, "fill");
  const std::string viewer = sdk::ads::NetworkSettingName(AdFormat::Rewarded, "rewarded");
  switch (scenario.rewarded) {
    case Scenario::Rewarded::Rewarded:
      settings.Set(fill, "1");
      settings.Set(viewer, "earn");
      break;
    case Scenario::Rewarded::NotRewarded:
      settings.Set(fill, "1");
      settings.Set(viewer, "close");
      break;
    // The viewer's key is left alone here, since an ad that never loads has nobody to watch it.
    case Scenario::Rewarded::NotReady:
      // No load finds an ad: every request hears "not ready".
      settings.Set(fill, "0");
      break;
  }
}

nlohmann::json AdsSummary(engine::World& world) {
  const KX::Ad::ApplovinMaxController* ads = KX::Ad::ApplovinMaxController::Instance();
  const auto* network = world.GetSystem<sdk::ads::DesktopAdNetwork>();
  bool cover = false;
  if (ads && ads->inform && ads->inform->gobjBanner) cover = ads->inform->gobjBanner->ActiveSelf();
  // The controller and the network are tested separately: with no controller the counts are 0 and
  // its switches false, yet "banner" still tells what the network shows.
  return {{"rewarded_requests", ads ? ads->Requests().rewarded : 0},
          {"interstitial_requests", ads ? ads->Requests().interstitial : 0},
          {"turn_on_ad", ads && ads->isTurnOnAd},
          {"focus_ad", ads && ads->enableFocusAd},
          {"banner", network && network->AdViewVisible(sdk::ads::AdFormat::Banner)},
          {"cover_banner", cover}};
}

}  // namespace app
