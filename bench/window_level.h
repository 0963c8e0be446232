#pragma once
// The first level scene built as the windowed game builds it, with the services it
// asks for: what the renderer's benchmarks draw.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Settings;
class World;
}  // namespace engine

namespace bench {

// Builds `level` into `world`, drawing with `seed` as the world does; `keepAlive` must outlive the
// world (its objects point into it). The fault in words when the scene cannot be built.
std::optional<std::string> BuildWindowLevel(engine::World& world, engine::Settings& settings,
                                            const std::filesystem::path& content,
                                            const std::filesystem::path& level, uint64_t seed,
                                            std::shared_ptr<void>& keepAlive);

}  // namespace bench
