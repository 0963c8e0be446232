#pragma once
// GLSL sources of the renderer's programs (after the prelude of the GL they run on:
// GLSL 3.30 core on the desktop, GLSL ES 3.00 in the page).

#include <string>

namespace platform::shaders {

// Lit meshes: material colour (and texture), a sun and a sky/ground ambient. Each
// draws with the cheapest of three programs that shows it right: software GL pays
// for every value carried across a triangle.
enum class MeshVariant {
  Flat,      // untextured boxes and planes: their faces are flat
  Smooth,    // untextured round shapes
  Textured,  // anything with a texture
};
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// The full source of one variant of kMeshVertex or kMeshFragment.
std::string MeshSource(const char* body, MeshVariant variant);
// Textured, coloured quads: sprites, particles, texts and the user interface; a quad
// with a corner radius is cut to a rounded rectangle. The interface's untextured
// rectangles draw with a program that does not sample; each program the software
// rasteriser first meets costs it a compile and its code's memory, so there are two.
enum class QuadVariant {
  Untextured,  // one colour, square or rounded corners
  Textured,    // any quad
};
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;
// The full source of one variant of kQuadVertex or kQuadFragment.
std::string QuadSource(const char* body, QuadVariant variant);

}  // namespace platform::shaders
