// Runs `dockside --screenshot` in a real window under a private Xvfb and looks at the
// picture: the objects of a known scene must be where the camera says and in their
// colours, the user interface over them, and the level of the content must show.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/commands.h"
#include "app/window_scene.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/camera.h"
#include "engine/render/renderers.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"
#include "platform/png_io.h"
#include "support/full_disk.h"
#include "xvfb.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec3;

const Vec3 kCameraAt{0, 9, -9};
const Vec3 kBoxAt{-2, 0.5f, 0};
const Vec3 kBallAt{2, 0.5f, 0};

struct Outcome {
  int status;
  std::string out, err;
};

Outcome Dockside(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = app::Main(args, out, err);
  return {status, out.str(), err.str()};
}

void PlaceCamera(engine::Transform& t) {
  t.SetPosition(kCameraAt);
  t.LookAt({0, 0, 0});
}

// A red box, a blue ball and a dark bar of interface along the bottom.
app::WindowSceneResult KnownScene(engine::World& world, const app::WindowSceneContext&) {
  struct Assets {
    engine::Material red{"red", {0.9f, 0.15f, 0.1f, 1}};
    engine::Material blue{"blue", {0.1f, 0.3f, 0.95f, 1}};
  };
  auto assets = std::make_shared<Assets>();
  assets->red.symbol = "symbol_square";
  engine::GameObject& camera = world.CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.AddComponent<engine::Camera>().SetFieldOfView(50);
  PlaceCamera(camera.GetTransform());
  engine::GameObject& box = world.CreateObject("box");
  box.GetTransform().SetPosition(kBoxAt);
  auto& boxMesh = box.AddComponent<engine::MeshRenderer>();
  boxMesh.size = {1.6f, 1, 1.6f};
  boxMesh.SetMaterial(&assets->red);
  engine::GameObject& ball = world.CreateObject("ball");
  ball.GetTransform().SetPosition(kBallAt);
  auto& ballMesh = ball.AddComponent<engine::MeshRenderer>();
  ballMesh.shape = engine::MeshShape::Sphere;
  ballMesh.size = {1.6f, 1.6f, 1.6f};
  ballMesh.SetMaterial(&assets->blue);
  engine::GameObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<engine::UiCanvas>();
  engine::GameObject& bar = world.CreateObject("bar", &canvas.GetTransform());
  bar.AddComponent<engine::UiRect>().Place({0.5f, 1}, {0, -60}, {540, 120});
  bar.AddComponent<engine::UiImage>().color = {0.05f, 0.05f, 0.08f, 1};
  engine::GameObject& label = world.CreateObject("label", &bar.GetTransform());
  label.AddComponent<engine::UiRect>().Stretch();
  auto& text = label.AddComponent<engine::UiText>();
  text.text = "Dockside";
  text.fontSize = 60;
  text.color = {1, 1, 1, 1};
  return app::WindowScene{assets, "a known scene"};
}

// Where a world point shows in the 540 x 960 view, as the engine's camera says.
engine::Vec2 ScreenPointOf(const Vec3& world) {
  engine::World scratch;
  engine::GameObject& o = scratch.CreateObject("camera");
  auto& camera = o.AddComponent<engine::Camera>();
  camera.SetFieldOfView(50);
  camera.SetViewportSize({540, 960});
  PlaceCamera(o.GetTransform());
  const Vec3 p = camera.WorldToScreenPoint(world);
  return {p.x, p.y};
}

struct PixelRgb {
  int r, g, b;
};
PixelRgb PixelAt(const platform::Image& image, engine::Vec2 p) {
  const uint8_t* px = image.At(static_cast<int>(p.x), static_cast<int>(p.y));
  return {px[0], px[1], px[2]};
}

class Screenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup adds it)";
    xvfb_ = std::make_unique<test::Xvfb>();
    ASSERT_TRUE(xvfb_->Running()) << xvfb_->Error();
    display_ = std::make_unique<test::ScopedEnv>("DISPLAY", xvfb_->Display().c_str());
    wayland_ = std::make_unique<test::ScopedEnv>("WAYLAND_DISPLAY", nullptr);
    dir_ = fs::temp_directory_path() / ("dockside-shot-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    app::SetWindowSceneBuilder({});
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  platform::Image Shoot(const std::string& name, std::vector<std::string> extra = {},
                        const std::string& frames = "3") {
    const fs::path file = dir_ / name;
    // The run keeps its store in the test's folder, never in the player's.
    std::vector<std::string> args = {"--data-dir", (dir_ / "data").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    for (const std::string& a :
         {std::string("--screenshot"), file.string(), std::string("--frames"), frames})
      args.push_back(a);
    const Outcome run = Dockside(args);
    EXPECT_EQ(run.status, 0) << run.err;
    platform::PngRead read = platform::ReadPng(file);
    EXPECT_EQ(read.error, "");
    return read.image;
  }

  std::unique_ptr<test::Xvfb> xvfb_;
  std::unique_ptr<test::ScopedEnv> display_, wayland_;
  fs::path dir_;
};

TEST_F(Screenshot, ObjectsShowWhereTheCameraPutsThemInTheirColoursUnderTheInterface) {
  app::SetWindowSceneBuilder(KnownScene);
  // No banner backdrop over the interface bar: advertising off.
  const fs::path noAds = dir_ / "no-ads.json";
  std::ofstream(noAds) << R"({"ads.sdk_key": ""})";
  const platform::Image image = Shoot("known.png", {"--settings", noAds.string()});
  ASSERT_EQ(image.width, 540);
  ASSERT_EQ(image.height, 960);
  const PixelRgb box = PixelAt(image, ScreenPointOf(kBoxAt + Vec3(0, 0.5f, 0)));  // its top face
  EXPECT_GT(box.r, 150);
  EXPECT_LT(box.g, box.r / 3);
  EXPECT_LT(box.b, box.r / 3);
  const PixelRgb ball = PixelAt(image, ScreenPointOf(kBallAt));
  EXPECT_GT(ball.b, 150);
  EXPECT_LT(ball.r, ball.b / 2);
  const PixelRgb water = PixelAt(image, ScreenPointOf({0, 0, 6}));  // nothing there: the sky colour
  EXPECT_GT(water.b, 180);
  EXPECT_GT(water.g, 150);
  const PixelRgb bar = PixelAt(image, {20, 950});
  EXPECT_LT(bar.r + bar.g + bar.b, 60) << "the interface bar covers the bottom";
  // The white label is drawn on the bar.
  int bright = 0;
  for (int x = 150; x < 390; ++x)
    for (int y = 870; y < 950; ++y)
      if (image.At(x, y)[0] > 200 && image.At(x, y)[2] > 200) ++bright;
  EXPECT_GT(bright, 300);
}

TEST_F(Screenshot, TheColourBlindSymbolIsDrawnOnlyWhenTheSettingIsOn) {
  app::SetWindowSceneBuilder(KnownScene);
  const fs::path settings = dir_ / "settings.json";
  std::ofstream(settings) << R"({"display.colour_blind_symbols": true})";
  const engine::Vec2 top = ScreenPointOf(kBoxAt + Vec3(0, 0.5f, 0));
  const PixelRgb plain = PixelAt(Shoot("plain.png"), top);
  const PixelRgb marked = PixelAt(Shoot("marked.png", {"--settings", settings.string()}), top);
  EXPECT_LT(plain.g, 80);
  EXPECT_GT(marked.g, 200) << "the white square lies on the box's top";
  EXPECT_GT(marked.b, 200);
}

TEST_F(Screenshot, TheFirstLevelOfTheContentShowsItsBoardInDistinctColours) {
  const platform::Image image = Shoot("level.png");
  ASSERT_FALSE(image.Empty());
  // Count the clearly different colours (quantised) that cover a fair area.
  std::map<int, int> buckets;
  for (int y = 0; y < image.height; y += 2)
    for (int x = 0; x < image.width; x += 2) {
      const uint8_t* p = image.At(x, y);
      ++buckets[(p[0] / 48) * 100 + (p[1] / 48) * 10 + p[2] / 48];
    }
  int colours = 0;
  for (const auto& [key, count] : buckets)
    if (count > 100) ++colours;
  EXPECT_GE(colours, 5) << "water, docks, edges and boats of several colours";
}

TEST_F(Screenshot, WithoutASeedEveryWindowRunDrawsOneAndLogsIt) {
  engine::LogCapture log;
  Shoot("first.png");
  Shoot("second.png");
  Shoot("seeded.png", {"--seed", "7"});
  std::vector<std::string> seeds;
  for (const engine::LogLine& line : log.Lines())
    if (line.text.rfind("play: seed ", 0) == 0) seeds.push_back(line.text);
  ASSERT_EQ(seeds.size(), 2u) << "one line per run without --seed";
  EXPECT_NE(seeds[0], seeds[1]);
  const std::string seed = seeds[0].substr(11, seeds[0].find(' ', 11) - 11);
  EXPECT_NE(seeds[0].find("--seed " + seed), std::string::npos) << seeds[0];
}

// Offline, the popup stands over the board once it has grown in (half a second of real
// time): its light panel in the middle and its blue close button below the text.
TEST_F(Screenshot, TheOfflinePopupShowsOverTheBoard) {
  const fs::path settings = dir_ / "offline.json";
  std::ofstream(settings) << R"({"device.offline": true})";
  const platform::Image image = Shoot("offline.png", {"--settings", settings.string()}, "90");
  ASSERT_FALSE(image.Empty());
  const PixelRgb panel = PixelAt(image, {100, 420});
  EXPECT_GT(panel.r, 220);
  EXPECT_GT(panel.g, 215);
  EXPECT_GT(panel.b, 200);
  const PixelRgb button = PixelAt(image, {200, 575});
  EXPECT_GT(button.b, 170);
  EXPECT_LT(button.r, 90);
  int dark = 0;  // the title's letters
  for (int x = 120; x < 420; ++x)
    for (int y = 370; y < 410; ++y)
      if (image.At(x, y)[0] < 80) ++dark;
  EXPECT_GT(dark, 300);
}

// With advertising on and a geography that needs consent, the consent form stands over
// the board in the window, waiting for the player: its light card and blue button.
TEST_F(Screenshot, TheConsentFormWaitsForThePlayer) {
  const fs::path settings = dir_ / "consent.json";
  std::ofstream(settings)
      << R"({"ads.sdk_key": ")" << std::string(86, 'k')
      << R"(", "ads.interstitial_unit": "inter", "consent.debug_geography": "eea"})";
  const platform::Image image = Shoot("consent.png", {"--settings", settings.string()}, "60");
  ASSERT_FALSE(image.Empty());
  const PixelRgb card = PixelAt(image, {60, 300});
  EXPECT_GT(card.r, 220);
  EXPECT_GT(card.g, 220);
  EXPECT_GT(card.b, 210);
  const PixelRgb button = PixelAt(image, {110, 550});
  EXPECT_GT(button.b, 170);
  EXPECT_LT(button.r, 90);
}

