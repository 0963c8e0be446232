#pragma once
// GLSL 3.30 core sources of the renderer's two programs.

namespace platform::shaders {

// Lit meshes: material colour (and texture), a sun and a sky/ground ambient.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Textured, coloured quads: sprites, particles, texts and the user interface; a quad
// with a corner radius is cut to a rounded rectangle.
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;

}  // namespace platform::shaders
