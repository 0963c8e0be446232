#pragma once
// Where the game view sits in the window: all of it, at any shape. The interface is laid
// out over the whole view (its canvas scales to the narrower side) and the level's
// camera fits the board between the title and the bars (BoardFit), so a window of any
// size is painted to its edges: no bands around a view of the phone's shape.

namespace platform {

struct ViewRect {
  int x = 0, y = 0;  // top-left corner in drawable pixels, y down
  int width = 0, height = 0;
  bool operator==(const ViewRect&) const = default;
};

ViewRect FitView(int drawableWidth, int drawableHeight);

}  // namespace platform
