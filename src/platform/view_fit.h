#pragma once
// Where the game view sits in the window. The board is designed for a portrait phone;
// a window at least that wide shows it whole with more water at the sides, and a
// narrower one gets bands above and below so that the board's width still fits.

namespace platform {

struct ViewRect {
  int x = 0, y = 0;  // top-left corner in drawable pixels, y down
  int width = 0, height = 0;
  bool operator==(const ViewRect&) const = default;
};

// `narrowestAspect` is width / height of the design (540 / 960 for the phone).
ViewRect FitView(int drawableWidth, int drawableHeight, float narrowestAspect);

}  // namespace platform
