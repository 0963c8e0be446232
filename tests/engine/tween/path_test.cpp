#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/tween/path_curve.h"
#include "tween_fixture.h"

namespace {

using engine::PathCurve;
using engine::PathKind;
using engine::Vec3;
using test::DistanceAlong;
using test::ExpectNear;
using test::PointAlong;

// Segments of 1, 12, 0.5 and 20 units, turning in all three axes.
const std::vector<Vec3> kUnevenPolyline = {
    {0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {1.f, 0.f, 12.f}, {1.f, 0.5f, 12.f}, {-19.f, 0.5f, 12.f}};
constexpr float kUnevenLength = 33.5f;

// A bent 3D course with close and far points mixed.
const std::vector<Vec3> kCurvePoints = {
    {0.f, 0.f, 0.f}, {0.5f, 0.f, 0.5f}, {6.f, 2.f, 3.f}, {7.f, 2.f, -5.f}, {-3.f, 0.f, -6.f}};

TEST(PathCurveTest, StraightPathIsThePolylineMeasuredExactly) {
  PathCurve curve;
  curve.Build(kUnevenPolyline, PathKind::Linear);
  EXPECT_FLOAT_EQ(curve.Length(), kUnevenLength);
  for (float d : {0.f, 0.5f, 1.f, 7.f, 13.f, 13.25f, 20.f, 33.5f}) {
    ExpectNear(curve.PointAt(d), PointAlong(kUnevenPolyline, d), 1e-5f, "at " + std::to_string(d));
  }
  ExpectNear(curve.PointAt(-3.f), kUnevenPolyline.front(), 0.f);
  ExpectNear(curve.PointAt(99.f), kUnevenPolyline.back(), 0.f);
  ExpectNear(curve.EndDirection(), Vec3(-1.f, 0.f, 0.f), 1e-6f);
}

TEST(PathCurveTest, CatmullRomPassesThroughEveryPointAndCurvesBetweenThem) {
  PathCurve curve;
  curve.Build(kCurvePoints, PathKind::CatmullRom, 10);
  ASSERT_EQ(curve.PointCount(), static_cast<int>(kCurvePoints.size()));
  float previous = -1.f;
  for (int i = 0; i < curve.PointCount(); ++i) {
    const Vec3& knot = kCurvePoints[static_cast<size_t>(i)];
    ExpectNear(curve.Evaluate(static_cast<float>(i)), knot, 1e-5f, "point " + std::to_string(i));
    ExpectNear(curve.PointAt(curve.DistanceTo(i)), knot, 1e-4f, "point " + std::to_string(i));
    EXPECT_GT(curve.DistanceTo(i), previous);
    previous = curve.DistanceTo(i);
  }
  // A spline, not the polyline: the middle of the bend at point 2 leaves the chord.
  const Vec3 middle = curve.Evaluate(2.5f);
  const Vec3 chordMiddle = (kCurvePoints[2] + kCurvePoints[3]) * 0.5f;
  EXPECT_GT(glm::length(middle - chordMiddle), 0.3f);
  // And longer than its chords, as any curve through the same points.
  float chords = 0.f;
  for (size_t i = 0; i + 1 < kCurvePoints.size(); ++i)
    chords += glm::length(kCurvePoints[i + 1] - kCurvePoints[i]);
  EXPECT_GT(curve.Length(), chords);
}

TEST(PathCurveTest, RepeatedPointsAddNoLengthAndNoGap) {
  // A way out that hits the top boundary holds the hit point twice in a row.
  const std::vector<Vec3> repeated = {{0, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 0, 3}};
  const std::vector<Vec3> single = {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}};
  for (PathKind kind : {PathKind::Linear, PathKind::CatmullRom}) {
    PathCurve a;
    PathCurve b;
    a.Build(repeated, kind);
    b.Build(single, kind);
    if (kind == PathKind::Linear) {
      EXPECT_FLOAT_EQ(a.Length(), b.Length());
    }
    for (int i = 0; i <= 100; ++i) {
      const Vec3 p = a.PointAt(a.Length() * static_cast<float>(i) / 100.f);
      ASSERT_FALSE(glm::any(glm::isnan(p))) << i;
    }
    ExpectNear(a.PointAt(a.Length()), Vec3(4, 0, 3), 1e-5f);
  }
}

TEST(PathCurveTest, AParameterThatIsNoNumberGivesTheStartNotAPointOutsideTheKnots) {
  // A walkway read with an infinite length asks for the point at 0 * inf.
  const std::vector<Vec3> points = {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}};
  for (PathKind kind : {PathKind::Linear, PathKind::CatmullRom}) {
    PathCurve path;
    path.Build(points, kind);
    ExpectNear(path.Evaluate(std::numeric_limits<float>::quiet_NaN()), points.front(), 0);
  }
}

