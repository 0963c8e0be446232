#include "engine/tween/path_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kTinyLength = 1e-6f;

}  // namespace

void PathCurve::Build(const Vec3& first, std::span<const Vec3> rest, PathKind kind,
                      int samplesPerSegment) {
  kind_ = kind;
  // A straight segment is exact with its two ends; extra samples would add nothing.
  samples_ = kind == PathKind::Linear ? 1 : std::max(1, samplesPerSegment);
  hint_ = 0;
  knots_.clear();
  knots_.push_back(first);
  knots_.insert(knots_.end(), rest.begin(), rest.end());

  // One entry per sample plus the start: three points at 10 samples per segment give 2 * 10 + 1 =
  // 21. A single point gives one entry of 0.
  const int entries = SegmentCount() * samples_ + 1;
  table_.resize(static_cast<size_t>(entries));
  table_[0] = 0.f;
  endDirection_ = Vec3(0.f);
  Vec3 previous = first;
  for (int j = 1; j < entries; ++j) {
    const Vec3 p = Evaluate(static_cast<float>(j) / static_cast<float>(samples_));
    const Vec3 step = p - previous;
    const float length = glm::length(step);
    table_[static_cast<size_t>(j)] = table_[static_cast<size_t>(j) - 1] + length;
    // Steps of almost no length are passed over, so a repeated last point keeps the direction of
    // the last real step and nothing is divided by zero.
    if (length > kTinyLength) endDirection_ = step / length;
    previous = p;
  }
}

void PathCurve::Build(std::span<const Vec3> points, PathKind kind, int samplesPerSegment) {
  if (points.empty()) {
    Build(Vec3(0.f), {}, kind, samplesPerSegment);
    return;
  }
  Build(points.front(), points.subspan(1), kind, samplesPerSegment);
}

Vec3 PathCurve::Evaluate(float u) const {
  if (knots_.empty()) return Vec3(0.f);
  const int segments = SegmentCount();
  // Not above 0 takes in a parameter that is not a number (an infinite tween's), which
  // would otherwise index outside the knots.
  if (segments == 0 || !(u > 0.f)) return knots_.front();
  if (u >= static_cast<float>(segments)) return knots_.back();
  const int s = std::min(static_cast<int>(u), segments - 1);
  const float t = u - static_cast<float>(s);
  const Vec3 p1 = Knot(s);
  const Vec3 p2 = Knot(s + 1);
  if (kind_ == PathKind::Linear) return p1 + (p2 - p1) * t;

  const Vec3 p0 = s > 0 ? Knot(s - 1) : 2.f * p1 - p2;
  const Vec3 p3 = s + 2 <= segments ? Knot(s + 2) : 2.f * p2 - p1;
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * (2.f * p1 + (p2 - p0) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                 (3.f * p1 - p0 - 3.f * p2 + p3) * t3);
}

Vec3 PathCurve::PointAt(float distance) const {
  if (table_.size() < 2 || distance <= 0.f) return knots_.empty() ? Vec3(0.f) : knots_.front();
  if (distance >= table_.back()) return knots_.back();
  const size_t j = EntryBelow(distance);
  const float span = table_[j + 1] - table_[j];
  // Coincident samples have no span to divide by, so the interval's start is used.
  const float fraction = span > kTinyLength ? (distance - table_[j]) / span : 0.f;
  // Entry 12 with fraction 0.5 at 10 samples per segment gives u = 1.25, a quarter into the second
  // segment.
  return Evaluate((static_cast<float>(j) + fraction) / static_cast<float>(samples_));
}

size_t PathCurve::EntryBelow(float distance) const {
  // The last entry at or below the distance, the one before the first beyond it. A
  // walker moves a little each frame, so it is almost always the entry found last time
  // or one beside it; only a jump is searched for.
  const size_t last = table_.size() - 2;
  // A hint left from a longer path is capped, so that j + 1 stays inside the table.
  size_t j = std::min(hint_, last);
  for (int step = 0; step < 3; ++step) {
    if (table_[j] > distance) {
      if (j == 0) break;
      --j;
    } else if (table_[j + 1] <= distance) {
      if (j == last) break;
      ++j;
    } else {
      hint_ = j;
      return j;
    }
  }
  // The distance must lie strictly between 0 and the total length, as PointAt ensures; the search
  // then finds an entry beyond it with at least one before it.
  const auto above = std::upper_bound(table_.begin(), table_.end(), distance);
  hint_ = static_cast<size_t>(above - table_.begin()) - 1;
  return hint_;
}

float PathCurve::DistanceTo(int pointIndex) const {
  if (table_.empty()) return 0.f;
  const int i = std::clamp(pointIndex, 0, SegmentCount());
  return table_[static_cast<size_t>(i) * static_cast<size_t>(samples_)];
}

}  // namespace engine
