#pragma once
// Builds interface objects from their authored layout (content/ui.json): each
// element names its place (anchor, pivot, position, size, or a stretch), what it
// shows (a panel colour and corner, a sprite, a text, a slider) and whether it is
// a button, a panel that pops in, or hidden at the start.

#include <string_view>

#include "Level/Content/ContentNode.h"

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine
class LevelAssets;

// The element `node` and everything under it, as a child of `parent`.
engine::GameObject& BuildUiElement(engine::World& world, engine::Transform* parent,
                                   const ContentNode& node, LevelAssets& assets);

// The first object named `name` at or under `root` (inactive ones too), or null.
engine::GameObject* FindUiChild(engine::GameObject& root, std::string_view name);
// The first object named `name` at or under `root` (inactive ones too); throws a
// ContentError naming `where` when there is none, since the wiring needs it.
engine::GameObject& UiChild(engine::GameObject& root, std::string_view name,
                            const ContentNode& where);
