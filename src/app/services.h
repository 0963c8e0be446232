#pragma once
// The services a run's world needs from the settings: the HTTP client's time-out and
// CA file, the device facts' forced-offline switch, and the long-lived product-analytics
// controller with the remote flags (which fetches them on its first frame).

namespace engine {
class Settings;
class World;
}  // namespace engine

namespace app {

void InstallServices(engine::World& world, const engine::Settings& settings);

}  // namespace app
