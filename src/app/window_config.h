#pragma once
// The size a window of the game opens at: the look's reference size, unless the command
// line's `--window` asks for another.

#include "app/cli.h"
#include "platform/render_look.h"
#include "platform/window.h"

namespace app {

platform::WindowConfig WindowConfigFor(const platform::RenderLook& look,
                                       const GlobalOptions& global);

}  // namespace app
