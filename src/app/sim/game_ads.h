#pragma once
// A game run's advertising: the run plays with the game's real ad services over the
// desktop ad network, set up as the desktop build sets them up (its ad settings beneath
// the run's), with the scenario's `rewarded_ad` as what the network's scripted viewer
// of a rewarded ad does. And the report's "ads" summary of what the game asked for.

#include <filesystem>
#include <nlohmann/json.hpp>

namespace engine {
class Settings;
class World;
}  // namespace engine

namespace app {

struct Scenario;

// Throws ContentError when content/ads/desktop.json is faulty.
void AddGameRunAdSettings(engine::Settings& settings, const Scenario& scenario,
                          const std::filesystem::path& contentDir);

// `rewarded_requests`, `interstitial_requests`, and the switches the level gates set:
// `turn_on_ad`, `focus_ad`, `banner` (the banner is on screen), `cover_banner` (its
// backdrop is up). Zeros and false without an ad controller.
nlohmann::json AdsSummary(engine::World& world);

}  // namespace app
