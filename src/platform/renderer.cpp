/*
 * Draws a world in two halves. Gather walks the world and fills lists of meshes and quads together
 * with the eye, the view and the animators' motion; Issue then turns those lists into GL calls.
 * Between the two, DrawIfChanged compares the lists with those last remembered and may leave the
 * second half out, while Draw goes straight on. Init must have succeeded before either is called,
 * and the GL context must be current for Init, drawing and destruction. The lists live in members
 * and are reused from frame to frame, so the order of the steps inside each half matters.
 */
#include "platform/renderer.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/camera.h"
#include "engine/render/animator.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderers.h"
#include "engine/world.h"
#include "gl_api.h"
#include "platform/animator_motion.h"
#include "platform/gl_program.h"
#include "platform/gl_target.h"
#include "platform/gpu_mesh.h"
#include "platform/kept_picture.h"
#include "platform/mesh_batch.h"
#include "platform/mesh_factory.h"
#include "platform/offscreen_target.h"
#include "platform/program_binaries.h"
#include "platform/shaders.h"
#include "platform/stream_buffer.h"
#include "platform/texture_cache.h"

namespace platform {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {
// The order must follow the values of MeshShape: GatherMeshes uses the shape's value as an index
// into meshes_, which Init fills in this order.
constexpr engine::MeshShape kShapes[] = {engine::MeshShape::Box, engine::MeshShape::Cylinder,
                                         engine::MeshShape::Capsule, engine::MeshShape::Sphere,
                                         engine::MeshShape::Plane};

Vec4 ColorToVec(const engine::Color& c) {
  return {c.r, c.g, c.b, c.a};
}
// aModel's four columns, aNormalMatrix's three, aColor and aUvPlace (shaders.cpp).
constexpr GLuint kFirstInstanceAttribute = 3;

Vec3 Rgb(const engine::Color& c, float k = 1) {
  return Vec3(c.r, c.g, c.b) * k;
}

// A sampler bound to a texture unit overrides the filtering and wrapping of the texture itself, so
// one image can repeat in one draw and be clamped in another. The mipmap filter needs textures
// with a complete chain of levels.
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

// What is released here holds GL objects, and so do members that go after this body, such as the
// instance buffer and the programs: the context has to outlive the whole destruction. The samplers
// are plain names with no owner; they are zero when Init ended before making them.
Renderer::~Renderer() {
  kept_.reset();
  multisampled_.reset();
  meshes_.clear();
  batch_.reset();
  worldBatch_.reset();
  meshBatch_.reset();
  textures_.reset();
  if (repeatSampler_) glDeleteSamplers(1, &repeatSampler_);
  if (clampSampler_) glDeleteSamplers(1, &clampSampler_);
}

// Returns the first program's build error and stops there. The batches, textures and meshes are
// made only after the programs, so after an error there is nothing to draw with.
std::optional<std::string> Renderer::Init(const RenderLook& look,
                                          const std::filesystem::path& contentDir,
                                          engine::Task<FontLoad> font) {
  look_ = look;
  programsFromBinaries_ = 0;
  for (auto variant :
       {shaders::MeshVariant::Flat, shaders::MeshVariant::Smooth, shaders::MeshVariant::Textured}) {
    MeshProgram& p = meshPrograms_[static_cast<int>(variant)];
    p.program = std::make_unique<GlProgram>();
    const std::string vertex = shaders::MeshSource(shaders::kMeshVertex, variant);
    const std::string fragment = shaders::MeshSource(shaders::kMeshFragment, variant);
    if (auto e = p.program->Build("mesh", vertex.c_str(), fragment.c_str(), programBinaries_))
      return e;
    programsFromBinaries_ += p.program->FromBinary() ? 1 : 0;
    p.clipPlane = p.program->Uniform("uClipPlane");
  }
  for (auto variant : {shaders::QuadVariant::Untextured, shaders::QuadVariant::Textured}) {
    QuadProgram& p = quadPrograms_[static_cast<int>(variant)];
    p.program = std::make_unique<GlProgram>();
    const std::string vertex = shaders::QuadSource(shaders::kQuadVertex, variant);
    const std::string fragment = shaders::QuadSource(shaders::kQuadFragment, variant);
    if (auto e = p.program->Build("quad", vertex.c_str(), fragment.c_str(), programBinaries_))
      return e;
    programsFromBinaries_ += p.program->FromBinary() ? 1 : 0;
    p.viewProjection = p.program->Uniform("uViewProjection");
    p.texture = p.program->Uniform("uTexture");
    p.clipPlane = p.program->Uniform("uClipPlane");
    // Only borrowed: quadPrograms_ owns the program, so replacing one there means setting this
    // pointer again.
    quadSet_.byVariant[static_cast<int>(variant)] = p.program.get();
  }
  // The driver's compiler holds its tables of built-in functions (some megabytes) from the
  // first compile on; nothing more is compiled, and the first frame's own allocations
  // reuse what they took.
  const int programs = static_cast<int>(std::size(meshPrograms_) + std::size(quadPrograms_));
  // One program built from source is enough to ask for this. When each came from a stored binary,
  // no source was compiled here.
  if (programsFromBinaries_ < programs) program_binaries::ReleaseCompiler();
  batch_ = std::make_unique<QuadBatch>();
  worldBatch_ = std::make_unique<QuadBatch>();
  textures_ = std::make_unique<TextureCache>(contentDir / "images");
  instanceBuffer_ = std::make_unique<StreamBuffer>(GL_ARRAY_BUFFER);
  meshBatch_ = std::make_unique<MeshBatch>();
  // Detail is the outer loop, so the full meshes take places 0 to 4 and the coarse ones 5 to 9.
  // GatherMeshes counts on this when it adds the number of shapes to reach the coarse version.
  for (MeshDetail detail : {MeshDetail::Full, MeshDetail::Coarse})
    for (engine::MeshShape shape : kShapes) {
      const MeshData data = MakeMesh(shape, detail);
      // Offered before the push, while the list's size is still the number this mesh is about to
      // get; IssueMeshes asks for it by the same number.
      meshBatch_->Copies().Offer(static_cast<unsigned>(meshes_.size()), data);
      meshes_.push_back(std::make_unique<GpuMesh>(data));
      // The per-instance attributes; where they start is set at each draw.
      glBindVertexArray(meshes_.back()->vao);
      // Nine attributes, 3 to 11: four model columns, three normal columns, the colour and the
      // texture placement. The vertex array remembers that they are enabled and, through the
      // divisor of 1, that they advance once per instance instead of once per vertex.
      for (GLuint a = kFirstInstanceAttribute; a < kFirstInstanceAttribute + 9; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
      }
      glBindVertexArray(0);
    }
  // Only kept here; the first Gather takes the font up, so Init does not wait for it.
  fontAhead_ = std::move(font);
  fontDue_ = true;
  repeatSampler_ = MakeSampler(GL_REPEAT);
  clampSampler_ = MakeSampler(GL_CLAMP_TO_EDGE);
  return std::nullopt;
}

// Starts from the look's default camera and replaces position, rotation, field of view and clip
// distances together when the world has a main camera. The view's width and height must be above
// zero, as the aspect divides by the height.
Renderer::Eye Renderer::CameraFor(engine::World& world, const ViewRect& view) {
  Vec3 position = look_.cameraPosition;
  // Worked out even when a main camera replaces it. The look's camera position and target must
  // differ: normalising a zero vector gives NaN.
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
  // The flip comes after the inverse: a point 5 units ahead of the camera is at z = 5 in its own
  // space and at -5 for GL. It also mirrors the picture, which is why IssueMeshes has to work out
  // which winding faces the front.
  const Mat4 viewMatrix = glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(placement);
  const float aspect = static_cast<float>(view.width) / static_cast<float>(view.height);
  const Mat4 projection = glm::perspective(glm::radians(fov), aspect, nearClip, farClip);
  // How many view pixels one unit covers at a depth of 1; dividing by the depth gives the size
  // further off. With a height of 960 and a field of 40 degrees it is about 1319, so a unit 22
  // away covers about 60 pixels.
  const float pixelsPerUnit =
      static_cast<float>(view.height) / (2 * std::tan(glm::radians(fov) / 2));
  return {projection * viewMatrix,  position,
          rotation * Vec3(1, 0, 0), rotation * Vec3(0, 1, 0),
          rotation * Vec3(0, 0, 1), pixelsPerUnit};
}

namespace {
// Binary search by address in a list of pairs. The list must be sorted by its first member, as
// UpdateMotion leaves motion_; a miss gives end().
template <typename List, typename Key>
auto FindByKey(List& list, const Key* key) {
  auto it = std::lower_bound(list.begin(), list.end(), key,
                             [](const auto& entry, const Key* k) { return entry.first < k; });
  return it != list.end() && it->first == key ? it : list.end();
}
}  // namespace

// Rebuilds motion_ for this frame and carries each animator's track over from the last one. Tracks
// are copied from tracks_ to liveTracks_ only for animators met now, so those of vanished
// animators drop out without a search for them.
void Renderer::UpdateMotion(engine::World& world) {
  time_ = world.GetClock().Time();
  motion_.clear();
  liveTracks_.clear();
  for (engine::Animator* animator : engine::Render(world).Animators()) {
    auto it = std::lower_bound(
        tracks_.begin(), tracks_.end(), animator,
        [](const AnimatorTrack& t, const engine::Animator* a) { return t.key < a; });
    // An animator without a track starts from its present trigger counts with start times of -1,
    // so triggers pulled before it was first seen set nothing moving.
    AnimatorTrack track = it != tracks_.end() && it->key == animator && it->animator == animator
                              ? *it
                              : AnimatorTrack{animator,
                                              animator,
                                              animator->TriggerCount("IsShaking"),
                                              -1,
                                              animator->TriggerCount("IsLurching"),
                                              -1};
    const int shakes = animator->TriggerCount("IsShaking");
    // Counts are compared, not flags: a new trigger during a shake starts it afresh, and several
    // between two frames start it once.
    if (shakes != track.shakes) {
      track.shakes = shakes;
      track.shakeStart = time_;
    }
    const int lurches = animator->TriggerCount("IsLurching");
    if (lurches != track.lurches) {
      track.lurches = lurches;
      track.lurchStart = time_;
    }
    AnimatorPose pose;
    pose.state = animator->CurrentState();
    pose.normalizedTime = animator->NormalizedTime();
    // Without a clip named like the state, the pose keeps its default length; if several share the
    // name, the last one counts.
    for (const engine::AnimationClip& clip : animator->Clips())
      if (clip.name == pose.state) pose.clipLength = clip.length;
    pose.walking = animator->GetBool("IsWalking");
    pose.sitting = animator->GetBool("IsSitDown");
    pose.hint = animator->GetBool("Shake");
    // An age of -1 means it never began, while 0 is the very frame of the trigger. The times are
    // subtracted before narrowing to float, so a long-running clock does not coarsen the age.
    pose.shakeAge = track.shakeStart >= 0 ? static_cast<float>(time_ - track.shakeStart) : -1;
    pose.lurchAge = track.lurchStart >= 0 ? static_cast<float>(time_ - track.lurchStart) : -1;
    pose.time = time_;
    const Mat4 local = AnimatorMotion(pose, look_.motion);
    // Animators at rest add no entry, which lets MotionOf return at once when nothing moves.
    if (local != Mat4(1)) {
      const Mat4& w = animator->GetTransform().LocalToWorld();
      // The motion is given in the animator's own space; wrapping it in the placement and its
      // inverse makes it a world matrix that can be put in front of any descendant's LocalToWorld.
      // For an animator at x = 10, a turn brings the point back to the origin, turns it and moves
      // it out to 10 again. The placement must be invertible, so no scale may be zero.
      motion_.push_back({&animator->GetTransform(),
                         {w * local * glm::inverse(w), OnlyIdleLoop(pose, look_.motion)}});
    }
    // Kept for animators at rest as well: without the track, the next trigger would be taken for
    // the starting count and missed.
    liveTracks_.push_back(track);
  }
  // Both sorts serve binary searches: the tracks in the next frame's UpdateMotion, the motions in
  // FindByKey during this one.
  std::sort(liveTracks_.begin(), liveTracks_.end(),
            [](const AnimatorTrack& a, const AnimatorTrack& b) { return a.key < b.key; });
  std::sort(motion_.begin(), motion_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // Swapping rather than copying leaves last frame's list to be cleared and refilled with its room
  // intact.
  std::swap(tracks_, liveTracks_);
}

// Joins the motions of the node and its ancestors. Each ancestor's matrix goes on the left, so a
// child's own motion happens first and the parent's then moves the result. onlyIdle may be null;
// it comes out true when nothing moves the node, and false as soon as one motion on the way up is
// more than an idle loop.
Mat4 Renderer::MotionOf(const engine::Transform& node, bool* onlyIdle) const {
  Mat4 result(1);
  if (onlyIdle) *onlyIdle = true;
  if (motion_.empty()) return result;
  for (const engine::Transform* n = &node; n; n = n->Parent())
    if (auto it = FindByKey(motion_, n); it != motion_.end()) {
      result = it->second.matrix * result;
      if (onlyIdle && !it->second.onlyIdle) *onlyIdle = false;
    }
  return result;
}

namespace {
Mat4 LocalMatrix(const engine::Transform& node) {
  return glm::translate(Mat4(1), node.LocalPosition()) * glm::mat4_cast(node.LocalRotation()) *
         glm::scale(Mat4(1), node.LocalScale());
}
}  // namespace

// Gives the placement without the animators' motion, so that two frames can be told to differ by
// motion alone. ChangeSincePresented compares these: equal rests with idle set mean that a moved
// mesh or world quad was moved by idle loops.
Renderer::Rest Renderer::RestOf(const engine::Transform& node, bool onlyIdle, const Mat4& within,
                                Vec3 shift) const {
  Rest rest;
  rest.idle = onlyIdle;
  // Stops at the nearest carrier, which may be the node itself; the loop below then adds nothing
  // and the placement is just `within`.
  for (const engine::Transform* n = &node; n && !rest.carrier; n = n->Parent())
    if (n->CarriedByLoop()) rest.carrier = n;
  // Under a carrier, the placement from the local ones: the same locals give the same
  // bits from frame to frame, where one taken out of the world's would round apart.
  Mat4 placement(1);
  if (rest.carrier) {
    for (const engine::Transform* n = &node; n != rest.carrier; n = n->Parent())
      placement = LocalMatrix(*n) * placement;
  } else {
    placement = node.LocalToWorld();
  }
  placement = placement * within;
  // A key more than a placement under a carrier; any change of the shift changes it.
  if (shift != Vec3(0)) placement = glm::translate(Mat4(1), shift) * placement;
  rest.placement = placement;
  return rest;
}

// Draws whatever the state of the last frame. The lists are still remembered, so a later
// DrawIfChanged compares with this frame.
void Renderer::Draw(engine::World& world, int width, int height, const RenderOptions& options) {
  Gather(world, width, height, options);
  textures_->MakePending();
  RememberPresented(width, height);
  // Drawn elsewhere or over the kept picture: that is no longer what shows.
  if (kept_) kept_->Forget();
  targetHolds_ = false;
  Issue(width, height);
}

// Returns false when nothing was drawn, and the caller then has to go on showing the earlier
// picture. Changes other than idle loops are drawn at once, whatever the two due flags say.
bool Renderer::DrawIfChanged(engine::World& world, int width, int height,
                             const RenderOptions& options, bool idleDue, bool slowIdleDue) {
  Gather(world, width, height, options);
  textures_->MakePending();  // the images this frame asked for first
  const Change change = ChangeSincePresented(width, height);
  // Reads idleLag_, which ChangeSincePresented has just set, so the comparison must come first.
  // With idleLagPixels at 1, idleDue set and slowIdleDue not, a lag of 0.6 pixels waits and one of
  // 1.4 is drawn.
  const bool idleWaits = !idleDue || (!slowIdleDue && idleLag_ < look_.idleLagPixels);
  if (change == Change::Nothing || (change == Change::IdleLoops && idleWaits)) {
    // These quads will not be issued, so the batches are emptied here; the mesh lists are cleared
    // by the next GatherMeshes.
    batch_->Clear();
    worldBatch_->Clear();
    return false;
  }
  IssueChanged(width, height);
  return true;
}

void Renderer::TakeFontWhenDue() {
  if (!fontDue_) return;
  // Cleared before the attempt: a font that cannot be loaded is tried once and warned about once,
  // not in each frame.
  fontDue_ = false;
  if (auto e = TakeFont(std::move(fontAhead_))) {
    engine::Log::Warning(*e + " (the fonts-dejavu-core package has it); texts are not drawn");
  } else {
    // The atlas has to reach the texture before its coverage is released on the line after.
    fontTexture_ = textures_->PutCoverage("@font", font_.AtlasWidth(), font_.AtlasHeight(),
                                          font_.Coverage().data());
    font_.ReleaseCoverage();
  }
}

// The order carries data forward: the font before any text is laid out, the view before the eye
// that takes its aspect from it, and the motion before the meshes that ask MotionOf. GatherMeshes
// empties the world quad lists, so it precedes GatherWorldQuads.
void Renderer::Gather(engine::World& world, int width, int height, const RenderOptions& options) {
  TakeFontWhenDue();
  view_ = FitView(width, height);
  shortcuts_ = options.shortcuts;
  batch_->ChooseVariants(shortcuts_, textures_->White());
  worldBatch_->ChooseVariants(shortcuts_, textures_->White());
  eye_ = CameraFor(world, view_);
  UpdateMotion(world);
  GatherMeshes(world, eye_, options);
  GatherWorldQuads(world, eye_);
  GatherInterface(world);
  GatherOverInterface();
}

// Sends the gathered lists to GL: meshes, then world quads, then the interface over both. The
// scissor is set before the clear because glClear obeys it, which keeps a partial redraw from
// wiping the rest of the picture.
void Renderer::Issue(int width, int height) {
  stats_ = {};
  const bool smooth = BeginMultisample(width, height);
  ScissorToBox(height);
  glViewport(0, 0, width, height);
  // Has to run before the clear: when it finds a backdrop, that mesh's colour becomes the clear
  // colour and IssueMeshes leaves the mesh out.
  FindShortcuts(width, height);
  const Vec3 clear = backdrop_.index >= 0 ? backdrop_.colour : Rgb(look_.clearColor);
  glClearColor(clear.r, clear.g, clear.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // GL counts rows from the bottom and the view from the top. With a target 1000 high and a view
  // 900 high starting at 30, the viewport starts at 1000 - 30 - 900 = 70.
  glViewport(view_.x, height - view_.y - view_.height, view_.width, view_.height);
  glActiveTexture(GL_TEXTURE0);
  if (backdrop_.index >= 0) SetPlaneClipping(true);
  IssueMeshes();
  IssueWorldQuads();
  IssueInterface();
  SetPlaneClipping(false);
  // A sampler left on the unit would go on overriding the settings of textures drawn by others.
  glBindSampler(0, 0);
  if (smooth) ResolveMultisample();  // cut by a partial redraw's scissor, as the drawing was
  glDisable(GL_SCISSOR_TEST);
}

// Turns each mesh renderer into a PendingMesh with its final matrix, colour, program variant and
// level of detail, then sorts them. No mesh is drawn here, so the lists can still be compared with
// the last frame's.
void Renderer::GatherMeshes(engine::World& world, const Eye& eye, const RenderOptions& options) {
  worldQuads_.clear();
  worldRests_.clear();
  opaque_.clear();
  transparent_.clear();
  for (const engine::MeshRenderer* r : engine::Render(world).Meshes()) {
    const engine::Transform& t = r->GetTransform();
    bool onlyIdle = true;
    const Mat4 motion = MotionOf(t, &onlyIdle);
    const Mat4 place = glm::translate(Mat4(1), r->offset), size = glm::scale(Mat4(1), r->size);
    // Read from the right: the size scales the unit shape, the offset moves it in the node's own
    // units without being scaled by that size, the node places it, and the animators move it. The
    // draw shift comes last and is therefore along the world's axes.
    Mat4 model = motion * t.LocalToWorld() * place * size;
    if (r->drawShift != Vec3(0)) model = glm::translate(Mat4(1), r->drawShift) * model;
    const engine::Material* m = r->GetMaterial();
    // Measured along the eye's forward direction from the mesh's origin, not as a straight
    // distance, to match how perspective shrinks things.
    const float depth = glm::dot(Vec3(model[3]) - eye.position, eye.forward);
    auto mesh = static_cast<unsigned>(r->shape);
    if (r->shape == engine::MeshShape::Capsule || r->shape == engine::MeshShape::Sphere ||
        r->shape == engine::MeshShape::Cylinder) {
      // The radius around the shape's own Y, as wide as it shows on screen.
      const float radius =
          0.5f * std::max(glm::length(Vec3(model[0])), glm::length(Vec3(model[2])));
      // With 1319 pixels per unit and a limit of 12, a radius of 0.5 shows as 11 pixels at depth
      // 60 and takes the coarse mesh; at depth 50 it shows as 13.2 and stays full. An origin at or
      // behind the eye keeps the full mesh and avoids dividing by zero.
      if (depth > 0 && radius * eye.pixelsPerUnit / depth < look_.coarseMeshBelowPixels)
        mesh += static_cast<unsigned>(std::size(kShapes));
    }
    // The renderer's blend colour wins over the material's, and white stands in when there is
    // neither. The variant starts as Smooth and is changed below for textured, box and plane
    // meshes.
    PendingMesh pending{r,
                        model,
                        RestOf(t, onlyIdle, place * size, r->drawShift),
                        r->blendColor ? ColorToVec(*r->blendColor)
                        : m           ? ColorToVec(m->color)
                                      : Vec4(1),
                        Vec2(0),
                        Vec2(1),
                        depth,
                        mesh,
                        static_cast<unsigned>(shaders::MeshVariant::Smooth),
                        0};
    if (m && !m->texture.empty()) {
      pending.variant = static_cast<unsigned>(shaders::MeshVariant::Textured);
      pending.uvOffset = m->mainTextureOffset;
      pending.uvScale = m->mainTextureScale;
      pending.texture = textures_->Get(m->texture);
    } else if (r->shape == engine::MeshShape::Box || r->shape == engine::MeshShape::Plane) {
      pending.variant = static_cast<unsigned>(shaders::MeshVariant::Flat);
    }
    (pending.color.a < 0.999f ? transparent_ : opaque_).push_back(pending);
    // The symbol gets the mesh's matrix twice, with the animators' motion and without it.
    if (options.colourBlindSymbols && m && !m->symbol.empty() && r->showSymbol)
      Symbol(*r, model, pending.rest,
             glm::translate(Mat4(1), r->drawShift) * t.LocalToWorld() * place * size, eye);
  }
  // Near to far, so the depth test spares the shading of what is hidden; transparent
  // ones far to near over them. Equal depths keep one order from frame to frame.
  std::sort(opaque_.begin(), opaque_.end(), [](const PendingMesh& a, const PendingMesh& b) {
    // Ties go by the renderer's address, since std::sort promises no order for equals and two
    // meshes at one depth could otherwise swap between frames.
    return a.depth != b.depth ? a.depth < b.depth : a.mesh < b.mesh;
  });
  std::sort(transparent_.begin(), transparent_.end(),
            [](const PendingMesh& a, const PendingMesh& b) {
              return a.depth != b.depth ? a.depth > b.depth : a.mesh < b.mesh;
            });
}

// Sets the uniforms, groups the visible meshes into runs of one kind, writes their instances in
// one go and draws run by run. It leaves blending, culling, depth writes and the front face as the
// quads after it expect.
void Renderer::IssueMeshes() {
  // Uniforms belong to a program, so each variant needs its own copy of the frame's values. The
  // clip plane is set even when clipping is off.
  for (const MeshProgram& p : meshPrograms_) {
    const GlProgram& program = *p.program;
    program.Use();
    glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(eye_.viewProjection));
    glUniform3fv(program.Uniform("uLightDirection"), 1,
                 glm::value_ptr(glm::normalize(look_.lightDirection)));
    glUniform3fv(program.Uniform("uLightColor"), 1,
                 glm::value_ptr(Rgb(look_.lightColor, look_.lightIntensity)));
    glUniform3fv(program.Uniform("uSkyAmbient"), 1,
                 glm::value_ptr(Rgb(look_.skyAmbient, look_.ambient)));
    glUniform3fv(program.Uniform("uGroundAmbient"), 1,
                 glm::value_ptr(Rgb(look_.groundAmbient, look_.ambient)));
    glUniform1i(program.Uniform("uTexture"), 0);
    glUniform4fv(p.clipPlane, 1, glm::value_ptr(backdrop_.clipPlane));
  }
  // Repeating lets a texture's offset and scale run past one image, as a sliding belt's do.
  glBindSampler(0, repeatSampler_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);

  meshDraws_.Clear();
  // An unmirrored model has a positive determinant and is mirrored once by the view, hence
  // clockwise. One scaled by (-1, 1, 1) has a negative determinant: the two mirrorings cancel and
  // it stays counter-clockwise.
  auto add = [&](const PendingMesh& p, bool blended) {
    // The view mirrors Z, so a model that does not mirror shows its outside clockwise.
    const MeshDraws::Kind kind{
        p.gpu, p.variant,
        p.variant == static_cast<unsigned>(shaders::MeshVariant::Textured) ? p.texture : 0u,
        glm::determinant(glm::mat3(p.model)) > 0};
    meshDraws_.Add(kind, blended, p.model, p.color, p.uvOffset, p.uvScale);
  };
  // Opaque meshes go in before transparent ones, in the order they were sorted. The backdrop is
  // skipped because the clear has already painted it.
  for (size_t i = 0; i < opaque_.size(); ++i)
    if (static_cast<int>(i) != backdrop_.index && !Hidden(opaque_[i])) add(opaque_[i], false);
  for (const PendingMesh& p : transparent_)
    if (!Hidden(p)) add(p, true);
  meshDraws_.Finish();
  const std::vector<MeshInstance>& instances = meshDraws_.Instances();
  // One write holds the instances of all runs. It returns the byte where they begin, so a run
  // whose first instance is 10 starts at base plus ten times the instance size.
  const size_t base =
      instanceBuffer_->Write(instances.data(), instances.size() * sizeof(MeshInstance));

  // One past the last variant, so that the first run always binds its program.
  unsigned current = std::size(meshPrograms_);
  bool blending = false;
  for (const MeshDraws::Run& run : meshDraws_.Runs()) {
    if (run.kind.variant != current) {
      current = run.kind.variant;
      meshPrograms_[current].program->Use();
    }
    // Blending is switched on once and not off again inside the loop, so blended runs must follow
    // the opaque ones.
    if (run.blended && !blending) {
      blending = true;
      glEnable(GL_BLEND);
      // Alpha has its own factors so that it adds up as coverage: half-transparent over opaque
      // gives 0.5 + 1 × 0.5 = 1, where the colour's factors would leave 0.75.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      // Transparent meshes are still hidden by opaque ones in front, but leave no depth of their
      // own that would cut out others behind them.
      glDepthMask(GL_FALSE);
    }
    if (run.kind.variant == static_cast<unsigned>(shaders::MeshVariant::Textured))
      glBindTexture(GL_TEXTURE_2D, run.kind.texture);
    glFrontFace(run.kind.clockwise ? GL_CW : GL_CCW);
    stats_.meshes += static_cast<int>(run.count);
    // A mesh the batch has taken is drawn from its copies and may need several calls, so Draw
    // reports how many. The rest take one instanced call per run.
    if (shortcuts_ && meshBatch_->Copies().Takes(run.kind.gpu)) {
      stats_.drawCalls +=
          meshBatch_->Draw(run.kind.gpu, std::span(instances).subspan(run.first, run.count));
      continue;
    }
    ++stats_.drawCalls;
    const GpuMesh& gpu = *meshes_[run.kind.gpu];
    glBindVertexArray(gpu.vao);
    // glVertexAttribPointer records the buffer bound at the time of the call, so this binding has
    // to precede the attribute calls below.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_->Id());
    const size_t at = base + run.first * sizeof(MeshInstance);
    const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    auto attribute = [&](GLuint index, GLint size, size_t offset) {
      glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, BufferOffset(at + offset));
    };
    // A column of the model is four floats, so columns start 16 bytes apart; one of the normal
    // matrix is three floats, 12 bytes apart. MeshInstance must keep both packed without padding.
    for (GLuint c = 0; c < 4; ++c)
      attribute(kFirstInstanceAttribute + c, 4, offsetof(MeshInstance, model) + c * 16);
    for (GLuint c = 0; c < 3; ++c)
      attribute(kFirstInstanceAttribute + 4 + c, 3, offsetof(MeshInstance, normal) + c * 12);
    attribute(kFirstInstanceAttribute + 7, 4, offsetof(MeshInstance, color));
    attribute(kFirstInstanceAttribute + 8, 4, offsetof(MeshInstance, uvPlace));
    glDrawElementsInstanced(GL_TRIANGLES, gpu.count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(run.count));
  }
  if (blending) {
    // Depth writes must come back on: glClear obeys the mask too, and the next frame's depth would
    // otherwise not be cleared.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  // Unbound so that later buffer and attribute calls do not alter the last mesh's vertex array.
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

}  // namespace platform
