#pragma once
// Screens of the game in a real window under a private Xvfb, driven from inside the
// run: a director runs steps at given frames, Shoot writes the last frame to a PNG,
// and the helpers say where an element is drawn and what colour a pixel has.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render/color.h"
#include "engine/world.h"
#include "platform/image.h"
#include "xvfb.h"

namespace test {

inline const engine::Vec2 kView{540, 960};

struct Box {
  engine::Vec2 min{0}, size{0};
  engine::Vec2 Centre() const { return min + size * 0.5f; }
};

// Where the live graphic on the object named `name` is drawn, if it is.
std::optional<Box> Placed(engine::World& world, const std::string& name);
// Where the graphic on `object` itself is drawn, if it is.
std::optional<Box> PlacedAt(engine::World& world, const engine::GameObject& object);

// Runs a script of steps at given frames inside the game's window run.
class Director : public engine::Component {
 public:
  std::map<int, std::function<void(engine::World&)>> steps;

 protected:
  void Update() override {
    if (auto it = steps.find(++frame_); it != steps.end()) it->second(GetWorld());
  }

 private:
  int frame_ = 0;
};

template <class T>
T& Find(engine::World& world) {
  T* found = world.FindComponent<T>();
  if (!found) throw std::runtime_error("no live component of the kind looked for");
  return *found;
}

// The screen sizes every screen must suit: small and common phones, a tablet.
inline const std::vector<engine::Vec2> kViews = {
    {360, 640}, {540, 960}, {1080, 2400}, {1536, 2048}};
// What is wrong with the drawn screens at `view`: an element out of the view, a
// line of text under 11 pixels high. Empty when all is well.
std::vector<std::string> LayoutFaults(engine::World& world, engine::Vec2 view);

// A pointer tap on the middle of the element named `button`.
void Tap(engine::World& world, const std::string& button);
void TapAt(engine::World& world, const engine::GameObject& object);

using Steps = std::map<int, std::function<void(engine::World&)>>;

class WindowShots : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The game in the window on its first level file, with `steps` run at their
  // frames; the picture is taken after `frames` frames. DOCKSIDE_SHOTS_DIR keeps a
  // copy of each picture.
  platform::Image Shoot(const std::string& name, int frames, Steps steps,
                        bool throughStartup = false);
  // A settings file for the runs that follow.
  void Settings(const std::string& json);
  // Stored settings for the runs that follow under which the ads start, load and play
  // out at once and close themselves, so a press's outcome shows a few frames after
  // it; `more` is further keys and values of the same object.
  void AdsAtOnce(const std::string& more);

  std::unique_ptr<Xvfb> xvfb_;
  std::unique_ptr<ScopedEnv> display_, wayland_;
  std::filesystem::path dir_;
  std::vector<std::string> extraArgs_;
  std::vector<std::string> commandArgs_;  // after the options: a command and its arguments
};

struct Rgb {
  int r, g, b;
};
Rgb At(const platform::Image& image, engine::Vec2 p);
bool Near(Rgb a, const engine::Color& c, int tolerance = 24);
// Pixels inside `box` that differ clearly from its corner's colour: a text's strokes.
int Strokes(const platform::Image& image, const Box& box);

}  // namespace test
