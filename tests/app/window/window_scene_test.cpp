// The window's default scene without a window: the first level of the content, and a
// tap on a boat (through the pointer, the camera and the physics ray) that sends it.

#include "app/window_scene.h"

#include <gtest/gtest.h>

#include "Boat/BoatBehaviour.h"
#include "app/content_dir.h"
#include "engine/game_object.h"
#include "engine/input/pointer_input.h"
#include "engine/physics/camera.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"

namespace {

// Walks every loaded scene from its roots down, parents before children. An inactive object is
// left out of the list, but its children are still visited. The walk is held in a std::function
// because a lambda has no name by which to call itself.
std::vector<BoatBehaviour*> Boats(engine::World& world) {
  std::vector<BoatBehaviour*> boats;
  std::function<void(engine::GameObject&)> visit = [&](engine::GameObject& o) {
    if (auto* b = o.GetComponent<BoatBehaviour>(); b && o.ActiveInHierarchy()) boats.push_back(b);
    for (engine::Transform* child : o.GetTransform().Children()) visit(child->Owner());
  };
  for (engine::Scene* scene : world.Scenes().LoadedScenes())
    for (engine::GameObject* root : scene->RootObjects()) visit(*root);
  return boats;
}

class WindowScene : public ::testing::Test {
 protected:
  // Builds level 2 with the default builder and runs one frame before looking up the camera and
  // the boats. The pointer's view then gets the camera's viewport size, so that the points the
  // camera computes and the points the pointer receives share one scale.
  void SetUp() override {
    const engine::Settings settings;
    const app::WindowSceneContext context{app::ContentDir(settings), settings, 1,
                                          app::ContentDir(settings) / "levels" / "level_002.json"};
    auto built = app::CurrentWindowSceneBuilder()(world, context);
    ASSERT_TRUE(std::holds_alternative<app::WindowScene>(built)) << std::get<std::string>(built);
    // The builder hands over an object that the scene needs for as long as the world runs;
    // dropping it here would end its life with this function.
    keep = std::get<app::WindowScene>(built).keepAlive;
    world.Frame(1.0 / 60);
    camera = engine::Camera::Main(world);
    ASSERT_NE(camera, nullptr);
    engine::Pointer(world).SetViewSize(camera->ViewportSize());
    boats = Boats(world);
    ASSERT_FALSE(boats.empty());
  }
  // Projects the boat's position to a screen point and queues a tap there. The tap takes effect
  // only in a frame, so one is run before returning.
  void TapOn(BoatBehaviour& boat) {
    const engine::Vec3 p = camera->WorldToScreenPoint(boat.GetTransform().Position());
    engine::Pointer(world).QueueTap({p.x, p.y});
    world.Frame(1.0 / 60);
  }

  std::shared_ptr<void> keep;  // declared first: outlives the world
  engine::World world;
  engine::Camera* camera = nullptr;
  std::vector<BoatBehaviour*> boats;
};

TEST_F(WindowScene, TheDefaultBuilderShowsTheLevelAndATapSendsTheBoatTapped) {
  BoatBehaviour& tapped = *boats.front();
  TapOn(tapped);
  EXPECT_TRUE(tapped.IsMovingToDestination());
  // The other boats must stay put, which shows that the tap picked the boat under the point and
  // not simply any boat.
  for (size_t i = 1; i < boats.size(); ++i) EXPECT_FALSE(boats[i]->IsMovingToDestination());
}

TEST_F(WindowScene, ATapOnTheInterfaceDoesNotReachTheBoardUnderIt) {
  engine::GameObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<engine::UiCanvas>();
  engine::GameObject& cover = world.CreateObject("cover", &canvas.GetTransform());
  // Stretched over the canvas, the image lies above every boat, so the choice of boat does not
  // matter. It is partly transparent, yet it must still take the tap.
  cover.AddComponent<engine::UiRect>().Stretch();
  cover.AddComponent<engine::UiImage>().color = {0, 0, 0, 0.6f};
  TapOn(*boats.front());
  for (BoatBehaviour* boat : boats) EXPECT_FALSE(boat->IsMovingToDestination());
}

// The builder is one setting for the whole process. Clearing it at the end both tests the return
// to the default and keeps the replacement, which refers to a local variable, from being called
// after this test.
TEST(WindowSceneBuilder, ASetBuilderIsUsedUntilItIsCleared) {
  bool called = false;
  app::SetWindowSceneBuilder([&](engine::World&, const app::WindowSceneContext&) {
    called = true;
    return app::WindowSceneResult{app::WindowScene{nullptr, "mine"}};
  });
  engine::World world;
  const engine::Settings settings;
  // No level file is given, so the default builder has to look for one in the content folder. That
  // folder does not exist, so the second build returns an error text, while the replacement
  // ignores the context.
  const app::WindowSceneContext context{"/nowhere", settings, 1, std::nullopt};
  auto built = app::CurrentWindowSceneBuilder()(world, context);
  EXPECT_TRUE(called);
  EXPECT_EQ(std::get<app::WindowScene>(built).title, "mine");
  app::SetWindowSceneBuilder({});
  auto fallback = app::CurrentWindowSceneBuilder()(world, context);
  ASSERT_TRUE(std::holds_alternative<std::string>(fallback));
  EXPECT_NE(std::get<std::string>(fallback).find("/nowhere/levels"), std::string::npos)
      << "the default names the folder it found no level in";
}

}  // namespace
