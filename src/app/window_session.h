#pragma once
// A level played in the window on a sim session, so that what happens can be written
// down as a scenario (`play --record`) or a written one shown (`play --replay`).

#include <filesystem>
#include <optional>

#include "app/commands.h"

namespace app {

struct SessionWindowOptions {
  std::optional<std::filesystem::path> levelFile;  // none: the first level of the content
  std::optional<std::filesystem::path> record;     // the scenario to write
  std::optional<std::filesystem::path> replay;     // the scenario to show
  // With `record`: the recorded run's own report, as `sim` writes it for the replay.
  std::optional<std::filesystem::path> report;
  int64_t frames = 0;  // 0: until closed (or the replay ends)
};

// The exit status: 0 done, 1 when the window, the content or the scenario failed.
int RunSessionWindow(RunContext& context, const SessionWindowOptions& options);

}  // namespace app
