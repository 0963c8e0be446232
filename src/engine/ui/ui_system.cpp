/*
 * Turns pointer input into button presses and answers hit tests against the laid-out graphics. The
 * constructor subscribes to the pointer's frame input, and a press or release there lays the
 * canvases out afresh to find the topmost raycast target, then climbs from it to a button. The
 * held button is kept between frames in a weak reference.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/input/pointer_input.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"
#include "engine/world.h"

namespace engine {

namespace {
bool Contains(const UiPlacement& p, const Vec2& point) {
  const Vec2 a = p.min;
  // A mirrored element has a negative size, so the corners are sorted first: min 100 with size -40
  // covers 60 up to, but not including, 100. Neighbours sharing an edge never both claim it.
  const Vec2 b = p.min + p.size;
  const Vec2 lo = glm::min(a, b);
  const Vec2 hi = glm::max(a, b);
  return point.x >= lo.x && point.x < hi.x && point.y >= lo.y && point.y < hi.y;
}
}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {
  Pointer(world).OnFrameInput([this](World& w) { OnPointer(w); });
}

void UiSystem::Remove(UiCanvas* canvas) {
  auto it = std::find(canvases_.begin(), canvases_.end(), canvas);
  if (it != canvases_.end()) canvases_.erase(it);
}

std::vector<UiPlacement> UiSystem::RaycastAll(const Vec2& screen, const Vec2& viewPixels) const {
  std::vector<UiPlacement> hits;
  std::vector<UiPlacement> placed = Layout(viewPixels);
  // Layout gives back-to-front order, so walking it in reverse puts the topmost hit first.
  for (auto it = placed.rbegin(); it != placed.rend(); ++it)
    if (it->graphic->raycastTarget && Contains(*it, screen)) hits.push_back(*it);
  return hits;
}

bool UiSystem::IsPointerOverUI() const {
  const PointerInput& pointer = Pointer(world_);
  Layout(pointer.ViewSize(), scratch_);
  return std::any_of(scratch_.begin(), scratch_.end(), [&](const UiPlacement& p) {
    return p.graphic->raycastTarget && Contains(p, pointer.Position());
  });
}

UiButton* UiSystem::ButtonOf(const UiGraphic& graphic) {
  for (Transform* node = &graphic.GetTransform(); node; node = node->Parent()) {
    if (UiButton* button = node->Owner().GetComponent<UiButton>()) return button;
    // Checked after the button lookup, so a button on the canvas object itself still counts.
    if (node->Owner().GetComponent<UiCanvas>()) break;
  }
  return nullptr;
}

void UiSystem::OnPointer(World& world) {
  const PointerInput& pointer = Pointer(world);
  if (!pointer.PressedThisFrame() && !pointer.ReleasedThisFrame()) return;
  auto topButton = [&](const Vec2& at) -> UiButton* {
    std::vector<UiPlacement> hits = RaycastAll(at, pointer.ViewSize());
    // Only the front hit is asked: a raycast target without a button blocks buttons beneath it.
    return hits.empty() ? nullptr : ButtonOf(*hits.front().graphic);
  };
  // Press is handled before release, so a tap that begins and ends within one frame still clicks.
  if (pointer.PressedThisFrame()) {
    UiButton* button = topButton(pointer.PressPosition());
    pressed_ = button && button->interactable && button->IsActiveAndEnabled() ? button : nullptr;
    if (UiButton* held = pressed_.Get()) held->SetHeld(true);
  }
  if (pointer.ReleasedThisFrame()) {
    UiButton* pressed = pressed_.Get();
    pressed_.Reset();
    if (pressed) pressed->SetHeld(false);
    // The release must land on the button that took the press; sliding off it cancels the click.
    if (pressed && topButton(pointer.Position()) == pressed) pressed->Press();
  }
}

UiSystem& Ui(World& world) {
  if (UiSystem* ui = world.GetSystem<UiSystem>()) return *ui;
  return world.AddSystem<UiSystem>(world);
}

bool IsPointerOverUI(World& world) {
  return Ui(world).IsPointerOverUI();
}

}  // namespace engine
