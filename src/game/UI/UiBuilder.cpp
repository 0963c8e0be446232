/*
 * Turns a layout node into an engine object and recurses into its child nodes, so one call yields
 * a whole tree of interface elements. BuildUiElement places the object, adds the components that
 * the node's keys ask for, builds the children under its transform, and only then decides whether
 * it is active. FindUiChild and UiChild search such a tree by the names the layout gave.
 */
#include "UI/UiBuilder.h"

#include "Level/LevelAssets.h"
#include "UI/PanelPopIn.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"

namespace {

engine::UiTextAlign AlignNamed(const ContentNode& node) {
  const std::string align = node.String("align", "center");
  if (align == "left") return engine::UiTextAlign::Left;
  if (align == "right") return engine::UiTextAlign::Right;
  // Fail does not return, so the line below is reached only for center, which a missing key gives
  // too.
  if (align != "center") node["align"].Fail("is \"" + align + "\"; left, center or right");
  return engine::UiTextAlign::Center;
}

void Place(engine::UiRect& rect, const ContentNode& node) {
  // A stretch replaces all the other placement keys: anchors, pivot, position and size are not
  // read.
  if (node.Has("stretch")) {
    rect.Stretch(node["stretch"].Float());
    return;
  }
  // One anchor serves both corners unless a corner has its own key: anchor_min of (0, 0.5) alone
  // leaves anchorMax at (0.5, 0.5).
  const engine::Vec2 anchor = node.Has("anchor") ? node["anchor"].Vec2() : engine::Vec2(0.5f);
  rect.anchorMin = node.Has("anchor_min") ? node["anchor_min"].Vec2() : anchor;
  rect.anchorMax = node.Has("anchor_max") ? node["anchor_max"].Vec2() : anchor;
  rect.pivot = node.Has("pivot") ? node["pivot"].Vec2() : engine::Vec2(0.5f);
  rect.anchoredPosition = node.Has("position") ? node["position"].Vec2() : engine::Vec2(0);
  // Read with no default, unlike the keys above, so an element that does not stretch has to give
  // its size.
  rect.sizeDelta = node["size"].Vec2();
}

}  // namespace

engine::GameObject& BuildUiElement(engine::World& world, engine::Transform* parent,
                                   const ContentNode& node, LevelAssets& assets) {
  engine::GameObject& object = world.CreateObject(node["name"].String(), parent);
  // Built inactive so that nothing wakes half-made.
  object.SetActive(false);
  Place(object.AddComponent<engine::UiRect>(), node);
  if (node.Has("color") || node.Has("sprite")) {
    auto& image = object.AddComponent<engine::UiImage>();
    image.color = node.Has("color") ? node["color"].Color() : engine::Color{1, 1, 1, 1};
    image.cornerRadius = node.Float("radius", 0);
    image.raycastTarget = node.Bool("blocks_taps", true);
    if (node.Has("sprite")) image.sprite = assets.SpriteNamed(node["sprite"].String(), node);
  }
  if (node.Has("slider")) {
    const ContentNode look = node["slider"];
    auto& slider = object.AddComponent<engine::UiSlider>();
    slider.backgroundColor = look["background"].Color();
    slider.fillColor = look["fill"].Color();
    slider.cornerRadius = look.Float("radius", 0);
    slider.raycastTarget = false;
  }
  if (node.Has("text")) {
    // A label of its own, so that a panel's image and its text can differ in place.
    engine::GameObject& label = world.CreateObject(object.Name() + "Text", &object.GetTransform());
    label.AddComponent<engine::UiRect>().Stretch(node.Float("text_inset", 0));
    auto& text = label.AddComponent<engine::UiText>();
    text.text = node["text"].String();
    text.fontSize = node["font_size"].Float();
    text.color = node.Has("text_color") ? node["text_color"].Color() : engine::Color{1, 1, 1, 1};
    text.align = AlignNamed(node);
  }
  if (node.Bool("button", false)) {
    auto& button = object.AddComponent<engine::UiButton>();
    // The component's own value is the default, so a button without the key keeps it.
    button.pressedScale = node.Float("pressed_scale", button.pressedScale);
  }
  if (node.Has("pop_in")) {
    const ContentNode pop = node["pop_in"];
    auto& popIn = object.AddComponent<PanelPopIn>();
    popIn._fromScale = pop["from_scale"].Float();
    popIn._seconds = pop["seconds"].Float();
  }
  for (const ContentNode& child :
       node.Has("children") ? node["children"].Items() : std::vector<ContentNode>{})
    BuildUiElement(world, &object.GetTransform(), child, assets);
  // Comes after the components and children are in place. Each child has already passed this line
  // while its parent was still off, so the outermost element is switched last.
  object.SetActive(!node.Bool("hidden", false));
  return object;
}

// Depth first, an object before its children, so of two objects sharing a name the first one met
// wins. Labels are found as well: text on an element "Play" is named "PlayText".
engine::GameObject* FindUiChild(engine::GameObject& root, std::string_view name) {
  if (root.Name() == name) return &root;
  for (engine::Transform* child : root.GetTransform().Children())
    if (engine::GameObject* found = FindUiChild(child->Owner(), name)) return found;
  return nullptr;
}

engine::GameObject& UiChild(engine::GameObject& root, std::string_view name,
                            const ContentNode& where) {
  if (engine::GameObject* found = FindUiChild(root, name)) return *found;
  where.Fail("has no interface element named \"" + std::string(name) + "\"");
}
