// A frame's meshes as instanced draws: opaque meshes of one kind join whatever lies
// between them (each kind keeping the near-to-far order it was given); transparent ones
// keep their far-to-near order, so only neighbours of one kind join.

#include "platform/mesh_draws.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::MeshDraws;

// Each mesh is told apart by the red of its colour; a run reads "kind:reds", and a
// transparent run is marked with a '*'.
std::string Draws(const std::vector<std::pair<char, bool>>& meshes) {
  MeshDraws draws;
  float red = 0;
  for (auto [kind, blended] : meshes)
    draws.Add({static_cast<unsigned>(kind - 'a'), 0, 0, false}, blended, engine::Mat4(1),
              engine::Vec4(red++, 0, 0, blended ? 0.5f : 1.f), engine::Vec2(0), engine::Vec2(1));
  draws.Finish();
  std::string out;
  for (const MeshDraws::Run& run : draws.Runs()) {
    out += static_cast<char>('a' + run.kind.gpu);
    out += run.blended ? "*:" : ":";
    for (uint32_t i = run.first; i < run.first + run.count; ++i)
      out += std::to_string(static_cast<int>(draws.Instances()[i].color[0]));
    out += ' ';
  }
  return out;
}

TEST(MeshDraws, OpaqueKindsJoinInTheirOrderAndTransparentOnesKeepTheirs) {
  struct Case {
    std::vector<std::pair<char, bool>> meshes;
    std::string expected;
  } cases[] = {
      {{}, ""},
      {{{'b', false}, {'a', false}, {'b', false}, {'a', false}}, "a:13 b:02 "},
      {{{'a', false}, {'a', true}, {'b', true}, {'a', true}, {'a', true}}, "a:0 a*:1 b*:2 a*:34 "},
      {{{'c', false}, {'a', false}, {'c', false}, {'c', true}, {'c', true}}, "a:1 c:02 c*:34 "},
  };
  for (const Case& c : cases) EXPECT_EQ(Draws(c.meshes), c.expected);
}

TEST(MeshDraws, EachInstanceCarriesItsPlacementNormalsAndTextureSlide) {
  MeshDraws draws;
  const engine::Mat4 model = glm::scale(engine::Mat4(1), engine::Vec3(2, 4, 8));
  draws.Add({}, false, model, engine::Vec4(1), engine::Vec2(0.25f, 0.5f), engine::Vec2(3, 5));
  draws.Finish();
  ASSERT_EQ(draws.Instances().size(), 1u);
  const platform::MeshInstance& i = draws.Instances()[0];
  EXPECT_EQ(i.model[0], 2.f);
  EXPECT_EQ(i.model[5], 4.f);
  EXPECT_EQ(i.model[10], 8.f);
  // Normals go through the inverse transpose: a stretched axis shrinks its normal.
  EXPECT_FLOAT_EQ(i.normal[0], 0.5f);
  EXPECT_FLOAT_EQ(i.normal[4], 0.25f);
  EXPECT_FLOAT_EQ(i.normal[8], 0.125f);
  EXPECT_EQ(std::vector<float>(i.uvPlace, i.uvPlace + 4), (std::vector<float>{0.25f, 0.5f, 3, 5}));
}

}  // namespace
