/*
 * Sets up advertising for a world in two steps. Default ad keys can first be merged into the run's
 * settings; the ad network, the consent service and the controller are then built from those
 * settings, so a merge has to come before the build to have an effect on it. Content faults
 * surface as ContentError.
 */
#include "app/ad_services.h"

#include "Level/Content/ContentNode.h"
#include "Monetization/ApplovinMaxController.h"
#include "Monetization/ApplovinMaxSettings.h"
#include "Monetization/Inform/InformCanvas.h"
#include "engine/game_object.h"
#include "engine/settings.h"
#include "engine/world.h"
#include "sdk/ads/desktop_ad_network.h"
#include "sdk/consent/desktop_consent.h"

namespace app {

void AddDesktopAdSettings(engine::Settings& settings, const std::filesystem::path& contentDir) {
  // Loaded into a separate object, so a faulty file throws before any key of `settings` has
  // changed.
  engine::Settings desktop;
  if (auto error = desktop.LoadFile(contentDir / "ads" / "desktop.json"))
    throw ContentError(*error);
  for (const auto& [key, value] : desktop.Values())
    if (!settings.Has(key)) settings.Set(key, value);
}

KX::Ad::ApplovinMaxController& BuildAdServices(engine::World& world,
                                               const engine::Settings& settings,
                                               const std::filesystem::path& contentDir,
                                               const AdServiceOptions& options) {
  auto look = KX::Ad::Utils::LoadInformLook(contentDir / "ads" / "inform.json");
  // Checked before the network and consent are touched, so a faulty notice file leaves both as
  // they were.
  if (auto* error = std::get_if<std::string>(&look)) throw ContentError(*error);
  sdk::ads::AdNetwork(world, settings).SetPlayerAtWindow(options.window);
  sdk::consent::DesktopConsent& consent = sdk::consent::Consent(world, settings);
  consent.SetPlayerAtWindow(options.window);
  if (options.window && !options.dataDir.empty())
    consent.SetStorageFile(options.dataDir / "consent.json");
  const engine::Template informTemplate =
      KX::Ad::Utils::InformCanvasTemplate(std::get<KX::Ad::Utils::InformLook>(look));
  // The callback captures locals by reference, so it must not run after this function returns.
  engine::GameObject& object =
      world.Instantiate({"ApplovinMaxController", [&](engine::GameObject& o) {
                           auto& ads = o.AddComponent<KX::Ad::ApplovinMaxController>();
                           KX::Ad::ApplySettings(ads, settings);
                           ads.informTemplate = informTemplate;
                           ads.dontDestroyOnLoad = true;
                         }});
  return *object.GetComponent<KX::Ad::ApplovinMaxController>();
}

}  // namespace app