// A window run on a full disk: the player plays on, and the run ends saying that the
// progress was not saved, with status 1; the store holds no record it never took.
TEST_F(Screenshot, APlayWhoseProgressCannotBeSavedSaysSoAndFails) {
  const std::string data = (dir_ / "data").string();
  ASSERT_EQ(Dockside({"--data-dir", data, "store", "set", "NOTE", "1", "--type", "int"}).status, 0);
  Outcome run;
  {
    // With no file able to grow, D-Bus may start a session bus of its own (it forks)
    // while the world's set-up allocates beside the window's start; under the
    // sanitizer's allocator the child can then wait for ever on a lock held at the fork.
    test::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    test::FullDisk full;
    run = Dockside({"--data-dir", data, "--seed", "3", "play", "--frames", "20"});
  }
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("dockside: the store refused"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("the progress in play is not saved"), std::string::npos) << run.err;
  EXPECT_EQ(Dockside({"--data-dir", data, "store", "get", "USER_INFO"}).status, 1);
}

// A level file the player names that cannot be built is refused, in the window as
// headless, rather than shown as an empty board.
TEST_F(Screenshot, APlayOfALevelFileThatCannotBeBuiltIsRefused) {
  const fs::path bad = dir_ / "bad.json";
  std::ofstream(bad) << "{";
  for (std::vector<std::string> how : {std::vector<std::string>{}, {"--headless"}}) {
    std::vector<std::string> args = {
        "--data-dir", (dir_ / "data").string(), "play", "--level", bad.string(), "--frames", "30"};
    args.insert(args.end(), how.begin(), how.end());
    const Outcome run = Dockside(args);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(bad.string() + ": not JSON text: parse error at line 1, column 2"),
              std::string::npos)
        << run.err;
  }
}

TEST(NoDisplay, PlaySaysSoAndFails) {
  test::ScopedEnv display("DISPLAY", nullptr);
  test::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  test::ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
  for (std::vector<std::string> args :
       {std::vector<std::string>{"play"}, std::vector<std::string>{"--screenshot", "/tmp/x.png"}}) {
    const Outcome run = Dockside(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
  }
}

}  // namespace
