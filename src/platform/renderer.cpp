#include "platform/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/camera.h"
#include "engine/render/animator.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderers.h"
#include "engine/world.h"
#include "platform/animator_motion.h"
#include "platform/gl_program.h"
#include "platform/mesh_factory.h"
#include "platform/shaders.h"
#include "platform/texture_cache.h"

namespace platform {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  explicit GpuMesh(const MeshData& data) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          BufferOffset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          BufferOffset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(MeshVertex, uv)));
    glBindVertexArray(0);
    count = static_cast<GLsizei>(data.indices.size());
  }
  ~GpuMesh() {
    glDeleteBuffers(1, &ibo);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
  }
};

namespace {
constexpr engine::MeshShape kShapes[] = {engine::MeshShape::Box, engine::MeshShape::Cylinder,
                                         engine::MeshShape::Capsule, engine::MeshShape::Sphere,
                                         engine::MeshShape::Plane};

Vec4 ColorToVec(const engine::Color& c) {
  return {c.r, c.g, c.b, c.a};
}
Vec3 Rgb(const engine::Color& c, float k = 1) {
  return Vec3(c.r, c.g, c.b) * k;
}

GLuint MakeSampler(GLint wrap) {
  GLuint sampler = 0;
  glGenSamplers(1, &sampler);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
  return sampler;
}
}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
  meshes_.clear();
  batch_.reset();
  textures_.reset();
  if (repeatSampler_) glDeleteSamplers(1, &repeatSampler_);
  if (clampSampler_) glDeleteSamplers(1, &clampSampler_);
}

std::optional<std::string> Renderer::Init(const RenderLook& look,
                                          const std::filesystem::path& contentDir) {
  look_ = look;
  meshProgram_ = std::make_unique<GlProgram>();
  if (auto e = meshProgram_->Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment)) return e;
  quadProgram_ = std::make_unique<GlProgram>();
  if (auto e = quadProgram_->Build("quad", shaders::kQuadVertex, shaders::kQuadFragment)) return e;
  batch_ = std::make_unique<QuadBatch>();
  textures_ = std::make_unique<TextureCache>(contentDir / "images");
  for (MeshDetail detail : {MeshDetail::Full, MeshDetail::Coarse})
    for (engine::MeshShape shape : kShapes)
      meshes_.push_back(std::make_unique<GpuMesh>(MakeMesh(shape, detail)));
  if (auto e = font_.Load(look_.font)) {
    engine::Log::Warning(*e + " (the fonts-dejavu-core package has it); texts are not drawn");
  } else {
    fontTexture_ = textures_->PutCoverage("@font", font_.AtlasSide(), font_.AtlasSide(),
                                          font_.Coverage().data());
    font_.ReleaseCoverage();
  }
  repeatSampler_ = MakeSampler(GL_REPEAT);
  clampSampler_ = MakeSampler(GL_CLAMP_TO_EDGE);
  return std::nullopt;
}

Renderer::Eye Renderer::CameraFor(engine::World& world, const ViewRect& view) {
  Vec3 position = look_.cameraPosition;
  engine::Quat rotation = engine::LookRotation(glm::normalize(look_.cameraLookAt - position));
  float fov = look_.cameraFieldOfView, nearClip = 0.3f, farClip = 1000.f;
  if (engine::Camera* camera = engine::Camera::Main(world)) {
    camera->SetViewportSize(Vec2(view.width, view.height));
    position = camera->GetTransform().Position();
    rotation = camera->GetTransform().Rotation();
    fov = camera->FieldOfView();
    nearClip = camera->NearClip();
    farClip = camera->FarClip();
  }
  // The camera looks along its +Z with +X on the right; GL's view looks along -Z.
  const Mat4 placement = glm::translate(Mat4(1), position) * glm::mat4_cast(rotation);
  const Mat4 viewMatrix = glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(placement);
  const float aspect = static_cast<float>(view.width) / static_cast<float>(view.height);
  const Mat4 projection = glm::perspective(glm::radians(fov), aspect, nearClip, farClip);
  const float pixelsPerUnit =
      static_cast<float>(view.height) / (2 * std::tan(glm::radians(fov) / 2));
  return {projection * viewMatrix,  position,
          rotation * Vec3(1, 0, 0), rotation * Vec3(0, 1, 0),
          rotation * Vec3(0, 0, 1), pixelsPerUnit};
}