TEST(PathCurveTest, APointDependsOnItsDistanceAloneNotOnTheDistancesAskedBefore) {
  // Walkers ask in small steps forward, two points at once (where they are and where
  // they look), and sometimes jump; repeated points leave entries of no length.
  const std::vector<Vec3> course = {{0, 0, 0},  {0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {6, 2, 3},
                                    {7, 2, -5}, {7, 2, -5},      {-3, 0, -6}};
  for (PathKind kind : {PathKind::Linear, PathKind::CatmullRom}) {
    PathCurve walked;
    walked.Build(course, kind);
    const float length = walked.Length();
    std::vector<float> asked;
    for (int i = 0; i <= 400; ++i) {
      const float d = length * static_cast<float>(i) / 400.f;
      asked.push_back(d);
      asked.push_back(d + 0.01f * length);
    }
    for (float f : {0.9f, 0.1f, 0.5f, 0.49f, 0.51f, 1.f, 0.f, 0.3f}) asked.push_back(f * length);
    for (int i = 400; i >= 0; i -= 7) asked.push_back(length * static_cast<float>(i) / 400.f);
    for (float d : asked) {
      PathCurve fresh;
      fresh.Build(course, kind);
      const Vec3 expected = fresh.PointAt(d);
      const Vec3 got = walked.PointAt(d);
      ASSERT_EQ(got, expected) << "at " << d
                               << (kind == PathKind::Linear ? " straight" : " curved");
    }
  }
}

// Moves along paths, stepped through the world.
struct PathTweenTest : test::TweenFixture {
  std::vector<Vec3> Rest(const std::vector<Vec3>& path) const {
    return {path.begin() + 1, path.end()};
  }
};

TEST_F(PathTweenTest, StraightPathIsTravelledAtAnEvenPaceAcrossUnevenSegments) {
  node.SetPosition(kUnevenPolyline.front());
  int completions = 0;
  tweens.MovePath(node, Rest(kUnevenPolyline), 2.f).OnComplete([&] { ++completions; });
  const int frames = 128;  // 2 s
  for (int k = 1; k <= frames; ++k) {
    Frames(1);
    const float expected = kUnevenLength * static_cast<float>(k) / frames;
    ASSERT_NEAR(DistanceAlong(kUnevenPolyline, node.Position()), expected, 1e-3f) << "frame " << k;
    ASSERT_EQ(completions, k == frames ? 1 : 0) << "frame " << k;
  }
  ExpectNear(node.Position(), kUnevenPolyline.back(), 0.f);
}

TEST_F(PathTweenTest, CatmullRomIsTravelledAtAnEvenPace) {
  node.SetPosition(kCurvePoints.front());
  tweens.MovePath(node, Rest(kCurvePoints), 1.f, PathKind::CatmullRom);
  // Fine frames: the chords between them measure the distance actually covered.
  const int frames = 1024;
  const int windows = 16;
  std::vector<float> covered(windows, 0.f);
  Vec3 previous = node.Position();
  for (int k = 0; k < frames; ++k) {
    world.Frame(1.0 / frames);
    covered[static_cast<size_t>(k * windows / frames)] += glm::length(node.Position() - previous);
    previous = node.Position();
  }
  float total = 0.f;
  for (float c : covered) total += c;
  for (int w = 0; w < windows; ++w)
    EXPECT_NEAR(covered[static_cast<size_t>(w)], total / windows, 0.02f * total / windows)
        << "window " << w;
  ExpectNear(node.Position(), kCurvePoints.back(), 1e-5f);
}

TEST_F(PathTweenTest, CatmullRomStartsWhereTheNodeIsAndPassesThroughEveryPoint) {
  const Vec3 start(3.f, 1.f, -2.f);
  node.SetPosition(start);
  const std::vector<Vec3> points = {{5, 1, 4}, {9, 3, 3}, {10, 1, -6}, {2, 1, -8}};
  const int frames = 2048;
  tweens.MovePath(node, points, 2.f, PathKind::CatmullRom);

  std::vector<float> nearest(points.size(), 1e30f);
  float longestStep = 0.f;
  Vec3 previous = start;
  for (int k = 0; k < frames; ++k) {
    world.Frame(2.0 / frames);
    const Vec3 p = node.Position();
    longestStep = std::max(longestStep, glm::length(p - previous));
    if (k == 0) {
      EXPECT_LT(glm::length(p - start), 0.1f) << "jumped instead of setting off";
    }
    for (size_t i = 0; i < points.size(); ++i)
      nearest[i] = std::min(nearest[i], glm::length(p - points[i]));
    previous = p;
  }
  // Every point lies on the trajectory: within half a frame's travel of some frame.
  for (size_t i = 0; i < points.size(); ++i)
    EXPECT_LE(nearest[i], 0.5f * longestStep + 1e-4f) << "point " << i;
  ExpectNear(node.Position(), points.back(), 1e-5f);
}

TEST_F(PathTweenTest, StartsFromWhereTheNodeIsWhenItsDelayEnds) {
  node.SetPosition(Vec3(0.f));
  tweens.MovePath(node, {Vec3(10, 0, 0)}, 1.f).SetDelay(0.5f);
  Frames(16);  // a quarter of a second in, still waiting
  ExpectNear(node.Position(), Vec3(0.f), 0.f);
  node.SetPosition(Vec3(6, 0, 0));  // moved by someone else meanwhile
  Frames(16 + 32);                  // the delay and half the move
  ExpectNear(node.Position(), Vec3(8, 0, 0), 1e-5f);
}

TEST_F(PathTweenTest, LookAheadFacesThePointThatFarAlongThePath) {
  // An L: ten units along +X, then ten along +Z; looking 0.1 of 20 units ahead.
  const std::vector<Vec3> path = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
  const float ahead = 2.f;
  node.SetPosition(path.front());
  tweens.MovePath(node, Rest(path), 1.f).SetLookAhead(0.1f);
  for (int k = 1; k <= 64; ++k) {
    Frames(1);
    const Vec3 p = node.Position();
    const float along = DistanceAlong(path, p);
    const Vec3 target = along + ahead <= 20.f ? PointAlong(path, along + ahead)
                                              : path.back() + Vec3(0, 0, along + ahead - 20.f);
    const Vec3 expected = glm::normalize(target - p);
    ASSERT_GT(glm::dot(node.Forward(), expected), 0.9999f) << "frame " << k;
    ASSERT_NEAR(node.Up().y, 1.f, 1e-4f) << "stays upright on a flat path, frame " << k;
  }
  // Arrived: facing the way the path came in.
  ExpectNear(node.Forward(), Vec3(0, 0, 1), 1e-5f);
}

TEST_F(PathTweenTest, WithoutLookAheadTheHeadingIsLeftAlone) {
  node.SetEulerAngles(Vec3(0.f, 37.f, 0.f));
  const engine::Quat before = node.Rotation();
  tweens.MovePath(node, {Vec3(4, 0, 0), Vec3(4, 0, 4)}, 0.5f, PathKind::CatmullRom);
  Frames(40);
  EXPECT_GT(std::abs(glm::dot(node.Rotation(), before)), 0.99999f);
  ExpectNear(node.Position(), Vec3(4, 0, 4), 1e-5f);
}

}  // namespace
