#pragma once
// The engine services a run's world needs from the settings: the HTTP client's
// time-out, the device facts' forced-offline switch.

namespace engine {
class Settings;
class World;
}  // namespace engine

namespace app {

void InstallServices(engine::World& world, const engine::Settings& settings);

}  // namespace app
