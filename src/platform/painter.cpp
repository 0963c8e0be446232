/*
 * Shapes are functions from a point to a signed distance, made and combined in `sdf`; Painter
 * evaluates them at pixel centres and turns the distance into coverage to blend by. Combined
 * shapes hold copies of their parts, so they may outlive them.
 */
#include "platform/painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace sdf {

Distance Circle(Vec2 centre, float radius) {
  return [=](Vec2 p) { return glm::length(p - centre) - radius; };
}

// `half` includes the rounding: the box is shrunk by `cornerRadius` and the distance grown by it
// again. With half 0.3 and radius 0.1 the centre gives q = -0.2 on both axes, so -0.2 - 0.1 =
// -0.3.
Distance Box(Vec2 centre, Vec2 half, float cornerRadius) {
  return [=](Vec2 p) {
    const Vec2 q = glm::abs(p - centre) - half + Vec2(cornerRadius);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - cornerRadius;
  };
}

// Takes the nearest edge's distance, squared until the end, and flips the sign at each edge
// crossed by a ray from the point, so either winding works. Needs corners, and no two neighbours
// equal, as each edge's squared length is divided by.
Distance Polygon(std::vector<Vec2> v) {
  return [v = std::move(v)](Vec2 p) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
      const Vec2 e = v[j] - v[i];
      const Vec2 w = p - v[i];
      const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
      d = std::min(d, glm::dot(b, b));
      // One end is tested with >= and the other with <, so a ray through a corner shared by two
      // edges does not count it twice.
      const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
  };
}

Distance Segment(Vec2 a, Vec2 b, float halfWidth) {
  return [=](Vec2 p) {
    const Vec2 pa = p - a, ba = b - a;
    // The nearest point's share of the way from a to b, held to the ends, which makes them round.
    // a and b must differ.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
    return glm::length(pa - ba * h) - halfWidth;
  };
}

Distance Arc(Vec2 centre, float radius, float halfWidth, float from, float to) {
  const Vec2 a = centre + radius * Vec2(std::cos(from), std::sin(from));
  const Vec2 b = centre + radius * Vec2(std::cos(to), std::sin(to));
  return [=](Vec2 p) {
    const Vec2 d = p - centre;
    // atan2 gives -pi to pi, so the angle is raised by full turns to reach `from`: with the range
    // 3 to 4, -2.5 becomes 3.78 and lies inside. It is never lowered, so `from` should not be
    // below -pi.
    float angle = std::atan2(d.y, d.x);
    while (angle < from) angle += 2 * std::numbers::pi_v<float>;
    if (angle <= to) return std::abs(glm::length(d) - radius) - halfWidth;
    return std::min(glm::length(p - a), glm::length(p - b)) - halfWidth;
  };
}

Distance Union(const Distance& a, const Distance& b) {
  return [=](Vec2 p) { return std::min(a(p), b(p)); };
}

Distance Subtract(const Distance& a, const Distance& b) {
  return [=](Vec2 p) { return std::max(a(p), -b(p)); };
}

Distance Ring(const Distance& shape, float halfWidth) {
  return [=](Vec2 p) { return std::abs(shape(p)) - halfWidth; };
}

// Outer and inner corners alternate, starting straight up as y grows downwards. Five points make
// ten corners, 36 degrees apart.
Distance Star(Vec2 centre, float outer, float inner, int points, float turn) {
  std::vector<Vec2> corners;
  for (int i = 0; i < points * 2; ++i) {
    const float angle =
        turn - std::numbers::pi_v<float> / 2 +
        static_cast<float>(i) * std::numbers::pi_v<float> / static_cast<float>(points);
    const float r = i % 2 == 0 ? outer : inner;
    corners.push_back(centre + r * Vec2(std::cos(angle), std::sin(angle)));
  }
  return Polygon(std::move(corners));
}

}  // namespace sdf

void Painter::Fill(const Distance& shape, const engine::Vec4& rgba) {
  // The longer side measures 1: a 200 x 100 image has pixels of 0.005 and reaches only 0.5 down.
  const float pixel = 1.f / static_cast<float>(std::max(image_.width, image_.height));
  // The distances are true distances (they grow by at most the step taken), so a block
  // whose centre lies farther out than the block's half diagonal and a pixel's margin
  // has no pixel the shape covers: it is passed over with one evaluation, not 64.
  constexpr int kBlock = 8;
  const float skipBeyond = (kBlock * 0.5f * std::numbers::sqrt2_v<float> + 1.5f) * pixel;
  for (int by = 0; by < image_.height; by += kBlock)
    for (int bx = 0; bx < image_.width; bx += kBlock) {
      const int ey = std::min(by + kBlock, image_.height), ex = std::min(bx + kBlock, image_.width);
      const Vec2 centre(static_cast<float>(bx + ex) * 0.5f * pixel,
                        static_cast<float>(by + ey) * 0.5f * pixel);
      if (shape(centre) > skipBeyond) continue;
      for (int y = by; y < ey; ++y)
        for (int x = bx; x < ex; ++x) {
          const Vec2 p((static_cast<float>(x) + 0.5f) * pixel,
                       (static_cast<float>(y) + 0.5f) * pixel);
          // An edge through the pixel's centre covers half of it; half a pixel further in covers
          // it all, half a pixel out none.
          const float coverage = std::clamp(0.5f - shape(p) / pixel, 0.f, 1.f) * rgba.a;
          if (coverage <= 0) continue;
          uint8_t* px = image_.At(x, y);
          // Straight-alpha "over".
          const float dstA = static_cast<float>(px[3]) / 255.f;
          const float outA = coverage + dstA * (1 - coverage);
          for (int c = 0; c < 3; ++c) {
            const float src = rgba[c];
            const float dst = static_cast<float>(px[c]) / 255.f;
            // Stored colours are not multiplied by alpha, so the sum is divided by the new alpha.
            // White at coverage 0.5 over black of alpha 0.5 gives alpha 0.75 and colour 0.5 /
            // 0.75, stored as 170.
            const float out =
                (src * coverage + dst * dstA * (1 - coverage)) / std::max(outA, 1e-6f);
            px[c] = static_cast<uint8_t>(std::lround(std::clamp(out, 0.f, 1.f) * 255));
          }
          px[3] = static_cast<uint8_t>(std::lround(outA * 255));
        }
    }
}

void Painter::FillOutlined(const Distance& shape, const engine::Vec4& fill,
                           const engine::Vec4& outline, float width) {
  // The grown shape goes first and the fill over it, so a translucent fill lets the outline's
  // colour through.
  Fill([&](Vec2 p) { return shape(p) - width; }, outline);
  Fill(shape, fill);
}

}  // namespace platform
