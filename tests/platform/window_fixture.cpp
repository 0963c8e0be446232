/*
 * Sets up what the window tests draw with: a window on an Xvfb screen, a renderer and an
 * off-screen target, and a camera and meshes to fill a world. Open runs the steps in the order
 * they depend on each other and stops at the first that fails. Picture then draws at the size the
 * window was opened with. Failures are recorded and also returned as false, so the caller has to
 * stop the test itself.
 */
#include "window_fixture.h"

#include "engine/game_object.h"
#include "engine/physics/camera.h"

namespace test {

bool InitRenderer(platform::Renderer& renderer, const platform::RenderLook& look) {
  if (auto error = renderer.Init(look, DOCKSIDE_CONTENT_DIR)) {
    ADD_FAILURE() << "the renderer: " << *error;
    return false;
  }
  return true;
}

// Only the material's address is passed on, so the caller keeps the material alive for as long as
// the mesh may be drawn; a temporary would not do.
engine::MeshRenderer& AddMesh(engine::World& world, const char* name, engine::MeshShape shape,
                              engine::Vec3 at, engine::Vec3 size,
                              const engine::Material& material) {
  engine::GameObject& o = world.CreateObject(name);
  o.GetTransform().SetPosition(at);
  auto& mesh = o.AddComponent<engine::MeshRenderer>();
  mesh.shape = shape;
  mesh.size = size;
  mesh.SetMaterial(&material);
  return mesh;
}

engine::GameObject& AddCamera(engine::World& world) {
  engine::GameObject& camera = world.CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.AddComponent<engine::Camera>().SetFieldOfView(50);
  // The position comes first because LookAt works from it. From (0, 9, -9) to the origin the view
  // slopes down at 45 degrees.
  camera.GetTransform().SetPosition({0, 9, -9});
  camera.GetTransform().LookAt({0, 0, 0});
  return camera;
}

platform::RenderOptions WithShortcuts(bool shortcuts) {
  platform::RenderOptions options;
  options.shortcuts = shortcuts;
  return options;
}

void WindowTest::SetUp() {
  if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup adds it)";
  ASSERT_TRUE(screen_.Running()) << screen_.Error();
}

// A test that was skipped or never got a target leaves target_ null, and the window is then not
// bound.
void WindowTest::TearDown() {
  // What was drawn into goes before the renderer, and both before the window.
  if (target_) platform::OffscreenTarget::BindWindow();
  target_.reset();
  renderer_.reset();
}

bool WindowTest::OpenWindow(int width, int height, bool hidden) {
  platform::WindowConfig config;
  config.width = width;
  config.height = height;
  config.hidden = hidden;
  if (auto error = window_.Open(config)) {
    ADD_FAILURE() << "the window: " << *error;
    return false;
  }
  // Kept only once the window is open; BindTarget and Picture take their size from here.
  width_ = width;
  height_ = height;
  return true;
}

bool WindowTest::BindTarget() {
  target_ = std::make_unique<platform::OffscreenTarget>(width_, height_);
  if (!target_->Complete()) {
    ADD_FAILURE() << "the off-screen target is not complete";
    return false;
  }
  target_->Bind();
  return true;
}

bool WindowTest::StartRenderer(const platform::RenderLook& look) {
  renderer_ = std::make_unique<platform::Renderer>();
  return InitRenderer(*renderer_, look) && BindTarget();
}

bool WindowTest::Open(int width, int height, const platform::RenderLook& look) {
  return OpenWindow(width, height) && StartRenderer(look);
}

platform::Image WindowTest::Picture(engine::World& world, const platform::RenderOptions& options,
                                    platform::RenderStats* stats) {
  renderer_->Draw(world, width_, height_, options);
  // Copied out at once, so a later Picture leaves the caller's numbers alone and two runs can be
  // compared.
  if (stats) *stats = renderer_->Stats();
  return renderer_->ReadPixels(width_, height_);
}

}  // namespace test
