#include "Level/BoatOverlaps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Level/LevelScene.h"
#include "PrefabFromJsonLoader.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/quote.h"
#include "engine/transform.h"

namespace {

using engine::Vec3;

// Boats that touch, or overlap by less than this, stand apart: a designer may lay
// boats side by side.
constexpr float kDepth = 1e-3f;
constexpr float kSameSpot = 1e-3f;

struct Box {
  Vec3 center{0.f};
  std::array<Vec3, 3> axis{};  // unit
  Vec3 half{0.f};
  Vec3 low{0.f}, high{0.f};  // world bounds
};

Box BoxOf(const engine::Transform& t, const engine::BoxCollider* collider) {
  const Vec3 size = collider ? collider->Size() : Vec3(0.f);
  const Vec3 center = collider ? collider->Center() : Vec3(0.f);
  const engine::Mat4& m = t.LocalToWorld();
  Box box;
  box.center = t.TransformPoint(center);
  for (int i = 0; i < 3; ++i) {
    const Vec3 column(m[i]);
    const float length = glm::length(column);
    box.axis[static_cast<size_t>(i)] = length > 0.f ? column / length : Vec3(0.f);
    box.half[i] = 0.5f * std::abs(size[i]) * length;
  }
  Vec3 reach(0.f);
  for (int i = 0; i < 3; ++i) reach += glm::abs(box.axis[static_cast<size_t>(i)]) * box.half[i];
  box.low = box.center - reach;
  box.high = box.center + reach;
  return box;
}

float Reach(const Box& b, const Vec3& dir) {
  float r = 0.f;
  for (int i = 0; i < 3; ++i)
    r += std::abs(glm::dot(b.axis[static_cast<size_t>(i)], dir)) * b.half[i];
  return r;
}

// Separating axes of two boxes: their faces' normals and the edges' crossings.
bool Overlap(const Box& a, const Box& b) {
  for (int i = 0; i < 3; ++i)
    if (a.high[i] - b.low[i] <= kDepth || b.high[i] - a.low[i] <= kDepth) return false;
  const Vec3 d = b.center - a.center;
  auto apart = [&](const Vec3& axis) {
    const float length = glm::length(axis);
    if (length < 1e-6f) return false;  // parallel edges: covered by the faces
    const Vec3 n = axis / length;
    return std::abs(glm::dot(d, n)) >= Reach(a, n) + Reach(b, n) - kDepth;
  };
  for (const Vec3& n : a.axis)
    if (apart(n)) return false;
  for (const Vec3& n : b.axis)
    if (apart(n)) return false;
  for (const Vec3& u : a.axis)
    for (const Vec3& v : b.axis)
      if (apart(glm::cross(u, v))) return false;
  return true;
}

// Two boats at one spot overlap whatever their volumes (which, far enough out,
// are thinner than the numbers' precision).
bool SameSpot(const BoatConfiguration& a, const BoatConfiguration& b) {
  const Vec3 d = a.GetTransform().Position() - b.GetTransform().Position();
  return std::abs(d.x) <= kSameSpot && std::abs(d.y) <= kSameSpot && std::abs(d.z) <= kSameSpot;
}

struct Cell {
  long long x, y, z;
  bool operator==(const Cell&) const = default;
};
struct CellHash {
  size_t operator()(const Cell& c) const {
    auto u = [](long long v) { return static_cast<uint64_t>(v); };  // wraps, never overflows
    return static_cast<size_t>(u(c.x) * 73856093u ^ u(c.y) * 19349663u ^ u(c.z) * 83492791u);
  }
};

std::string Figure(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

}  // namespace

bool VolumesCross(const engine::BoxCollider& a, const engine::BoxCollider& b) {
  return Overlap(BoxOf(a.GetTransform(), &a), BoxOf(b.GetTransform(), &b));
}

std::vector<BoatOverlap> FindBoatOverlaps(const std::vector<const BoatConfiguration*>& boats) {
  std::vector<Box> boxes;
  boxes.reserve(boats.size());
  float cell = 0.f;
  for (const BoatConfiguration* boat : boats) {
    boxes.push_back(BoxOf(boat->GetTransform(), boat->Owner().GetComponent<engine::BoxCollider>()));
    const Vec3 extent = boxes.back().high - boxes.back().low;
    cell = std::max({cell, extent.x, extent.y, extent.z});
  }
  std::vector<BoatOverlap> found;
  if (boats.empty() || !(cell > 0.f) || !std::isfinite(cell)) return found;
  // Every box spans at most two cells a side, so each boat meets only its
  // neighbours; one overlap is enough to report a boat, so a pile of boats at one
  // spot costs one test each.
  std::unordered_map<Cell, std::vector<size_t>, CellHash> grid;
  // Far-flung boats share the outermost cells: a cell number stays a number.
  auto at = [cell](float v) {
    constexpr double kOutermost = 1e15;
    return static_cast<long long>(
        std::clamp(std::floor(static_cast<double>(v) / cell), -kOutermost, kOutermost));
  };
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& box = boxes[i];
    const Cell lo{at(box.low.x), at(box.low.y), at(box.low.z)};
    const Cell hi{at(box.high.x), at(box.high.y), at(box.high.z)};
    std::optional<size_t> first;
    for (long long x = lo.x; x <= hi.x && !first; ++x)
      for (long long y = lo.y; y <= hi.y && !first; ++y)
        for (long long z = lo.z; z <= hi.z && !first; ++z) {
          auto it = grid.find({x, y, z});
          if (it == grid.end()) continue;
          for (size_t j : it->second)
            if (SameSpot(*boats[i], *boats[j]) || Overlap(box, boxes[j])) {
              first = j;
              break;
            }
        }
    if (first) {
      found.push_back({boats[i], boats[*first], SameSpot(*boats[i], *boats[*first])});
    }
    for (long long x = lo.x; x <= hi.x; ++x)
      for (long long y = lo.y; y <= hi.y; ++y)
        for (long long z = lo.z; z <= hi.z; ++z) grid[{x, y, z}].push_back(i);
  }
  return found;
}

std::vector<std::string> BoatOverlapFaults(const LevelScene& scene, const std::string& source) {
  std::vector<const BoatConfiguration*> board;
  // In the order they were built: each is named against one built before it.
  for (const BoatConfiguration* boat :
       scene.loader->Owner().GetComponentsInChildren<BoatConfiguration>(true)) {
    const auto* behaviour = boat->Owner().GetComponent<BoatBehaviour>();
    if (behaviour && behaviour->Holder()) continue;
    board.push_back(boat);
  }
  std::vector<std::string> faults;
  for (const BoatOverlap& o : FindBoatOverlaps(board)) {
    const std::string& a = o.other->Owner().Name();
    const std::string& b = o.boat->Owner().Name();
    if (o.sameSpot) {
      const Vec3 p = o.boat->GetTransform().Position();
      faults.push_back(source + ": boats " + engine::Quoted(a) + " and " + engine::Quoted(b) +
                       " stand at one spot (" + Figure(p.x) + ", " + Figure(p.y) + ", " +
                       Figure(p.z) + ")");
    } else {
      faults.push_back(source + ": boat " + engine::Quoted(b) + " overlaps boat " +
                       engine::Quoted(a) + "; boats on the board must stand apart");
    }
  }
  return faults;
}
