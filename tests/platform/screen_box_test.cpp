// The boxes a partial redraw draws: what changed is covered, a box inside another adds
// nothing, boxes that overlap become one (no pixel is drawn twice), and past the most
// allowed the two whose joining adds the least area join.

#include "platform/screen_box.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::DirtyArea;
using platform::ScreenBox;

ScreenBox Box(float x0, float y0, float x1, float y1) {
  return {{x0, y0}, {x1, y1}};
}

TEST(DirtyArea, CoversWhatChangedInFewBoxesThatDoNotOverlap) {
  struct Case {
    const char* what;
    std::vector<ScreenBox> added;
    int most;
    int boxes;
    float area;
  };
  const Case cases[] = {
      {"two apart", {Box(0, 0, 10, 10), Box(50, 50, 60, 60)}, 4, 2, 200},
      {"one inside another", {Box(0, 0, 10, 10), Box(2, 2, 5, 5)}, 4, 1, 100},
      {"two overlapping", {Box(0, 0, 10, 10), Box(5, 0, 15, 10)}, 4, 1, 150},
      {"a third joining the nearer two",
       {Box(0, 0, 10, 10), Box(12, 0, 22, 10), Box(200, 200, 210, 210)},
       2,
       2,
       320},
      {"a box that bridges two",
       {Box(0, 0, 10, 10), Box(20, 0, 30, 10), Box(8, 0, 22, 10)},
       4,
       1,
       300},
      {"an empty box", {ScreenBox{}}, 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DirtyArea area;
    for (const ScreenBox& b : c.added) area.Add(b, c.most);
    EXPECT_EQ(area.count, c.boxes);
    EXPECT_FLOAT_EQ(area.Area(), c.area);
    for (const ScreenBox& b : c.added) {
      bool covered = b.Empty();
      for (int i = 0; i < area.count; ++i) {
        ScreenBox joined = area.boxes[i];
        joined.Add(b);
        covered = covered || joined.Area() == area.boxes[i].Area();
      }
      EXPECT_TRUE(covered);
    }
    for (int i = 0; i < area.count; ++i)
      for (int j = i + 1; j < area.count; ++j) EXPECT_FALSE(area.boxes[i].Meets(area.boxes[j]));
  }
}

}  // namespace
