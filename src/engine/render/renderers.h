#pragma once
// Components that make an object visible. They carry data only; a platform
// renderer draws them from the RenderScene (headless runs draw nothing).

#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render/color.h"
#include "engine/render/material.h"

namespace engine {

enum class MeshShape { Box, Cylinder, Capsule, Sphere, Plane };

// A generated primitive at the object's placement: `size` is its extent in local
// units before the transform's scale, `offset` its centre in local space.
class MeshRenderer : public Component {
 public:
  MeshShape shape = MeshShape::Box;
  Vec3 size{1, 1, 1};
  Vec3 offset{0, 0, 0};
  // With the colour-blind aid on, the material's symbol lies on top of this mesh. Parts
  // of one object that share its colour switch it off on all but one.
  bool showSymbol = true;
  // Presentation only, for a change the rules make at once (a sort's recolour): while
  // `blendColor` is set the mesh is drawn in it instead of its material's colour, and
  // `drawShift` moves it in world space. Nothing in the game reads them back.
  std::optional<Color> blendColor;
  Vec3 drawShift{0, 0, 0};

  const Material* GetMaterial() const { return material_; }
  void SetMaterial(const Material* material) { material_ = material; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  const Material* material_ = nullptr;
};

// A flat image at the object's placement, facing the camera when `billboard`,
// else lying in the object's local XZ plane (floor markers).
class SpriteRenderer : public Component {
 public:
  Vec2 size{1, 1};
  Vec3 offset{0, 0, 0};
  Color tint;
  bool billboard = true;
  // Drawn this many world units nearer the eye, so that a face stands in front of the
  // head it belongs to.
  float towardEye = 0;
  // Presentation only: moved in world space when drawn (see MeshRenderer::drawShift).
  Vec3 drawShift{0, 0, 0};

  const Sprite* GetSprite() const { return sprite_; }
  void SetSprite(const Sprite* sprite) { sprite_ = sprite; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  const Sprite* sprite_ = nullptr;
};

// Text drawn in the world at the object's placement, facing the camera.
class TextMesh : public Component {
 public:
  std::string text;
  Color color;
  float height = 0.5f;  // world units
  Vec3 offset{0, 0, 0};

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
