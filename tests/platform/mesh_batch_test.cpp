// Small shapes drawn as copies: each copy of a shape carries its mesh's instance
// values, and its indices name its own vertices.

#include "platform/mesh_batch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::MeshCopies;
using platform::MeshInstance;

TEST(MeshCopies, EachCopyCarriesItsInstanceAndNamesItsOwnVertices) {
  MeshCopies copies;
  const platform::MeshData box = platform::MakeMesh(engine::MeshShape::Box);
  EXPECT_TRUE(copies.Offer(0, box));
  EXPECT_FALSE(copies.Offer(1, platform::MakeMesh(engine::MeshShape::Sphere)))
      << "a round shape has too many vertices to copy";
  EXPECT_TRUE(copies.Takes(0));
  EXPECT_FALSE(copies.Takes(1));
  EXPECT_FALSE(copies.Takes(7));

  std::vector<MeshInstance> instances(3);
  for (size_t i = 0; i < instances.size(); ++i) instances[i].color[0] = static_cast<float>(i);
  copies.Make(0, instances);
  const size_t n = box.vertices.size();
  ASSERT_EQ(copies.Vertices().size(), 3 * n);
  ASSERT_EQ(copies.Indices().size(), 3 * box.indices.size());
  for (size_t v = 0; v < copies.Vertices().size(); ++v) {
    EXPECT_EQ(copies.Vertices()[v].instance.color[0], static_cast<float>(v / n));
    EXPECT_EQ(copies.Vertices()[v].vertex.position, box.vertices[v % n].position);
  }
  for (size_t i = 0; i < copies.Indices().size(); ++i)
    EXPECT_EQ(copies.Indices()[i],
              box.indices[i % box.indices.size()] + (i / box.indices.size()) * n);

  // Made again: the last copies are replaced, not added to.
  copies.Make(0, std::span(instances).first(1));
  EXPECT_EQ(copies.Vertices().size(), n);
}

}  // namespace
