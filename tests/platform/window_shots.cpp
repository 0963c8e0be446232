/*
 * Runs the whole game in this process and measures what it draws. Shoot installs a scene builder
 * that adds a scripted Director, calls app::Main and reads back the PNG that run wrote, so the
 * steps act on the live world before Shoot returns. SetUp must have made dir_ first: Settings and
 * AdsAtOnce write files there for the Shoot calls after them.
 */
#include "window_shots.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/commands.h"
#include "app/window_scene.h"
#include "engine/game_object.h"
#include "engine/input/pointer_input.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_system.h"
#include "platform/png_io.h"

namespace test {

namespace fs = std::filesystem;
using engine::Vec2;

// Names need not be unique: the first match in layout order wins, while PlacedAt tells namesakes
// apart by address.
std::optional<Box> Placed(engine::World& world, const std::string& name) {
  for (const engine::UiPlacement& p : engine::Ui(world).Layout(kView))
    if (p.graphic->Owner().Name() == name) return Box{p.min, p.size};
  return std::nullopt;
}

std::optional<Box> PlacedAt(engine::World& world, const engine::GameObject& object) {
  for (const engine::UiPlacement& p : engine::Ui(world).Layout(kView))
    if (&p.graphic->Owner() == &object) return Box{p.min, p.size};
  return std::nullopt;
}

std::vector<std::string> LayoutFaults(engine::World& world, engine::Vec2 view) {
  std::vector<std::string> faults;
  const std::string at = " at " + std::to_string(int(view.x)) + " x " + std::to_string(int(view.y));
  for (const engine::UiPlacement& p : engine::Ui(world).Layout(view)) {
    const std::string& name = p.graphic->Owner().Name();
    const Vec2 lo = p.min, hi = p.min + p.size;
    // Half a pixel of slack lets rounding pass: in a view 540 wide, a right edge at 540.4 is fine
    // and one at 540.6 is reported.
    if (lo.x < -0.5f || lo.y < -0.5f || hi.x > view.x + 0.5f || hi.y > view.y + 0.5f)
      faults.push_back(name + " out of the view" + at);
    // The size that counts is the one after the layout's scale: a font size of 20 at scale 0.5
    // gives 10 and is reported.
    if (auto* text = dynamic_cast<engine::UiText*>(p.graphic);
        text && !text->text.empty() && text->fontSize * p.scale.y < 11.f)
      faults.push_back(name + ": text under 11 pixels" + at);
  }
  return faults;
}

void Tap(engine::World& world, const std::string& button) {
  auto box = Placed(world, button);
  ASSERT_TRUE(box) << button << " is not drawn";
  engine::Pointer(world).QueueTap(box->Centre());
}

void TapAt(engine::World& world, const engine::GameObject& object) {
  auto box = PlacedAt(world, object);
  ASSERT_TRUE(box) << object.Name() << " is not drawn";
  engine::Pointer(world).QueueTap(box->Centre());
}

void WindowShots::SetUp() {
  if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup adds it)";
  xvfb_ = std::make_unique<Xvfb>();
  ASSERT_TRUE(xvfb_->Running()) << xvfb_->Error();
  display_ = std::make_unique<ScopedEnv>("DISPLAY", xvfb_->Display().c_str());
  // With WAYLAND_DISPLAY left set, the window could open on the desktop's Wayland session instead
  // of in Xvfb.
  wayland_ = std::make_unique<ScopedEnv>("WAYLAND_DISPLAY", nullptr);
  dir_ = fs::temp_directory_path() / ("dockside-screens-" + std::to_string(getpid()));
  fs::create_directories(dir_);
}

void WindowShots::TearDown() {
  app::SetWindowSceneBuilder({});
  // gtest calls TearDown after a skipped or failed SetUp too, when dir_ may still be empty.
  if (!dir_.empty()) fs::remove_all(dir_);
}

