// The renderer's transparent world pass: sprites, world texts, particles and the
// colour-blind symbols, drawn far to near over the meshes.

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderers.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "gl_api.h"
#include "platform/gl_program.h"
#include "platform/renderer.h"
#include "platform/texture_cache.h"

namespace platform {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {
Vec4 Mul(const engine::Color& a, const engine::Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
Vec3 Point(const Mat4& m, const Vec3& p) {
  return Vec3(m * engine::Vec4(p, 1));
}
// The zero w drops the matrix's translation and keeps its rotation and scale. Symbol relies on
// that when it reads an object's scale from the lengths of its axes.
Vec3 Axis(const Mat4& m, const Vec3& v) {
  return Vec3(m * engine::Vec4(v, 0));
}

// Corners from a centre and the half-extent vectors to the right and to the top.
QuadCorners Corners(const Vec3& centre, const Vec3& halfRight, const Vec3& halfUp) {
  // The order is top left, bottom left, bottom right, top right. AddWorldQuad needs p[0] and p[2]
  // to be opposite corners, because it takes their midpoint as the quad's centre.
  return {{centre - halfRight + halfUp, centre - halfRight - halfUp, centre + halfRight - halfUp,
           centre + halfRight + halfUp}};
}
}  // namespace

void Renderer::AddWorldQuad(const Eye& eye, unsigned texture, const QuadCorners& corners,
                            Vec2 uvMin, Vec2 uvMax, const Vec4& color, const Rest& rest,
                            const Vec3* sortAt) {
  const Vec3 centre = sortAt ? *sortAt : (corners.p[0] + corners.p[2]) * 0.5f;
  // Depth is measured along the view direction, not as straight distance: with the eye at the
  // origin looking along +Z, a centre at (3, 0, 4) has depth 4, not 5. The list's size before the
  // push serves as the quad's order, which settles ties in the sort.
  worldQuads_.push_back({glm::dot(centre - eye.position, eye.forward),
                         static_cast<uint32_t>(worldQuads_.size()), texture, corners, uvMin, uvMax,
                         color, rest});
}

// The model matrix places the symbol, while still gives just the point it is sorted by, so
// movement held in model alone does not change its place among the other quads.
void Renderer::Symbol(const engine::MeshRenderer& mesh, const Mat4& model, const Rest& rest,
                      const Mat4& still, const Eye& eye) {
  const GLuint texture = textures_->Get(mesh.GetMaterial()->symbol);
  const Vec3 ax = Axis(model, {1, 0, 0}), ay = Axis(model, {0, 1, 0}), az = Axis(model, {0, 0, 1});
  const float lx = glm::length(ax), lz = glm::length(az);
  // A mesh flattened to nothing along X or Z has no face to carry a symbol, and the divisions by
  // lx and lz below would fail.
  if (lx <= 0 || lz <= 0) return;
  const bool round =
      mesh.shape == engine::MeshShape::Capsule || mesh.shape == engine::MeshShape::Sphere;
  if (round) {
    // On a passenger the symbol faces the camera from the front of its body.
    const float radius = 0.5f * std::max(lx, lz);
    // Moved towards the camera by slightly more than the radius, so the depth test does not hide
    // the symbol behind the body. With lx and lz of 1 the radius is 0.5 and the shift 0.525.
    const Vec3 centre = Point(model, {0, 0, 0}) - eye.forward * radius * 1.05f;
    const Vec3 sortAt = Point(still, {0, 0, 0}) - eye.forward * radius * 1.05f;
    const float half = look_.symbolSize * radius;
    AddWorldQuad(eye, texture, Corners(centre, eye.right * half, eye.up * half), {0, 0}, {1, 1},
                 Vec4(1), rest, &sortAt);
    return;
  }
  // On a hull it lies on the top face, a little above it.
  const float top = mesh.shape == engine::MeshShape::Plane ? 0.f : 0.5f;
  // A mesh with no height has no Y axis to normalise, so world up stands in for it.
  const Vec3 up = glm::length(ay) > 0 ? glm::normalize(ay) : Vec3(0, 1, 0);
  const Vec3 centre = Point(model, {0, top, 0}) + up * 0.02f;
  const Vec3 sortAt = Point(still, {0, top, 0}) + up * 0.02f;
  // The shorter side sets the size, so the symbol stays square on an oblong hull. With lx 4, lz 2
  // and a symbolSize of 0.5, half is 0.5 and the symbol measures 1 by 1.
  const float half = 0.5f * look_.symbolSize * std::min(lx, lz);
  AddWorldQuad(eye, texture, Corners(centre, ax / lx * half, az / lz * half), {0, 0}, {1, 1},
               Vec4(1), rest, &sortAt);
}

// Collects the quads, sorts them, then hands them to worldBatch_. worldQuads_ is not cleared here,
// so quads already in it, such as those from Symbol, are sorted together with the ones added
// below.
void Renderer::GatherWorldQuads(engine::World& world, const Eye& eye) {
  engine::RenderScene& scene = engine::Render(world);
  for (const engine::SpriteRenderer* r : scene.Sprites()) {
    const engine::Sprite* sprite = r->GetSprite();
    if (!sprite) continue;
    const engine::Transform& t = r->GetTransform();
    bool onlyIdle = true;
    // MotionOf also writes onlyIdle, so it has to run before RestOf reads the flag. The motion
    // multiplies from the left and therefore acts in world space, after the object's own
    // transform.
    const Mat4 model = MotionOf(t, &onlyIdle) * t.LocalToWorld();
    // The sprite's own offset and size belong to where it rests (a pop of its size is no
    // idle loop).
    const Rest rest =
        RestOf(t, onlyIdle,
               glm::scale(glm::translate(Mat4(1), r->offset), Vec3(r->size, 1 + r->towardEye)),
               r->drawShift);
    const Vec4 color = Mul(sprite->color, r->tint);
    const GLuint texture = textures_->Get(sprite->image);
    // Sorted where it rests: an idle loop moving it keeps its place among the others.
    Vec3 sortAt = Point(t.LocalToWorld(), r->offset) + r->drawShift;
    if (r->billboard) {
      // The eye's axes carry no scale, so the object's scale is applied by hand. The absolute
      // value keeps a mirrored object from flipping the image: size 2 at scale -1.5 gives a half
      // width of 1.5.
      const Vec3 scale = t.LossyScale();
      const Vec3 centre = Point(model, r->offset) - eye.forward * r->towardEye + r->drawShift;
      // The sort point moves towards the eye along with the quad, so the drawing order agrees with
      // the depth at which it is drawn.
      sortAt -= eye.forward * r->towardEye;
      AddWorldQuad(eye, texture,
                   Corners(centre, eye.right * (0.5f * r->size.x * std::abs(scale.x)),
                           eye.up * (0.5f * r->size.y * std::abs(scale.y))),
                   {0, 0}, {1, 1}, color, rest, &sortAt);
    } else {
      // Lying in the object's XZ plane, the image's top towards local +Z.
      const Vec3 centre = Point(model, r->offset) + r->drawShift;
      AddWorldQuad(eye, texture,
                   Corners(centre, Axis(model, {0.5f * r->size.x, 0, 0}),
                           Axis(model, {0, 0, 0.5f * r->size.y})),
                   {0, 0}, {1, 1}, color, rest, &sortAt);
    }
  }
  if (fontTexture_)
    for (const engine::TextMesh* text : scene.Texts()) {
      if (text->text.empty()) continue;
      const engine::Transform& t = text->GetTransform();
      const Vec3 centre = Point(MotionOf(t) * t.LocalToWorld(), text->offset);
      const float h = text->height;
      const float width = font_.Measure(text->text) * h;
      const float lines = static_cast<float>(font_.LineCount(text->text));
      // The top left corner of the text block, from which AddText steps right and down. Two lines
      // of height 0.5 and a width of 3 put it 1.5 to the left of the centre and 0.5 above it.
      const Vec3 origin = centre - eye.right * (0.5f * width) + eye.up * (0.5f * lines * h);
      const Vec4 c{text->color.r, text->color.g, text->color.b, text->color.a};
      AddText(text->text, 0.5f, origin, eye.right * h, -eye.up * h, c, &eye);
    }
  overInterface_.clear();
  const Vec2 viewSize(view_.width, view_.height);
  for (const engine::ParticleSystem* system : scene.Particles()) {
    // The first resize makes room for the particles to be written, the second cuts the list to the
    // number GetParticles reports. The vector is reused from system to system, so its memory is
    // too.
    particles_.resize(static_cast<size_t>(system->ParticleCount()));
    particles_.resize(static_cast<size_t>(system->GetParticles(particles_)));
    if (particles_.empty()) continue;
    const EffectLook effect = LookOf(system->effect);
    const GLuint texture = textures_->Get(effect.image);
    for (const engine::Particle& particle : particles_) {
      const ParticleSprite p = Appearance(particle, effect, system->color);
      const float half = 0.5f * p.size;
      QuadCorners corners = effect.flat ? Corners(p.position, Vec3(half, 0, 0), Vec3(0, 0, half))
                                        : Corners(p.position, eye.right * half, eye.up * half);
      if (!system->overInterface) {
        AddWorldQuad(eye, texture, corners, {0, 0}, {1, 1}, p.color, Rest{});
        continue;
      }
      // Placed in the world, drawn with the interface: its corners in view pixels.
      const float depth = glm::dot(p.position - eye.position, eye.forward);
      bool seen = true;
      for (Vec3& corner : corners.p) {
        Vec2 pixel;
        // One corner that ViewPixel rejects drops the whole quad, and the corners after it are no
        // longer projected.
        seen = seen && ViewPixel(eye.viewProjection * Vec4(corner, 1), viewSize, pixel);
        corner = Vec3(pixel, 0);
      }
      if (seen)
        overInterface_.push_back({depth,
                                  static_cast<uint32_t>(overInterface_.size()),
                                  texture,
                                  corners,
                                  {0, 0},
                                  {1, 1},
                                  p.color});
    }
  }
  // Far to near, ties in the order added (std::stable_sort would take a buffer each frame).
  std::sort(worldQuads_.begin(), worldQuads_.end(), [](const WorldQuad& a, const WorldQuad& b) {
    // Comparing the order on equal depth leaves no two quads equal, so std::sort gives one
    // definite result: depths 5, 9, 5 added in that order are drawn as second, first, third.
    return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
  });
  // worldRests_ gets an entry only for a quad the batch accepted, which keeps the two lists in
  // step.
  for (const WorldQuad& q : worldQuads_)
    if (worldBatch_->Add(q.texture, q.corners, q.uvMin, q.uvMax, q.color))
      worldRests_.push_back(q.rest);
}

// GatherWorldQuads must have run before this, as it refills overInterface_. The corners are
// already in view pixels, so they go into the interface's batch_ and carry no rest.
void Renderer::GatherOverInterface() {
  std::sort(overInterface_.begin(), overInterface_.end(),
            [](const WorldQuad& a, const WorldQuad& b) {
              return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
            });
  for (const WorldQuad& q : overInterface_)
    batch_->Add(q.texture, q.corners, q.uvMin, q.uvMax, q.color);
}

void Renderer::IssueWorldQuads() {
  if (worldBatch_->QuadCount() == 0) return;
  const QuadPrograms& programs = UseQuadPrograms(eye_.viewProjection, backdrop_.clipPlane);
  glBindSampler(0, clampSampler_);
  glEnable(GL_DEPTH_TEST);
  // Quads are tested against the depth of the meshes but write none of their own, so an
  // overlapping quad drawn later still blends over them.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor of one, so the target's alpha builds up as coverage: 0.5 over
  // 0.5 gives 0.75, where GL_SRC_ALPHA would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  stats_.quads += static_cast<int>(worldBatch_->QuadCount());
  stats_.drawCalls +=
      worldBatch_->Flush(programs, &eye_.viewProjection, Vec2(view_.width, view_.height));
  // Depth writes must come back on, because the mask also applies to glClear and to meshes drawn
  // later.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

const QuadPrograms& Renderer::UseQuadPrograms(const Mat4& viewProjection, const Vec4& clipPlane) {
  for (const QuadProgram& p : quadPrograms_) {
    // glUniform calls write to the program in use, so each program is made current before its
    // values are set.
    p.program->Use();
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1i(p.texture, 0);
    glUniform4fv(p.clipPlane, 1, glm::value_ptr(clipPlane));
  }
  return quadSet_;
}

void Renderer::AddText(const std::string& text, float align, Vec3 origin, Vec3 right, Vec3 down,
                       const Vec4& color, const Eye* world) {
  font_.Layout(text, align, glyphs_);
  for (const GlyphQuad& g : glyphs_) {
    const Vec3 a = origin + right * g.min.x + down * g.min.y;
    const Vec3 b = origin + right * g.max.x + down * g.max.y;
    const Vec3 w = right * (g.max.x - g.min.x);
    // Built from two opposite glyph corners and the width vector, in the same order as Corners. In
    // the world each glyph is a quad of its own, sorted by its own middle.
    const QuadCorners corners{{a, b - w, b, a + w}};
    if (world) {
      AddWorldQuad(*world, fontTexture_, corners, g.uvMin, g.uvMax, color, Rest{});
    } else {
      batch_->Add(fontTexture_, corners, g.uvMin, g.uvMax, color);
    }
  }
}

}  // namespace platform
