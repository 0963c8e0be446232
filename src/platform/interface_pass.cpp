// The renderer's last pass: the user interface in view pixels, over everything.

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "gl_api.h"
#include "platform/gl_program.h"
#include "platform/renderer.h"
#include "platform/texture_cache.h"

namespace platform {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {
Vec4 ToVec(const engine::Color& c) {
  return {c.r, c.g, c.b, c.a};
}

// Corners run top left, bottom left, bottom right, top right, with y downwards.
QuadCorners Rect(Vec2 min, Vec2 max) {
  return {{Vec3(min, 0), Vec3(min.x, max.y, 0), Vec3(max, 0), Vec3(max.x, min.y, 0)}};
}

// The share of the free width that goes to the left of the text.
float AlignOf(engine::UiTextAlign align) {
  switch (align) {
    case engine::UiTextAlign::Left:
      return 0;
    case engine::UiTextAlign::Right:
      return 1;
    case engine::UiTextAlign::Center:
      return 0.5f;
  }
  return 0.5f;
}
}  // namespace

// Only collects quads; IssueInterface draws them. Depth testing is off there, so what must lie
// beneath has to be added first.
void Renderer::GatherInterface(engine::World& world) {
  const Vec2 viewSize(view_.width, view_.height);
  engine::Ui(world).Layout(viewSize, placed_);
  const GLuint white = textures_->White();
  for (const engine::UiPlacement& p : placed_) {
    // A negative size, as from a mirrored scale, is put in order: min 100 with size -40 spans 60
    // to 100.
    const Vec2 lo = glm::min(p.min, p.min + p.size);
    const Vec2 hi = glm::max(p.min, p.min + p.size);
    const Vec2 half = (hi - lo) * 0.5f;
    // The smaller scale is used for corners and letters, so uneven scaling does not stretch them.
    const float unit = std::min(std::abs(p.scale.x), std::abs(p.scale.y));
    if (auto* image = dynamic_cast<engine::UiImage*>(p.graphic)) {
      Vec4 color = ToVec(image->color);
      GLuint texture = white;
      if (image->sprite) {
        texture = textures_->Get(image->sprite->image);
        color *= ToVec(image->sprite->color);
      }
      batch_->Add(texture, Rect(lo, hi), {0, 0}, {1, 1}, color, half,
                  std::min(image->cornerRadius * unit, std::min(half.x, half.y)));
    } else if (auto* slider = dynamic_cast<engine::UiSlider*>(p.graphic)) {
      // A radius stops at half the shorter side: a 100 by 20 bar asking for 30 gets 10.
      const float radius = std::min(slider->cornerRadius * unit, std::min(half.x, half.y));
      batch_->Add(white, Rect(lo, hi), {0, 0}, {1, 1},
                  ToVec(slider->backgroundColor) * ToVec(slider->color), half, radius);
      const float fill = slider->NormalizedValue();
      if (fill > 0) {
        const Vec2 fillHi(lo.x + (hi.x - lo.x) * fill, hi.y);
        // The filled part has its own half size, and its radius shrinks with it: 4 pixels of fill
        // allow at most 2.
        const Vec2 fillHalf = (fillHi - lo) * 0.5f;
        batch_->Add(white, Rect(lo, fillHi), {0, 0}, {1, 1},
                    ToVec(slider->fillColor) * ToVec(slider->color), fillHalf,
                    std::min(radius, std::min(fillHalf.x, fillHalf.y)));
      }
    } else if (auto* text = dynamic_cast<engine::UiText*>(p.graphic)) {
      if (!fontTexture_ || text->text.empty()) continue;
      const float lineHeight = text->fontSize * unit;
      const float width = font_.Measure(text->text) * lineHeight;
      const float height = static_cast<float>(font_.LineCount(text->text)) * lineHeight;
      const float align = AlignOf(text->align);
      // A text 80 wide, centred in a box 200 wide from x 10, starts at 10 + 120 * 0.5 = 70.
      // Vertically it is always centred.
      const Vec2 origin(lo.x + (hi.x - lo.x - width) * align, (lo.y + hi.y - height) * 0.5f);
      const Vec4 color = ToVec(text->color);
      // Light texts get a soft drop shadow so they read over the bright water.
      const float luma = 0.3f * color.r + 0.6f * color.g + 0.1f * color.b;
      if (luma > 0.6f) {
        // The shadow drops by 6% of the line height but at least one pixel: 12 gives 1, 50 gives
        // 3. It is added before the text, to lie under it.
        const Vec3 shadow(origin + Vec2(0, std::max(1.f, lineHeight * 0.06f)), 0);
        AddText(text->text, align, shadow, {lineHeight, 0, 0}, {0, lineHeight, 0},
                {0, 0, 0, 0.35f * color.a}, nullptr);
      }
      AddText(text->text, align, Vec3(origin, 0), {lineHeight, 0, 0}, {0, lineHeight, 0}, color,
              nullptr);
    }
  }
}

void Renderer::IssueInterface() {
  if (batch_->QuadCount() == 0) return;
  const Vec2 viewSize(view_.width, view_.height);
  // Bottom and top are swapped, so y 0 is the view's top edge, as in the layout.
  const engine::Mat4 ortho = glm::ortho(0.f, viewSize.x, viewSize.y, 0.f, -1.f, 1.f);
  // Clipping stays as the world pass left it, clipping nothing here: the software
  // rasteriser makes a program's code again for each way it clips.
  const QuadPrograms& programs = UseQuadPrograms(ortho, Vec4(0, 0, 0, 1));
  glBindSampler(0, clampSampler_);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
  // 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  stats_.quads += static_cast<int>(batch_->QuadCount());
  stats_.drawCalls += batch_->Flush(programs);
  glDisable(GL_BLEND);
}

Image Renderer::ReadPixels(int width, int height) const {
  Image image(width, height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<uint8_t> raw(image.pixels.size());
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  const size_t row = static_cast<size_t>(width) * 4;
  // GL returns the bottom row first and Image keeps the top one first: with height 3, row 0 comes
  // from raw row 2.
  for (int y = 0; y < height; ++y)
    std::copy_n(raw.data() + static_cast<size_t>(height - 1 - y) * row, row, image.At(0, y));
  // Whatever alpha the passes left behind is replaced, so the picture is opaque.
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

}  // namespace platform
