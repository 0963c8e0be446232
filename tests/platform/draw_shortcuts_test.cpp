/*
 * Checks the geometry that lets drawing be skipped or limited: whether a plane covers the whole
 * view, which pixels a box can touch, and on which side of a plane's face a point lies. The cases
 * share one camera and build their model matrices with Placed, so the expected results follow from
 * simple distances. No window or GL context is used.
 */
#include "platform/draw_shortcuts.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

// A camera at (0, 9, -9) looking at the origin, 50 degrees high, a portrait view.
Mat4 ViewProjection(float farClip = 1000) {
  const Mat4 view = glm::lookAt(Vec3(0, 9, -9), Vec3(0), Vec3(0, 1, 0));
  return glm::perspective(glm::radians(50.f), 270.f / 480.f, 0.3f, farClip) * view;
}

// The scale applies first and the translation second, so the position is not multiplied by the
// size.
Mat4 Placed(Vec3 at, Vec3 size) {
  return glm::scale(glm::translate(Mat4(1), at), size);
}

TEST(DrawShortcuts, APlaneFillsTheViewOnlyWhenEveryCornerRayMeetsItsFace) {
  // Width alone is not enough: a plane 80 wide moved to x = 45 begins at x = 5, which leaves the
  // middle of the view uncovered.
  struct Case {
    const char* what;
    Mat4 model;
    // The origin is about 12.7 units from the eye, but the top edge of the view meets the ground
    // at a depth of about 24. A far plane at 15 therefore cuts off the upper part.
    float farClip;
    bool fills;
  } cases[] = {
      {"a wide plane below", Placed({0, 0, 0}, {80, 1, 80}), 1000, true},
      {"a small plane below", Placed({0, 0, 0}, {4, 1, 4}), 1000, false},
      {"wide, but off to one side", Placed({45, 0, 0}, {80, 1, 80}), 1000, false},
      {"wide, above the eye: seen from behind", Placed({0, 20, 0}, {80, 1, 80}), 1000, false},
      {"wide, partly beyond the far plane", Placed({0, 0, 0}, {80, 1, 80}), 15, false},
      {"wide, mirrored", Placed({0, 0, 0}, {-80, 1, 80}), 1000, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::PlaneFillsView(c.model, ViewProjection(c.farClip)), c.fills) << c.what;
}

TEST(DrawShortcuts, TheBoundsOfABoxOnTheViewHoldItAndSayNothingBehindTheEye) {
  const Vec2 view(270, 480);
  platform::ScreenBox bounds;
  ASSERT_TRUE(platform::BoxOnView(ViewProjection() * Placed({0, 0, 0}, {1, 1, 1}), Vec3(-0.5f),
                                  Vec3(0.5f), view, bounds));
  // The camera looks at the box's centre: the middle of the view, inside a box a
  // few tens of pixels across.
  EXPECT_TRUE((platform::ScreenBox{{130, 235}, {140, 245}}.Inside(bounds)));
  // At 12.7 units one unit covers about 40 of the 480 pixels, so the unit box fits well within
  // this 110 by 120 area. This keeps the bounds from being uselessly large.
  EXPECT_TRUE(bounds.Inside({{80, 180}, {190, 300}}));
  // The eye is at z = -9 and looks towards positive z, so z = -12 lies behind it.
  EXPECT_FALSE(platform::BoxOnView(ViewProjection() * Placed({0, 9, -12}, {1, 1, 1}), Vec3(-0.5f),
                                   Vec3(0.5f), view, bounds))
      << "a box behind the eye";
}

TEST(DrawShortcuts, ThePlaneAboveIsPositiveOnTheSideTheFaceLooksTo) {
  const engine::Vec4 plane = platform::PlaneAbove(Placed({0, 1.7f, 0}, {60, 1, 70}));
  auto side = [&](Vec3 p) { return glm::dot(Vec3(plane), p) + plane.w; };
  EXPECT_GT(side({3, 2.5f, -4}), 0);
  EXPECT_LT(side({3, 1.5f, -4}), 0);
  // The point is exactly at the height of the face and must still count as above, so the plane has
  // to sit slightly below the face.
  EXPECT_GT(side({3, 1.7f, -4}), 0) << "what lies on the face stays";
}

}  // namespace
