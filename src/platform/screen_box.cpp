/*
 * Projects points and boxes to view pixels and keeps a short list of areas to draw again.
 * BoxOnView takes each corner through ViewPixel, and DirtyArea merges boxes so that those left
 * never meet.
 */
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

bool ViewPixel(const engine::Vec4& clip, engine::Vec2 viewSize, engine::Vec2& pixel) {
  if (clip.w <= 1e-6f) return false;
  const engine::Vec2 ndc = engine::Vec2(clip) / clip.w;
  // Clip space has y up and the view y down, so y is flipped: ndc (0, 0.5) on 800 x 600 is pixel
  // (400, 150).
  pixel = engine::Vec2((ndc.x + 1) * 0.5f, (1 - ndc.y) * 0.5f) * viewSize;
  return true;
}

bool BoxOnView(const engine::Mat4& toClip, engine::Vec3 low, engine::Vec3 high,
               engine::Vec2 viewSize, ScreenBox& box) {
  box = {};
  for (int c = 0; c < 8; ++c) {
    engine::Vec2 pixel;
    if (!ViewPixel(toClip * engine::Vec4(BoxCorner(low, high, c), 1), viewSize, pixel))
      return false;
    box.Add(pixel);
  }
  return true;
}

void DirtyArea::Add(const ScreenBox& box, int most) {
  if (box.Empty()) return;
  most = std::clamp(most, 1, kMostBoxes);
  // Inside one held already: nothing to add.
  for (int i = 0; i < count; ++i)
    if (Joined(boxes[i], box).Area() <= boxes[i].Area()) return;
  // One place more than the limit, so the new box fits before any merging.
  ScreenBox all[kMostBoxes + 1];
  std::copy_n(boxes, count, all);
  all[count] = box;
  int n = count + 1;
  // While too many, or two overlap (their pixels would be drawn twice), the two whose
  // joining grows the area least become one.
  for (;;) {
    int a = -1, b = -1;
    float least = 0;
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        const float growth = Joined(all[i], all[j]).Area() - all[i].Area() - all[j].Area();
        // Within the limit only meeting pairs may join; above it every pair competes. A join can
        // make new overlaps, hence the repeated search.
        if (n <= most && !all[i].Meets(all[j])) continue;
        if (a < 0 || growth < least) {
          a = i;
          b = j;
          least = growth;
        }
      }
    if (a < 0) break;
    all[a].Add(all[b]);
    // b is always above a, so moving the last box into its place leaves the joined one alone.
    all[b] = all[--n];
  }
  std::copy_n(all, n, boxes);
  count = n;
}

float DirtyArea::Area() const {
  float area = 0;
  for (int i = 0; i < count; ++i) area += boxes[i].Area();
  return area;
}

}  // namespace platform
