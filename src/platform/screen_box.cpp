#include "platform/screen_box.h"

#include <algorithm>

namespace platform {

namespace {
ScreenBox Joined(const ScreenBox& a, const ScreenBox& b) {
  ScreenBox both = a;
  both.Add(b);
  return both;
}
}  // namespace

void DirtyArea::Add(const ScreenBox& box, int most) {
  if (box.Empty()) return;
  most = std::clamp(most, 1, kMostBoxes);
  int best = -1;
  float bestGrowth = 0;
  for (int i = 0; i < count; ++i) {
    const float growth = Joined(boxes[i], box).Area() - boxes[i].Area();
    if (best < 0 || growth < bestGrowth) {
      best = i;
      bestGrowth = growth;
    }
  }
  if (best >= 0 && (count >= most || bestGrowth <= box.Area())) {
    boxes[best].Add(box);
    // A grown box can now overlap another: the two become one, so no pixel is drawn twice.
    for (int i = 0; i < count; ++i) {
      if (i == best || !boxes[i].Meets(boxes[best])) continue;
      boxes[best].Add(boxes[i]);
      boxes[i] = boxes[--count];
      if (best == count) best = i;
      i = -1;
    }
    return;
  }
  boxes[count++] = box;
}

float DirtyArea::Area() const {
  float area = 0;
  for (int i = 0; i < count; ++i) area += boxes[i].Area();
  return area;
}

}  // namespace platform
