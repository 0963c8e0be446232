#pragma once
// The sim's advertising keys and actions: "ads" (the desktop ad network's behaviour per
// format), "consent" (the consent form's geography and answer), the "focus" action (the
// player leaves the app or comes back) and the "show" action (asks for an ad the way the
// game's callers do).

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace app {

struct Scenario;
class LevelSession;
using Fault = std::optional<std::string>;

Fault ReadAdsKey(const nlohmann::json& value, Scenario& scenario,
                 const std::filesystem::path& source);
Fault ReadConsentKey(const nlohmann::json& value, Scenario& scenario,
                     const std::filesystem::path& source);
Fault CheckFocus(const nlohmann::json& value);
Fault RunFocus(LevelSession& session, const nlohmann::json& value);
// {"no_ads": true|false}: the no-ads state, as a purchase of it would set it.
Fault CheckNoAds(const nlohmann::json& value);
Fault RunNoAds(LevelSession& session, const nlohmann::json& value);
Fault CheckShow(const nlohmann::json& action);
Fault RunShow(LevelSession& session, const nlohmann::json& action);

// Whether the run needs the ad services: "ads" or "consent" given, or a "show" or
// "no_ads" action.
bool WantsAdServices(const Scenario& scenario);

}  // namespace app
