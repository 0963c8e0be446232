/*
 * Covers the drawable from its corner, raising sides below 1: 0x600 gives 1x600.
 */
#include "platform/view_fit.h"

#include <algorithm>

namespace platform {

ViewRect FitView(int drawableWidth, int drawableHeight) {
  return {0, 0, std::max(drawableWidth, 1), std::max(drawableHeight, 1)};
}

}  // namespace platform
