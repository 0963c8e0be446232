#pragma once
// The ad controller's editor settings from the settings file (docs/platform-services.md).

namespace engine {
class Settings;
}

namespace KX::Ad {

class ApplovinMaxController;

// Fills the settings fields; a value that does not read is a warning naming the setting,
// and the field keeps its default.
void ApplySettings(ApplovinMaxController& controller, const engine::Settings& settings);

}  // namespace KX::Ad
