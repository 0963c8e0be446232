#pragma once
// Shorthands for building interface objects in code: a canvas root, a pinned or
// stretched panel, a label and a button, each one object with its rectangle.

#include <string>

#include "engine/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"

namespace engine::ui {

// A root object with a canvas drawn at `sortOrder`.
inline GameObject& CanvasRoot(World& world, std::string name, int sortOrder) {
  GameObject& root = world.CreateObject(std::move(name));
  root.AddComponent<UiCanvas>().sortOrder = sortOrder;
  return root;
}

// A rectangle of `color` pinned at `anchor` of its parent.
inline UiImage& Panel(World& world, Transform& parent, std::string name, Vec2 anchor, Vec2 position,
                      Vec2 size, Color color, float cornerRadius = 0) {
  GameObject& o = world.CreateObject(std::move(name), &parent);
  o.AddComponent<UiRect>().Place(anchor, position, size);
  UiImage& image = o.AddComponent<UiImage>();
  image.color = color;
  image.cornerRadius = cornerRadius;
  return image;
}

// A rectangle of `color` filling its parent.
inline UiImage& Backdrop(World& world, Transform& parent, std::string name, Color color) {
  GameObject& o = world.CreateObject(std::move(name), &parent);
  o.AddComponent<UiRect>().Stretch();
  UiImage& image = o.AddComponent<UiImage>();
  image.color = color;
  return image;
}

inline UiText& Label(World& world, Transform& parent, std::string name, Vec2 anchor, Vec2 position,
                     Vec2 size, std::string text, float fontSize, Color color = {1, 1, 1, 1}) {
  GameObject& o = world.CreateObject(std::move(name), &parent);
  o.AddComponent<UiRect>().Place(anchor, position, size);
  UiText& label = o.AddComponent<UiText>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.color = color;
  return label;
}

// A rounded button with a centred caption.
inline UiButton& Button(World& world, Transform& parent, std::string name, Vec2 anchor,
                        Vec2 position, Vec2 size, std::string caption, Color face,
                        float fontSize = 28) {
  UiImage& image = Panel(world, parent, name, anchor, position, size, face, size.y * 0.25f);
  UiButton& button = image.Owner().AddComponent<UiButton>();
  Label(world, image.GetTransform(), name + "Caption", {0.5f, 0.5f}, {0, 0}, size,
        std::move(caption), fontSize);
  return button;
}

}  // namespace engine::ui
