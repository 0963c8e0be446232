#pragma once
// What check-level finds in a level, as text and as the editor lists it live: each
// fault pointing at the node it names, recomputed only when the level has changed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class LevelDocument;
struct LevelText;

namespace app {

struct Findings {
  std::vector<std::string> faults, warnings;
};

// Builds the level into a fresh scene and checks it as `dockside check-level` does; each
// finding names `source`. Throws ContentError when the game's own content cannot load.
Findings CheckLevelText(const std::filesystem::path& contentDir, uint64_t seed,
                        const LevelText& level, const std::string& source);

struct LevelFault {
  std::string text;
  bool warning = false;
  std::optional<std::string> node;  // the node it names, when it names one of the level's
  std::optional<std::string> path;  // that node's JSON pointer in the level file
};

class LiveFaults {
 public:
  LiveFaults(std::filesystem::path contentDir, uint64_t seed, std::string source)
      : contentDir_(std::move(contentDir)), seed_(seed), source_(std::move(source)) {}
  // Checks the level again when its text has changed since the last call; true then.
  bool Update(const LevelDocument& level);
  const std::vector<LevelFault>& Faults() const { return faults_; }

 private:
  std::filesystem::path contentDir_;
  uint64_t seed_;
  std::string source_;
  std::optional<std::string> checked_;
  std::vector<LevelFault> faults_;
};

}  // namespace app
