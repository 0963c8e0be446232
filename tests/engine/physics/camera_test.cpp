// The camera: rays through screen points (pixels, top-left origin, y down), the
// way back from the world to the screen, and finding the main camera.

#include "engine/physics/camera.h"

#include <string>
#include <tuple>

#include "physics_fixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// A 90-degree camera over a 200 x 100 viewport: a pixel's ray leaves the camera
// along (x_ndc * 2, y_ndc, 1) in its own frame, so the corners lie along (+-2, +-1, 1).
class CameraTest : public test::PhysicsTest {
 protected:
  // The aspect is 200 / 100 = 2 and tan(45°) is 1, which gives the slopes stated above the class.
  // The angles are in degrees. Tests may replace the field of view, viewport or clip planes
  // afterwards.
  engine::Camera& MakeCamera(const Vec3& position, const Vec3& euler) {
    engine::GameObject& object = Object("Camera", position);
    object.GetTransform().SetEulerAngles(euler);
    object.SetTag("MainCamera");
    auto& camera = object.AddComponent<engine::Camera>();
    camera.SetFieldOfView(90.f);
    camera.SetViewportSize(Vec2(200.f, 100.f));
    return camera;
  }
};

struct ScreenCase {
  const char* name;
  Vec2 pixel;
  // Not of unit length: z stays 1, so multiplying by 10 puts each target at depth 10, whichever
  // pixel it belongs to. Pixel (0, 0) is x_ndc -1 and y_ndc +1, hence (-2, 1, 1).
  Vec3 localDirection;  // where that pixel looks, in the camera's frame
};

const ScreenCase kScreenCases[] = {
    {"Centre", {100.f, 50.f}, {0.f, 0.f, 1.f}},        {"TopLeft", {0.f, 0.f}, {-2.f, 1.f, 1.f}},
    {"BottomRight", {200.f, 100.f}, {2.f, -1.f, 1.f}}, {"TopRight", {200.f, 0.f}, {2.f, 1.f, 1.f}},
    {"MidLeftEdge", {0.f, 50.f}, {-2.f, 0.f, 1.f}},
};

class ScreenRay : public CameraTest,
                  public ::testing::WithParamInterface<std::tuple<ScreenCase, float>> {};

// All five targets stand at once, so the name of the one hit shows that the ray went through its
// own pixel and not a mirrored or swapped one. The eye is off the origin and turned, so a ray that
// ignored the camera's pose would miss.
TEST_P(ScreenRay, ARayThroughAPixelHitsWhatThePixelShows) {
  const auto& [c, yaw] = GetParam();
  const Vec3 eye(3.f, 2.f, -4.f);
  engine::Camera& camera = MakeCamera(eye, Vec3(0.f, yaw, 0.f));
  const engine::Quat turn = engine::EulerToQuat(Vec3(0.f, yaw, 0.f));
  // A box where each of the pixels looks, 10 depths out.
  for (const ScreenCase& other : kScreenCases)
    Box(other.name, eye + turn * (other.localDirection * 10.f)).Owner().SetTag("Boat");

  auto hit = Physics().Raycast(camera.ScreenPointToRay(c.pixel));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Object().Name(), c.name);
  EXPECT_EQ(hit->Tag(), "Boat");
}

INSTANTIATE_TEST_SUITE_P(Pixels, ScreenRay,
                         ::testing::Combine(::testing::ValuesIn(kScreenCases),
                                            ::testing::Values(0.f, 90.f, 200.f)),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the yaw
                           // is written as a whole number, as in "TopLeftYaw90".
                           return std::string(std::get<0>(info.param).name) + "Yaw" +
                                  std::to_string(static_cast<int>(std::get<1>(info.param)));
                         });

