#pragma once
// What the road's player does with the screen: clicks and keys through xdotool, one
// command at a time in the background so the game keeps drawing, and where the
// interface draws a button at the window's present size.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/physics/camera.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace road {

inline bool XdotoolInstalled() {
  return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

// One xdotool command at a time, in the background, so the game keeps drawing.
class Xdotool {
 public:
  ~Xdotool() { Wait(); }
  bool Busy() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    pid_ = -1;
    return false;
  }
  void Run(std::vector<std::string> args) {
    Wait();
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      static std::string name = "xdotool";
      argv.push_back(name.data());
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp("xdotool", argv.data());
      _exit(127);
    }
  }
  // A click at window pixel (x, y) of the game's window.
  void Click(engine::Vec2 at) {
    Run({"search", "--name", "^Dockside$", "mousemove", "--window", "%1",
         std::to_string(static_cast<int>(at.x)), std::to_string(static_cast<int>(at.y)), "click",
         "1"});
  }
  // Without a window manager the window takes the size at once, as a desktop's drag.
  void Resize(int width, int height) {
    Run({"search", "--name", "^Dockside$", "windowsize", "%1", std::to_string(width),
         std::to_string(height)});
  }
  void Key(const std::string& key) {
    Run({"search", "--name", "^Dockside$", "windowfocus", "--sync", "%1", "key", key});
  }

 private:
  void Wait() {
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t pid_ = -1;
};

// The window's size as the game last drew it: the road resizes the window once.
engine::Vec2 ViewSize(engine::World& world) {
  engine::Camera* camera = engine::Camera::Main(world);
  return camera ? camera->ViewportSize() : engine::Vec2(540, 960);
}

std::optional<engine::Vec2> Drawn(engine::World& world, const std::string& name) {
  for (const engine::UiPlacement& p : engine::Ui(world).Layout(ViewSize(world)))
    if (p.graphic->Owner().Name() == name && p.graphic->raycastTarget &&
        p.graphic->Owner().ActiveInHierarchy())
      return p.min + p.size * 0.5f;
  return std::nullopt;
}

std::optional<engine::Vec2> DrawnAt(engine::World& world, const engine::GameObject& object) {
  for (const engine::UiPlacement& p : engine::Ui(world).Layout(ViewSize(world)))
    if (&p.graphic->Owner() == &object && p.graphic->raycastTarget) return p.min + p.size * 0.5f;
  return std::nullopt;
}

bool Shown(engine::World& world, const char* panel) {
  engine::GameObject* object = world.Find(panel);
  return object && object->ActiveInHierarchy();
}

}  // namespace road
