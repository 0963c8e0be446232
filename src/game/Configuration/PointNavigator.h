#pragma once
// The board's corner points, from which a sailing boat's way around the edges is built.

#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class Transform;
}

class PointNavigator : public engine::Component {
 public:
  engine::Transform* _topLeftPoint = nullptr;
  engine::Transform* _topRightPoint = nullptr;
  engine::Transform* _botLeftPoint = nullptr;
  engine::Transform* _botRightPoint = nullptr;
  engine::Transform* _defaultPoint = nullptr;  // only its x: the board's dividing line

  // The corners to sail through after hitting an edge with `tag` at `hit`.
  std::vector<engine::Vec3> GetDestinationBasedOnTag(const engine::Vec3& hit,
                                                     std::string_view tag) const;
};
