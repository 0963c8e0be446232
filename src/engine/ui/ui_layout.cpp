// Lays out the canvases: each element's rectangle inside its parent's, with local
// scales applied about the pivots on the way down.

#include <algorithm>

#include "engine/game_object.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// screen = origin + scale * point, for points in an element's (unscaled) units.
struct Frame {
  Vec2 origin;
  Vec2 scale;
};

void AddGraphics(GameObject& object, const Vec2& min, const Vec2& size, const Frame& frame,
                 std::vector<UiPlacement>& out) {
  for (const auto& component : object.Components())
    if (auto* graphic = dynamic_cast<UiGraphic*>(component.get());
        graphic && graphic->IsActiveAndEnabled())
      out.push_back({graphic, frame.origin + frame.scale * min, frame.scale * size, frame.scale});
}

void Visit(Transform& node, const Vec2& parentMin, const Vec2& parentSize, const Frame& parent,
           std::vector<UiPlacement>& out) {
  GameObject& object = node.Owner();
  if (!object.ActiveInHierarchy()) return;
  if (UiCanvas* canvas = object.GetComponent<UiCanvas>(); canvas && canvas->IsActiveAndEnabled())
    return;  // a canvas of its own is laid out on its own
  Vec2 min = parentMin;
  Vec2 size = parentSize;
  Vec2 pivotPoint = parentMin + parentSize * 0.5f;
  if (const UiRect* rect = object.GetComponent<UiRect>()) {
    const Vec2 anchorLow = parentMin + parentSize * rect->anchorMin;
    const Vec2 anchorSpan = parentSize * (rect->anchorMax - rect->anchorMin);
    size = anchorSpan + rect->sizeDelta;
    pivotPoint = anchorLow + anchorSpan * rect->pivot + rect->anchoredPosition;
    min = pivotPoint - size * rect->pivot;
  }
  const Vec2 s(node.LocalScale().x, node.LocalScale().y);
  const Frame frame{parent.origin + parent.scale * pivotPoint * (Vec2(1) - s), parent.scale * s};
  AddGraphics(object, min, size, frame, out);
  for (Transform* child : node.Children()) Visit(*child, min, size, frame, out);
}

}  // namespace

std::vector<UiPlacement> UiSystem::Layout(const Vec2& viewPixels) const {
  std::vector<UiPlacement> out;
  Layout(viewPixels, out);
  return out;
}

void UiSystem::Layout(const Vec2& viewPixels, std::vector<UiPlacement>& out) const {
  out.clear();
  order_.assign(canvases_.begin(), canvases_.end());
  // Stable by sort order, in place (std::stable_sort would take a buffer): canvases are few.
  for (size_t i = 1; i < order_.size(); ++i)
    for (size_t j = i; j > 0 && order_[j]->sortOrder < order_[j - 1]->sortOrder; --j)
      std::swap(order_[j], order_[j - 1]);
  for (UiCanvas* canvas : order_) {
    const Vec2 reference = glm::max(canvas->referenceSize, Vec2(1));
    const float k = std::min(viewPixels.x / reference.x, viewPixels.y / reference.y);
    if (!(k > 0)) continue;
    const Frame frame{Vec2(0), Vec2(k)};
    const Vec2 size = viewPixels / k;
    GameObject& object = canvas->Owner();
    AddGraphics(object, Vec2(0), size, frame, out);
    for (Transform* child : object.GetTransform().Children())
      Visit(*child, Vec2(0), size, frame, out);
  }
}

}  // namespace engine
