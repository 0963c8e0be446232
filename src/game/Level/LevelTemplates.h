#pragma once
// The templates a level file is built from (three boats, the basement, the rail)
// and the small pieces they share, made from the scene content's authored values.

#include "engine/render/renderers.h"

class ContentNode;
class LevelAssets;
namespace engine {
class GameObject;
}

void MakeLevelTemplates(LevelAssets& assets);

// A mesh part {"shape", "size", "offset", "material"} as a child of `parent`.
engine::MeshRenderer& AddMeshPart(LevelAssets& assets, engine::GameObject& parent,
                                  const ContentNode& part);
// A particle effect {"effect", "color", "delay", ...} on a new child named `name`.
engine::GameObject& AddParticle(engine::GameObject& parent, const char* name,
                                const ContentNode& effect, bool active);
