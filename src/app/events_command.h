#pragma once
// `dockside events`: the analytics events recorded in a data folder, as JSON lines.

#include <filesystem>
#include <functional>
#include <iosfwd>

namespace app {

// Prints events.jsonl.1 then events.jsonl; a line that is not an event is named on
// `err` and skipped. With `follow`, goes on printing what is appended (across a
// rotation) until `stop` says so. Returns the exit status.
int PrintEvents(const std::filesystem::path& dataDir, bool follow, std::ostream& out,
                std::ostream& err, const std::function<bool()>& stop);

}  // namespace app
