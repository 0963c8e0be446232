// The renderer's programs are kept as binaries after they are built, and load from them
// on a later run: the same picture, and a kept file that is damaged or of another driver
// is compiled again and written anew. Real GL under a private Xvfb.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/render/material.h"
#include "engine/render/renderers.h"
#include "engine/world.h"
#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 135, kHeight = 240;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<fs::path> Kept(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  return files;
}

struct Drawn {
  int fromBinaries = -1;
  std::vector<uint8_t> pixels;
};

// A renderer made afresh over `folder`, and what it draws of a lit box, a round shape
// and a textured one (each of the mesh programs) under the interface's quads.
Drawn Draw(const fs::path& folder) {
  Drawn drawn;
  platform::RenderLook look;
  platform::Renderer renderer;
  renderer.KeepProgramsIn(folder);
  if (renderer.Init(look, DOCKSIDE_CONTENT_DIR)) return drawn;
  drawn.fromBinaries = renderer.ProgramsFromBinaries();
  platform::OffscreenTarget target(kWidth, kHeight);
  target.Bind();
  engine::World world(1);
  engine::Material red{"red", {0.9f, 0.15f, 0.1f, 1}};
  engine::Material belt{"belt", {1, 1, 1, 1}, "belt"};
  test::AddCamera(world);
  const std::pair<engine::MeshShape, engine::Material*> meshes[] = {
      {engine::MeshShape::Box, &red},
      {engine::MeshShape::Sphere, &red},
      {engine::MeshShape::Plane, &belt}};
  float x = -2;
  for (const auto& [shape, material] : meshes) {
    auto& mesh = world.CreateObject("mesh").AddComponent<engine::MeshRenderer>();
    mesh.shape = shape;
    mesh.SetMaterial(material);
    mesh.GetTransform().SetPosition({x, 0, 0});
    x += 2;
  }
  world.Frame(1.0 / 60);
  renderer.Draw(world, kWidth, kHeight, platform::RenderOptions{});
  drawn.pixels = renderer.ReadPixels(kWidth, kHeight).pixels;
  platform::OffscreenTarget::BindWindow();
  return drawn;
}

using ProgramBinaries = test::WindowTest;

TEST_F(ProgramBinaries, KeptProgramsLoadAndDrawTheSamePicture) {
  ASSERT_TRUE(OpenWindow(kWidth, kHeight));
  const fs::path folder = fs::path(::testing::TempDir()) / "dockside_program_binaries";
  fs::remove_all(folder);

  const Drawn compiled = Draw(folder);
  ASSERT_EQ(compiled.fromBinaries, 0) << "nothing was kept yet";
  const std::vector<fs::path> files = Kept(folder);
  ASSERT_EQ(files.size(), 5u) << "one file for each program";
  const Drawn loaded = Draw(folder);
  EXPECT_EQ(loaded.fromBinaries, 5);
  EXPECT_TRUE(loaded.pixels == compiled.pixels) << "programs from binaries draw the same picture";

  const std::string good = ReadAll(files[0]);
  // What is wrong with a damaged file is said, naming it; a binary of another driver is
  // only replaced, as after an update of the driver.
  struct Damage {
    const char* fault;  // in the warning; "" for none
    std::function<std::string(const std::string&)> damage;
  };
  const Damage damages[] = {
      {"cut short", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
      {"refused by the driver",
       [](std::string s) {
         s[s.size() - 40] = static_cast<char>(s[s.size() - 40] ^ 0x5a);
         return s;
       }},
      {"",
       [](std::string s) {
         // The driver's name comes first after the file's first line and its length.
         const size_t name = s.find('\n') + 1 + 4;
         s[name] = static_cast<char>(s[name] ^ 1);
         return s;
       }},
      {"longer than its binary", [](const std::string& s) { return s + "more"; }},
      {"not a program binary", [](const std::string&) { return std::string(); }},
      {"not a program binary",
       [](const std::string&) {
         return std::string(
             "\x7f"
             "ELF and the rest");
       }},
  };
  for (const auto& [fault, damage] : damages) {
    SCOPED_TRACE(*fault ? fault : "kept for another driver");
    for (const fs::path& file : files) WriteAll(file, damage(ReadAll(file)));
    engine::LogCapture log;
    const Drawn again = Draw(folder);
    EXPECT_EQ(again.fromBinaries, 0) << "a damaged file is compiled again";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), *fault ? 5u : 0u);
    if (*fault) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, files[0].string())) << "names the file";
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, fault));
    }
    EXPECT_TRUE(again.pixels == compiled.pixels);
    EXPECT_EQ(ReadAll(files[0]), good) << "and written anew";
    EXPECT_EQ(Draw(folder).fromBinaries, 5);
  }
  fs::remove_all(folder);
}

}  // namespace
