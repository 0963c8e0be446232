#pragma once
// Draws antialiased shapes into an Image from signed distances: the few shapes our
// generated sprites, symbols and textures are made of. Coordinates are in units of the
// image's side (0 to 1 across, y down), so a shape keeps its look at any resolution.

#include <functional>

#include "engine/math.h"
#include "platform/image.h"

namespace platform {

using engine::Vec2;

// Negative inside, positive outside, in image-side units.
using Distance = std::function<float(Vec2)>;

namespace sdf {
Distance Circle(Vec2 centre, float radius);
Distance Box(Vec2 centre, Vec2 half, float cornerRadius = 0);
// A convex or concave polygon, corners in order.
Distance Polygon(std::vector<Vec2> corners);
Distance Segment(Vec2 a, Vec2 b, float halfWidth);
// A band of `halfWidth` around a circle, kept where the angle (radians, 0 along +x,
// growing clockwise on screen) lies in [from, to].
Distance Arc(Vec2 centre, float radius, float halfWidth, float from, float to);
Distance Union(const Distance& a, const Distance& b);
Distance Subtract(const Distance& a, const Distance& b);
Distance Ring(const Distance& shape, float halfWidth);  // the outline of a shape
Distance Star(Vec2 centre, float outer, float inner, int points, float turn = 0);
}  // namespace sdf

class Painter {
 public:
  explicit Painter(Image& image) : image_(image) {}
  // Blends `rgba` over the image where the shape covers it.
  void Fill(const Distance& shape, const engine::Vec4& rgba);
  // The shape in `fill` with an outline of `outline` of width `width` outside it.
  void FillOutlined(const Distance& shape, const engine::Vec4& fill, const engine::Vec4& outline,
                    float width);

 private:
  Image& image_;
};

}  // namespace platform