namespace {
template <typename List, typename Key>
auto FindByKey(List& list, const Key* key) {
  auto it = std::lower_bound(list.begin(), list.end(), key,
                             [](const auto& entry, const Key* k) { return entry.first < k; });
  return it != list.end() && it->first == key ? it : list.end();
}
}  // namespace

void Renderer::UpdateMotion(engine::World& world) {
  time_ = world.GetClock().Time();
  motion_.clear();
  liveTracks_.clear();
  for (engine::Animator* animator : engine::Render(world).Animators()) {
    auto it = std::lower_bound(
        tracks_.begin(), tracks_.end(), animator,
        [](const AnimatorTrack& t, const engine::Animator* a) { return t.key < a; });
    AnimatorTrack track =
        it != tracks_.end() && it->key == animator && it->animator == animator
            ? *it
            : AnimatorTrack{animator, animator, animator->TriggerCount("IsShaking"), -1};
    const int shakes = animator->TriggerCount("IsShaking");
    if (shakes != track.shakes) {
      track.shakes = shakes;
      track.shakeStart = time_;
    }
    AnimatorPose pose;
    pose.state = animator->CurrentState();
    pose.normalizedTime = animator->NormalizedTime();
    for (const engine::AnimationClip& clip : animator->Clips())
      if (clip.name == pose.state) pose.clipLength = clip.length;
    pose.walking = animator->GetBool("IsWalking");
    pose.sitting = animator->GetBool("IsSitDown");
    pose.hint = animator->GetBool("Shake");
    pose.shakeAge = track.shakeStart >= 0 ? static_cast<float>(time_ - track.shakeStart) : -1;
    pose.time = time_;
    const Mat4 local = AnimatorMotion(pose, look_.motion);
    if (local != Mat4(1)) {
      const Mat4& w = animator->GetTransform().LocalToWorld();
      motion_.emplace_back(&animator->GetTransform(), w * local * glm::inverse(w));
    }
    liveTracks_.push_back(track);
  }
  std::sort(liveTracks_.begin(), liveTracks_.end(),
            [](const AnimatorTrack& a, const AnimatorTrack& b) { return a.key < b.key; });
  std::sort(motion_.begin(), motion_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::swap(tracks_, liveTracks_);
}

Mat4 Renderer::MotionOf(const engine::Transform& node) const {
  Mat4 result(1);
  if (motion_.empty()) return result;
  for (const engine::Transform* n = &node; n; n = n->Parent())
    if (auto it = FindByKey(motion_, n); it != motion_.end()) result = it->second * result;
  return result;
}

void Renderer::Draw(engine::World& world, int width, int height, const RenderOptions& options) {
  stats_ = {};
  view_ = FitView(width, height, look_.referenceSize.x / look_.referenceSize.y);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
  glClearColor(look_.clearColor.r, look_.clearColor.g, look_.clearColor.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(view_.x, height - view_.y - view_.height, view_.width, view_.height);

  const Eye eye = CameraFor(world, view_);
  UpdateMotion(world);
  glActiveTexture(GL_TEXTURE0);
  DrawMeshes(world, eye, options);
  DrawWorldQuads(world, eye);
  DrawInterface(world);
  glBindSampler(0, 0);
}

void Renderer::DrawMeshes(engine::World& world, const Eye& eye, const RenderOptions& options) {
  meshProgram_->Use();
  glUniformMatrix4fv(meshProgram_->Uniform("uViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(eye.viewProjection));
  glUniform3fv(meshProgram_->Uniform("uLightDirection"), 1,
               glm::value_ptr(glm::normalize(look_.lightDirection)));
  glUniform3fv(meshProgram_->Uniform("uLightColor"), 1,
               glm::value_ptr(Rgb(look_.lightColor, look_.lightIntensity)));
  glUniform3fv(meshProgram_->Uniform("uSkyAmbient"), 1,
               glm::value_ptr(Rgb(look_.skyAmbient, look_.ambient)));
  glUniform3fv(meshProgram_->Uniform("uGroundAmbient"), 1,
               glm::value_ptr(Rgb(look_.groundAmbient, look_.ambient)));
  glUniform1i(meshProgram_->Uniform("uTexture"), 0);
  const GLint uModel = meshProgram_->Uniform("uModel");
  const GLint uNormal = meshProgram_->Uniform("uNormalMatrix");
  const GLint uColor = meshProgram_->Uniform("uColor");
  const GLint uOffset = meshProgram_->Uniform("uUvOffset");
  const GLint uScale = meshProgram_->Uniform("uUvScale");
  const GLint uTextured = meshProgram_->Uniform("uTextured");
  glBindSampler(0, repeatSampler_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);

  auto draw = [&](const engine::MeshRenderer& r, const Mat4& model, unsigned mesh) {
    const engine::Material* m = r.GetMaterial();
    const Vec4 color = m ? ColorToVec(m->color) : Vec4(1);
    glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(model));
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4fv(uColor, 1, glm::value_ptr(color));
    const Vec2 offset = m ? m->mainTextureOffset : Vec2(0);
    const Vec2 scale = m ? m->mainTextureScale : Vec2(1);
    glUniform2fv(uOffset, 1, glm::value_ptr(offset));
    glUniform2fv(uScale, 1, glm::value_ptr(scale));
    const bool textured = m && !m->texture.empty();
    glUniform1i(uTextured, textured ? 1 : 0);
    if (textured) glBindTexture(GL_TEXTURE_2D, textures_->Get(m->texture));
    // The view mirrors Z, so a model that does not mirror shows its outside clockwise.
    glFrontFace(glm::determinant(glm::mat3(model)) > 0 ? GL_CW : GL_CCW);
    const GpuMesh& gpu = *meshes_[mesh];
    glBindVertexArray(gpu.vao);
    glDrawElements(GL_TRIANGLES, gpu.count, GL_UNSIGNED_INT, nullptr);
    ++stats_.meshes;
    ++stats_.drawCalls;
  };

  worldQuads_.clear();
  opaque_.clear();
  transparent_.clear();
  for (const engine::MeshRenderer* r : engine::Render(world).Meshes()) {
    const engine::Transform& t = r->GetTransform();
    const Mat4 model = MotionOf(t) * t.LocalToWorld() * glm::translate(Mat4(1), r->offset) *
                       glm::scale(Mat4(1), r->size);
    const engine::Material* m = r->GetMaterial();
    const float depth = glm::dot(Vec3(model[3]) - eye.position, eye.forward);
    auto mesh = static_cast<unsigned>(r->shape);
    if (r->shape == engine::MeshShape::Capsule || r->shape == engine::MeshShape::Sphere ||
        r->shape == engine::MeshShape::Cylinder) {
      // The radius around the shape's own Y, as wide as it shows on screen.
      const float radius =
          0.5f * std::max(glm::length(Vec3(model[0])), glm::length(Vec3(model[2])));
      if (depth > 0 && radius * eye.pixelsPerUnit / depth < look_.coarseMeshBelowPixels)
        mesh += static_cast<unsigned>(std::size(kShapes));
    }
    (m && m->color.a < 0.999f ? transparent_ : opaque_).push_back({r, model, depth, mesh});
    if (options.colourBlindSymbols && m && !m->symbol.empty() && r->showSymbol)
      Symbol(*r, model, eye);
  }
  // Near to far, so the depth test spares the shading of what is hidden.
  std::sort(opaque_.begin(), opaque_.end(),
            [](const PendingMesh& a, const PendingMesh& b) { return a.depth < b.depth; });
  for (const PendingMesh& p : opaque_) draw(*p.mesh, p.model, p.gpu);
  if (!transparent_.empty()) {
    std::sort(transparent_.begin(), transparent_.end(),
              [](const PendingMesh& a, const PendingMesh& b) { return a.depth > b.depth; });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const PendingMesh& p : transparent_) draw(*p.mesh, p.model, p.gpu);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

}  // namespace platform
