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

// The warning for `file` when it is the last of the content's level files, which the
// level mapping never plays; nothing for any other file (or one not there yet).
std::optional<std::string> NeverPlayedWarning(const std::filesystem::path& contentDir,
                                              const std::string& file);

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
  // Checks the level again when its text has changed since the last call (or since
  // Recheck); true then. `source` is the level file's path: its findings name it.
  bool Update(const LevelDocument& level);
  // The next Update checks again, the text unchanged (the file was just saved: whether
  // the content plays it may have changed).
  void Recheck() { checked_.reset(); }
  const std::vector<LevelFault>& Faults() const { return faults_; }

 private:
  std::filesystem::path contentDir_;
  uint64_t seed_;
  std::string source_;
  std::optional<std::string> checked_;
  std::vector<LevelFault> faults_;
};

}  // namespace app
