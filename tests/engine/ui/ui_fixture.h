/*
 * Builds elements under a default canvas and lays them out with the pointer's own view size, so
 * taps and placements share one set of coordinates. Elements go in through the helpers, Tap runs a
 * frame to deliver the queued press, and Find looks up one graphic in the result of Layout.
 */
#pragma once
// A world with a 540 x 960 canvas and helpers to add elements and tap the pointer.

#include <string>

#include "engine/game_object.h"
#include "engine/input/pointer_input.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace test {

class UiWorld {
 public:
  explicit UiWorld(engine::Vec2 view = {540, 960}) {
    engine::Pointer(world).SetViewSize(view);
    canvas = &world.CreateObject("Canvas").AddComponent<engine::UiCanvas>();
  }

  // An image pinned at `anchor` of `parent` (the canvas by default).
  engine::UiImage& Image(const std::string& name, engine::Vec2 anchor, engine::Vec2 position,
                         engine::Vec2 size, engine::Transform* parent = nullptr) {
    engine::GameObject& o = world.CreateObject(name, parent ? parent : &canvas->GetTransform());
    o.AddComponent<engine::UiRect>().Place(anchor, position, size);
    return o.AddComponent<engine::UiImage>();
  }
  engine::UiButton& Button(const std::string& name, engine::Vec2 anchor, engine::Vec2 position,
                           engine::Vec2 size, int* presses) {
    engine::UiImage& image = Image(name, anchor, position, size);
    auto& button = image.Owner().AddComponent<engine::UiButton>();
    // The counter's address makes the listener's key. The lambda holds only that pointer, so the
    // counter must live as long as the button can be pressed.
    if (presses) button.onClick.Add(engine::ListenerKey::Of(presses, 0), [presses] { ++*presses; });
    return button;
  }

  void Tap(engine::Vec2 at) {
    engine::Pointer(world).QueueTap(at);
    world.Frame(1.0 / 60);
  }
  std::vector<engine::UiPlacement> Layout() { return engine::Ui(world).Layout(View()); }
  engine::Vec2 View() { return engine::Pointer(world).ViewSize(); }

  engine::World world;
  // Points to a component that lives in `world`, so it must not be used after the world is gone.
  engine::UiCanvas* canvas = nullptr;
};

// The placement of `graphic` in a layout, or nothing.
inline const engine::UiPlacement* Find(const std::vector<engine::UiPlacement>& placed,
                                       const engine::UiGraphic* graphic) {
  // The result points into `placed`, so callers keep the layout in a local that outlives it.
  for (const auto& p : placed)
    if (p.graphic == graphic) return &p;
  return nullptr;
}

}  // namespace test
