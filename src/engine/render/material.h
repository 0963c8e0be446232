#pragma once
// Render assets shared by reference: a material (colour, texture, texture offset)
// and a sprite. Assets outlive the scene objects that point at them, so renderers
// hold plain pointers; whoever loads the assets owns them.

#include <string>

#include "engine/math.h"
#include "engine/render/color.h"

namespace engine {

struct Material {
  std::string name;
  Color color;
  // Name of a texture the renderer knows (generated or from content); empty: plain colour.
  std::string texture;
  Vec2 mainTextureOffset{0, 0};
  Vec2 mainTextureScale{1, 1};
  // Image drawn on meshes of this material when the colour-blind aid is on ("symbol_*"
  // images, one per game colour); empty: none.
  std::string symbol;
};

struct Sprite {
  std::string name;
  // Name of the image the renderer draws (a generated symbol or a content image).
  std::string image;
  Color color;
};

}  // namespace engine
