/*
 * Fits the game view to the drawable size, keeping the full width and centring a shorter view
 * vertically when the window is too narrow.
 */
#include "platform/view_fit.h"

#include <algorithm>
#include <cmath>

namespace platform {

ViewRect FitView(int drawableWidth, int drawableHeight, float narrowestAspect) {
  ViewRect view{0, 0, std::max(drawableWidth, 1), std::max(drawableHeight, 1)};
  if (!(narrowestAspect > 0)) return view;
  const float aspect = static_cast<float>(view.width) / static_cast<float>(view.height);
  if (aspect >= narrowestAspect) return view;
  // With 540 / 960, a 540x1200 drawable gives height 960 and y 120.
  view.height =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(view.width) / narrowestAspect)));
  view.y = (drawableHeight - view.height) / 2;
  return view;
}

}  // namespace platform
