/*
 * Picks the content folder afresh on each call; an environment variable set to nothing counts as
 * unset.
 */
#include "app/content_dir.h"

#include <cstdlib>

namespace app {

std::filesystem::path ContentDir(const engine::Settings& settings) {
  if (settings.Has("content.dir")) return settings.Get("content.dir");
  if (const char* env = std::getenv("DOCKSIDE_CONTENT_DIR"); env && *env) return env;
  return DOCKSIDE_CONTENT_DIR;
}

}  // namespace app
