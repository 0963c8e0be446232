/*
 * Builds vertex and index lists for the primitive shapes on the CPU. MakeMesh turns the detail
 * into segment and ring counts and picks a builder: flat shapes are put together from Quad, round
 * ones from Revolve over a profile, with Cap closing the cylinder's ends. The helpers append to
 * the mesh they are given and offset their indices by the vertices already in it, so several can
 * fill one mesh in turn.
 */
#include "platform/mesh_factory.h"

#include <cmath>
#include <numbers>

namespace platform {

namespace {

using engine::Vec2;
using engine::Vec3;
constexpr float kMeshPi = std::numbers::pi_v<float>;
// Around a round shape, and pole to pole of a sphere, in full detail; the coarse
// level has half of each.
struct Tessellation {
  int segments = 24;
  int rings = 12;
};

// `u` x `v` must point along `normal`, or the triangles wind the wrong way: for the +Z face
// (1,0,0) x (0,1,0) = (0,0,1). Each face gets four vertices of its own, because corners shared
// between faces could not hold a flat normal for each.
void Quad(MeshData& m, Vec3 origin, Vec3 u, Vec3 v, Vec3 normal) {
  const auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({origin, normal, {0, 1}});
  m.vertices.push_back({origin + u, normal, {1, 1}});
  m.vertices.push_back({origin + u + v, normal, {1, 0}});
  m.vertices.push_back({origin + v, normal, {0, 0}});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData Box() {
  MeshData m;
  const float h = 0.5f;
  Quad(m, {-h, -h, h}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});    // +Z
  Quad(m, {h, -h, -h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1});  // -Z
  Quad(m, {h, -h, h}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});    // +X
  Quad(m, {-h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0});  // -X
  Quad(m, {-h, h, h}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});    // +Y
  Quad(m, {-h, -h, -h}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});  // -Y
  return m;
}

MeshData Plane() {
  MeshData m;
  Quad(m, {-0.5f, 0, 0.5f}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
  return m;
}

// A surface of revolution around Y from a profile of (radius, height, normal) points.
struct ProfilePoint {
  float radius;
  float y;
  Vec2 normal;  // (outward, up)
  // Texture coordinate down the shape: 0 at its top, 1 at its bottom.
  float v;
};

// The profile must run from top to bottom for the triangles to face outwards. Each point becomes a
// row of `segments` + 1 vertices: the last stands where the first does but has u = 1 instead of 0,
// so the texture does not run backwards across the closing segment.
void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
  const auto base = static_cast<uint32_t>(m.vertices.size());
  for (const ProfilePoint& p : profile)
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * kMeshPi * static_cast<float>(s) / segments;
      const Vec3 dir(std::sin(a), 0, std::cos(a));
      m.vertices.push_back({dir * p.radius + Vec3(0, p.y, 0),
                            glm::normalize(dir * p.normal.x + Vec3(0, p.normal.y, 0)),
                            {static_cast<float>(s) / segments, p.v}});
    }
  const uint32_t row = segments + 1;
  // Written as r + 1 < size because size - 1 would wrap round for an empty profile.
  for (uint32_t r = 0; r + 1 < profile.size(); ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // a and b lie on one row, c and d below them. With 24 segments a row has 25 vertices, so
      // from base 0, r = 1 and s = 2 give a = 27, b = 28, c = 52, d = 53.
      const uint32_t a = base + r * row + s, b = a + 1, c = a + row, d = c + 1;
      for (uint32_t i : {a, c, b, b, c, d}) m.indices.push_back(i);
    }
}

// A fan around a centre vertex. The rim is not shared with the wall made by Revolve, whose normals
// point sideways rather than along Y.
void Cap(MeshData& m, float y, float radius, bool up, int segments) {
  const auto centre = static_cast<uint32_t>(m.vertices.size());
  const Vec3 n(0, up ? 1 : -1, 0);
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * kMeshPi * static_cast<float>(s) / segments;
    m.vertices.push_back({{std::sin(a) * radius, y, std::cos(a) * radius},
                          n,
                          {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}});
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    if (up) {
      for (uint32_t i : {centre, centre + 1 + s, centre + 2 + s}) m.indices.push_back(i);
    } else {
      // Seen from below the rim runs the other way round, so the two rim vertices swap.
      for (uint32_t i : {centre, centre + 2 + s, centre + 1 + s}) m.indices.push_back(i);
    }
  }
}

MeshData Cylinder(Tessellation t) {
  MeshData m;
  Revolve(m, {{0.5f, 0.5f, {1, 0}, 0}, {0.5f, -0.5f, {1, 0}, 1}}, t.segments);
  Cap(m, 0.5f, 0.5f, true, t.segments);
  Cap(m, -0.5f, 0.5f, false, t.segments);
  return m;
}

// Rounded ends of radius 0.5 * `capShare` of the height joined by a straight middle.
std::vector<ProfilePoint> RoundProfile(float capRadius, float halfStraight, float width,
                                       int rings) {
  std::vector<ProfilePoint> profile;
  // `rings` must be at least 2, since `half` is divided by below. 12 rings give 6 steps, so 7
  // points for each cap.
  const int half = rings / 2;
  const float total = 2 * (halfStraight + capRadius);
  for (int i = 0; i <= half; ++i) {  // top cap, from the pole down
    const float a = kMeshPi / 2 * static_cast<float>(i) / half;
    profile.push_back({std::sin(a) * width,
                       halfStraight + std::cos(a) * capRadius,
                       {std::sin(a), std::cos(a)},
                       0});
  }
  // The equator is added a second time, lower by the straight part: the band between the two rows
  // is the capsule's wall, and has no height in a sphere.
  for (int i = 0; i <= half; ++i) {  // bottom cap, from the equator down
    const float a = kMeshPi / 2 + kMeshPi / 2 * static_cast<float>(i) / half;
    profile.push_back({std::sin(a) * width,
                       -halfStraight + std::cos(a) * capRadius,
                       {std::sin(a), std::cos(a)},
                       0});
  }
  // v follows the height, not the point's number, so the texture is not squeezed where rows lie
  // close. For the capsule, y = 0.25 gives (0.25 + 0.25 - 0.25) / 1 = 0.25.
  for (ProfilePoint& p : profile) p.v = (halfStraight + capRadius - p.y) / total;
  return profile;
}

MeshData Sphere(Tessellation t) {
  MeshData m;
  Revolve(m, RoundProfile(0.5f, 0, 0.5f, t.rings), t.segments);
  return m;
}

MeshData Capsule(Tessellation t) {
  MeshData m;
  // Ends of the width's radius; the unit extent keeps the whole within 1 along Y.
  Revolve(m, RoundProfile(0.25f, 0.25f, 0.5f, t.rings), t.segments);
  return m;
}

}  // namespace

MeshData MakeMesh(engine::MeshShape shape, MeshDetail detail) {
  const Tessellation t = detail == MeshDetail::Full ? Tessellation{} : Tessellation{12, 6};
  switch (shape) {
    case engine::MeshShape::Box:
      return Box();
    case engine::MeshShape::Cylinder:
      return Cylinder(t);
    case engine::MeshShape::Capsule:
      return Capsule(t);
    case engine::MeshShape::Sphere:
      return Sphere(t);
    case engine::MeshShape::Plane:
      return Plane();
  }
  // Reached only by a value outside the cases above.
  return Box();
}

}  // namespace platform