platform::Image WindowShots::Shoot(const std::string& name, int frames, Steps steps,
                                   bool throughStartup) {
  app::SetWindowSceneBuilder(
      [steps, throughStartup](engine::World& world, const app::WindowSceneContext& c) {
        app::WindowSceneContext context = c;
        if (throughStartup) context.skipStartup = false;
        app::WindowSceneResult built = app::BuildGameScenes(world, context);
        engine::GameObject& object = world.CreateObject("Director");
        // A step may load another scene; the Director has to outlive that to keep its frame count
        // and its later steps.
        world.DontDestroyOnLoad(object);
        object.AddComponent<Director>().steps = steps;
        return built;
      });
  const fs::path file = dir_ / name;
  std::ostringstream out, err;
  std::vector<std::string> args = {"--data-dir",   (dir_ / "data").string(),
                                   "--screenshot", file.string(),
                                   "--frames",     std::to_string(frames)};
  args.insert(args.begin(), extraArgs_.begin(), extraArgs_.end());
  args.insert(args.end(), commandArgs_.begin(), commandArgs_.end());
  const int status = app::Main(args, out, err);
  EXPECT_EQ(status, 0) << err.str();
  platform::PngRead read = platform::ReadPng(file);
  EXPECT_EQ(read.error, "");
  // The pictures in docs/ are these: DOCKSIDE_SHOTS_DIR keeps a copy of each.
  if (const char* keep = std::getenv("DOCKSIDE_SHOTS_DIR"))
    fs::copy_file(file, fs::path(keep) / name, fs::copy_options::overwrite_existing);
  return read.image;
}

void WindowShots::Settings(const std::string& json) {
  std::ofstream(dir_ / "settings.json") << json;
  // Replaces extraArgs_ whole, so a second call takes the place of the first.
  extraArgs_ = {"--settings", (dir_ / "settings.json").string()};
}

// `more` is spliced in after a comma, so it needs at least one key and value, without braces.
void WindowShots::AdsAtOnce(const std::string& more) {
  fs::create_directories(dir_ / "data");
  std::ofstream(dir_ / "data" / "settings.json")
      << R"({"ads.network.viewer": "script", "ads.network.init_s": 0, "consent.answer_s": 0,
        "ads.network.rewarded.load_s": 0, "ads.network.rewarded.watch_s": 0, )"
      << more << "}";
}

Rgb At(const platform::Image& image, Vec2 p) {
  const uint8_t* px = image.At(static_cast<int>(p.x), static_cast<int>(p.y));
  return {px[0], px[1], px[2]};
}

// Colour channels from 0 to 1 are scaled to 0 to 255 and cut to whole numbers: 0.5 becomes 127,
// which at a tolerance of 24 accepts 103 to 151. All three channels must pass.
bool Near(Rgb a, const engine::Color& c, int tolerance) {
  return std::abs(a.r - int(c.r * 255)) <= tolerance &&
         std::abs(a.g - int(c.g * 255)) <= tolerance && std::abs(a.b - int(c.b * 255)) <= tolerance;
}

int Strokes(const platform::Image& image, const Box& box) {
  // The ground is sampled 4 pixels in from the corner, so that spot must lie in the image and be
  // free of text.
  const Rgb ground = At(image, box.min + Vec2(4, 4));
  int n = 0;
  for (int y = int(box.min.y); y < int(box.min.y + box.size.y); ++y)
    for (int x = int(box.min.x); x < int(box.min.x + box.size.x); ++x) {
      const uint8_t* p = image.At(x, y);
      // Adds 1 when the three differences sum to over 150: on a ground of 20, 20, 20 a pixel of
      // 80, 80, 80 counts (180) and one of 60, 60, 60 does not (120).
      n += std::abs(p[0] - ground.r) + std::abs(p[1] - ground.g) + std::abs(p[2] - ground.b) > 150;
    }
  return n;
}

}  // namespace test
