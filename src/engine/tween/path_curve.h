#pragma once
// A path through a list of points, measured along its length so that whoever walks
// it can go at an even pace: equal distances take equal times however unevenly the
// points are spaced.
//
// Straight paths are the polyline itself. Catmull-Rom paths are the uniform
// Catmull-Rom spline, which passes through every point; its ends get mirrored
// phantom neighbours (2 P0 - P1 and 2 Pn - Pn-1) so the first and last pieces
// leave and arrive along their chords. A spline is measured at `samplesPerSegment`
// points per piece, and a distance is turned back into a spline parameter through
// that table, so the pace is even to within the table's resolution.

#include <span>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class PathKind { Linear, CatmullRom };

class PathCurve {
 public:
  static constexpr int kDefaultSamplesPerSegment = 10;

  // The path first -> rest[0] -> rest[1] ... Storage is reused, so rebuilding a
  // path no longer than one built before allocates nothing.
  void Build(const Vec3& first, std::span<const Vec3> rest, PathKind kind,
             int samplesPerSegment = kDefaultSamplesPerSegment);
  void Build(std::span<const Vec3> points, PathKind kind,
             int samplesPerSegment = kDefaultSamplesPerSegment);

  PathKind Kind() const { return kind_; }
  int PointCount() const { return static_cast<int>(knots_.size()); }
  int SegmentCount() const { return knots_.empty() ? 0 : static_cast<int>(knots_.size()) - 1; }
  // Length as measured through the sample table (exact for straight paths).
  float Length() const { return table_.empty() ? 0.f : table_.back(); }

  // The point at spline parameter u in [0, SegmentCount()]; point i lies at u = i.
  Vec3 Evaluate(float u) const;
  // The point `distance` along the path from its start, clamped to the path.
  Vec3 PointAt(float distance) const;
  // Distance from the start to point i.
  float DistanceTo(int pointIndex) const;
  // Unit direction in which the path arrives at its end; zero for a path of no length.
  const Vec3& EndDirection() const { return endDirection_; }

 private:
  Vec3 Knot(int i) const { return knots_[static_cast<size_t>(i)]; }
  // The table entry a distance inside the path falls after.
  size_t EntryBelow(float distance) const;

  PathKind kind_ = PathKind::Linear;
  int samples_ = 1;  // table entries per segment: 1 for straight paths
  std::vector<Vec3> knots_;
  std::vector<float> table_;  // distance from the start at u = j / samples_
  Vec3 endDirection_{0.f};
  mutable size_t hint_ = 0;  // the entry the last distance fell after
};

}  // namespace engine
