/*
 * Picks the corner points that follow from the edge's tag and the side of the dividing line on
 * which the hit lies.
 */
#include "Configuration/PointNavigator.h"

#include "engine/transform.h"

std::vector<engine::Vec3> PointNavigator::GetDestinationBasedOnTag(const engine::Vec3& hit,
                                                                   std::string_view tag) const {
  const float divide = _defaultPoint ? _defaultPoint->Position().x : 0.f;
  const bool right = hit.x > divide;
  // An unset corner reads as the origin, so the path keeps its length.
  auto at = [](const engine::Transform* node) {
    return node ? node->Position() : engine::Vec3(0.f);
  };
  if (tag == "Boundary") return {at(right ? _topLeftPoint : _topRightPoint)};
  if (tag == "TopBoundary") return {hit};
  if (tag == "BottomBoundary") {
    if (right) return {at(_botLeftPoint), at(_topLeftPoint)};
    return {at(_botRightPoint), at(_topRightPoint)};
  }
  return {};
}
