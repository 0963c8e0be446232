#pragma once
#include <filesystem>

#include "engine/settings.h"

namespace app {

// The content folder: the "content.dir" setting, else $DOCKSIDE_CONTENT_DIR, else
// the source tree's content/ folder.
std::filesystem::path ContentDir(const engine::Settings& settings);

}  // namespace app
