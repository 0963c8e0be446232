/*
 * Checks the built-in meshes as plain data, with no GL involved. Every shape is measured at both
 * detail levels for size, unit normals and triangle winding, because model matrices rely on a size
 * of one unit and back-face culling relies on the winding. A second test makes sure that the
 * coarse level really saves triangles.
 */
#include <gtest/gtest.h>

#include "platform/mesh_factory.h"

namespace {

using engine::MeshShape;
using engine::Vec3;

TEST(MeshFactory, EveryShapeSpansOneUnitWithOutwardNormalsAndOutwardWinding) {
  for (auto detail : {platform::MeshDetail::Full, platform::MeshDetail::Coarse})
    for (MeshShape shape : {MeshShape::Box, MeshShape::Cylinder, MeshShape::Capsule,
                            MeshShape::Sphere, MeshShape::Plane}) {
      const platform::MeshData m = platform::MakeMesh(shape, detail);
      ASSERT_FALSE(m.indices.empty());
      ASSERT_EQ(m.indices.size() % 3, 0u);
      // The bounds start inside out, so the first vertex replaces both.
      Vec3 lo(1e9f), hi(-1e9f);
      for (const auto& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1, 1e-3f);
      }
      EXPECT_NEAR(hi.x - lo.x, 1, 1e-3f) << static_cast<int>(shape);
      EXPECT_NEAR(hi.z - lo.z, 1, 1e-3f) << static_cast<int>(shape);
      // A plane is flat, so its height is 0 where the solid shapes have 1.
      EXPECT_NEAR(hi.y - lo.y, shape == MeshShape::Plane ? 0 : 1, 1e-3f) << static_cast<int>(shape);
      for (size_t i = 0; i < m.indices.size(); i += 3) {
        const auto& a = m.vertices[m.indices[i]];
        const auto& b = m.vertices[m.indices[i + 1]];
        const auto& c = m.vertices[m.indices[i + 2]];
        // The cross product points to the side from which a, b, c run counter-clockwise; swapping
        // two indices would flip it.
        const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // Triangles that collapse to almost no area have no dependable direction, so they are left
        // out of the winding check.
        if (glm::length(face) < 1e-7f) continue;  // a sliver at a pole
        // Counter-clockwise seen from outside: the face turns the way its normals do.
        EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0)
            << static_cast<int>(shape) << " triangle " << i / 3;
      }
    }
}

TEST(MeshFactory, TheCoarseLevelOfARoundShapeHasUnderAThirdOfItsTriangles) {
  for (MeshShape shape : {MeshShape::Capsule, MeshShape::Sphere}) {
    const size_t full = platform::MakeMesh(shape).indices.size();
    const size_t coarse = platform::MakeMesh(shape, platform::MeshDetail::Coarse).indices.size();
    // Both counts hold three indices per triangle, so comparing them compares triangles;
    // multiplying by 3 avoids a rounded division.
    EXPECT_LT(coarse * 3, full) << static_cast<int>(shape);
  }
}

}  // namespace
