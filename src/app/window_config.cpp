/*
 * Cuts the look's reference size to whole pixels (540.9 becomes 540), then lets a size from the
 * command line replace both sides together.
 */
#include "app/window_config.h"

namespace app {

platform::WindowConfig WindowConfigFor(const platform::RenderLook& look,
                                       const GlobalOptions& global) {
  platform::WindowConfig config;
  config.width = static_cast<int>(look.referenceSize.x);
  config.height = static_cast<int>(look.referenceSize.y);
  if (global.window) {
    config.width = global.window->width;
    config.height = global.window->height;
  }
  return config;
}

}  // namespace app
