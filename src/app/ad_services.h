#pragma once
// The run's advertising: the desktop ad network and consent SDK from the settings, and
// the ad controller (with its notice overlay) in the scene that survives scene loads.
// In a window the player acts on ads and answers the consent form, whose answer is
// kept in the data folder; headless runs script both.

#include <filesystem>

namespace engine {
class Settings;
class World;
}  // namespace engine
namespace KX::Ad {
class ApplovinMaxController;
}

namespace app {

struct AdServiceOptions {
  bool window = false;
  std::filesystem::path dataDir;  // empty: the consent choice is kept for the run only
};

// The desktop build's ad settings, content/ads/desktop.json (the stand-in network's SDK
// key and the ad-unit ids of the formats the game shows), laid beneath `settings`: a key
// the run's settings hold already, even empty, stays as it is. The game's runs (the
// window, the sim's game runs) play with them. Throws ContentError when the file is faulty.
void AddDesktopAdSettings(engine::Settings& settings, const std::filesystem::path& contentDir);

// Throws ContentError when content/ads/inform.json is faulty.
KX::Ad::ApplovinMaxController& BuildAdServices(engine::World& world,
                                               const engine::Settings& settings,
                                               const std::filesystem::path& contentDir,
                                               const AdServiceOptions& options);

}  // namespace app