TEST_F(CameraTest, TheRayStartsOnTheNearPlaneAndPointsAway) {
  engine::Camera& camera = MakeCamera(Vec3(0.f), Vec3(0.f));
  camera.SetClipPlanes(0.5f, 100.f);
  // The centre pixel looks straight along +Z from an eye at the origin, so the near distance shows
  // up directly as the origin's z.
  const engine::Ray ray = camera.ScreenPointToRay(Vec2(100.f, 50.f));
  EXPECT_NEAR(ray.origin.z, 0.5f, 1e-5f);
  EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
  EXPECT_NEAR(ray.direction.z, 1.f, 1e-5f);
}

TEST_F(CameraTest, WorldToScreenAndBackAgreeWithTheScreenRay) {
  engine::Camera& camera = MakeCamera(Vec3(3.f, 7.f, -12.f), Vec3(30.f, 20.f, 0.f));
  camera.SetFieldOfView(60.f);
  camera.SetViewportSize(Vec2(1280.f, 720.f));
  const engine::Transform& eye = camera.GetTransform();
  for (const Vec3& local :
       {Vec3(0.f, 0.f, 5.f), Vec3(1.f, 2.f, 9.f), Vec3(-3.f, -1.f, 4.f), Vec3(6.f, -3.f, 30.f)}) {
    const Vec3 world = eye.TransformPoint(local);
    const Vec3 screen = camera.WorldToScreenPoint(world);
    // Screen z is depth along the view axis, not distance from the eye: the point (6, -3, 30)
    // gives 30, though it is about 30.7 away. ScreenToWorldPoint() needs that depth to undo the
    // projection.
    EXPECT_NEAR(screen.z, local.z, 1e-3f);
    const Vec3 back = camera.ScreenToWorldPoint(screen);
    EXPECT_NEAR(glm::length(back - world), 0.f, 1e-3f);
    // The ray through that pixel passes through the point, ahead of its origin.
    const engine::Ray ray = camera.ScreenPointToRay(Vec2(screen));
    // With a direction of unit length, this dot product is the distance along the ray to the place
    // nearest the point. The two coincide only if the ray really passes through it.
    const float along = glm::dot(world - ray.origin, ray.direction);
    EXPECT_GT(along, 0.f);
    EXPECT_NEAR(glm::length(ray.At(along) - world), 0.f, 1e-3f);
  }
}

TEST_F(CameraTest, ScreenYRunsDownAndXRunsRight) {
  engine::Camera& camera = MakeCamera(Vec3(0.f), Vec3(0.f));
  const Vec3 ahead = camera.WorldToScreenPoint(Vec3(0.f, 0.f, 10.f));
  EXPECT_NEAR(ahead.x, 100.f, 1e-3f);
  EXPECT_NEAR(ahead.y, 50.f, 1e-3f);
  // At depth 10 the half-width is 20 and the half-height 10, so (1, 1) lands near pixel (105, 45):
  // world up makes screen y smaller.
  const Vec3 upRight = camera.WorldToScreenPoint(Vec3(1.f, 1.f, 10.f));
  EXPECT_GT(upRight.x, 100.f);
  EXPECT_LT(upRight.y, 50.f);
  EXPECT_LT(camera.WorldToScreenPoint(Vec3(0.f, 0.f, -10.f)).z, 0.f);  // behind
}

TEST_F(CameraTest, TheMainCameraIsTheLiveOneTaggedMainCamera) {
  engine::GameObject& other = Object("Other", Vec3(0.f));
  other.AddComponent<engine::Camera>();
  // A camera without the tag is no fallback, even when it is the only one.
  EXPECT_EQ(engine::Camera::Main(world), nullptr);

  engine::GameObject& rig = Object("Rig", Vec3(0.f));
  engine::GameObject& eye = Object("Eye", Vec3(0.f), &rig.GetTransform());
  eye.SetTag("MainCamera");
  auto& main = eye.AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::Main(world), &main);

  main.SetEnabled(false);
  EXPECT_EQ(engine::Camera::Main(world), nullptr);
  main.SetEnabled(true);
  // The camera and its own object stay enabled here; switching off the parent alone must be enough
  // to rule it out.
  rig.SetActive(false);
  EXPECT_EQ(engine::Camera::Main(world), nullptr);
}

}  // namespace
