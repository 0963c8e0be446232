#pragma once
// The object that carries the product-analytics controller and the remote flags for the
// whole run, as the start-up scene holds it.

namespace engine {
class Settings;
class World;
}  // namespace engine
class AmplitudeController;

// Builds it, configured from the settings and surviving scene loads; the controller's
// first frame starts the SDK and the fetches.
AmplitudeController& AddAmplitude(engine::World& world, const engine::Settings& settings);
