#pragma once
// Draws a world: every live mesh, sprite, world text and particle effect of its
// RenderScene through the main camera (or the look's default camera when the scene
// has none), then its user interface on top. Needs a current OpenGL 3.3 core context
// from construction to destruction.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/ui_system.h"
#include "platform/draw_shortcuts.h"
#include "platform/font_atlas.h"
#include "platform/image.h"
#include "platform/mesh_draws.h"
#include "platform/particle_look.h"
#include "platform/quad_batch.h"
#include "platform/render_look.h"
#include "platform/screen_box.h"
#include "platform/view_fit.h"

namespace engine {
class Animator;
class MeshRenderer;
class Transform;
class World;
}  // namespace engine

namespace platform {

class GlProgram;
class KeptPicture;
class MeshBatch;
class OffscreenTarget;
class StreamBuffer;
class TextureCache;
struct GpuMesh;

struct RenderOptions {
  // Draw each material's symbol on its meshes ("display.colour_blind_symbols").
  bool colourBlindSymbols = false;
  // Draw the same picture with less work (draw_shortcuts.h, the cheaper quad programs);
  // off only to check that it is the same.
  bool shortcuts = true;
};

struct RenderStats {
  int meshes = 0;
  int quads = 0;  // sprites, glyphs, particles, symbols and interface pieces
  int drawCalls = 0;
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Builds the programs and meshes. Returns an error text, or nothing. The font is taken
  // when the first frame is gathered; a missing font is only logged then (texts are not
  // drawn). `font`, when given, is the look's font loading already (LoadFontAhead);
  // otherwise it is loaded then.
  std::optional<std::string> Init(const RenderLook& look, const std::filesystem::path& contentDir,
                                  engine::Task<FontLoad> font = {});
  // Before Init: the programs load from the binaries kept in `folder` on an earlier run
  // and are kept there when built (program_binaries.h). Without it they are compiled.
  void KeepProgramsIn(std::filesystem::path folder) { programBinaries_ = std::move(folder); }
  // How many of the programs Init built were loaded from kept binaries.
  int ProgramsFromBinaries() const { return programsFromBinaries_; }

  // Draws into the whole drawable of `width` x `height` pixels; the view is fitted with
  // FitView (all of it), and the main camera's viewport is set to it so taps meet what is drawn.
  void Draw(engine::World& world, int width, int height, const RenderOptions& options);
  // Draws as Draw does, unless the picture would show what the last one drawn shows
  // (look.redrawFromPixels): then it draws nothing and answers false, and the window
  // can present its last frame again.
  // `idleDue` false: a frame whose only changes are idle loops (a bob, a belt's slide)
  // is not drawn either; the loop says when one is due (IdleFrameSeconds).
  // `slowIdleDue` false: nor is one whose idle loops all lag by less than the look's
  // idleLagPixels (SlowIdleFrameSeconds).
  bool DrawIfChanged(engine::World& world, int width, int height, const RenderOptions& options,
                     bool idleDue = true, bool slowIdleDue = true);
  // The least time between two frames drawn for idle loops alone, and for slow ones.
  double IdleFrameSeconds() const { return 1.0 / look_.idleFramesPerSecond; }
  double SlowIdleFrameSeconds() const { return 1.0 / look_.slowIdleFramesPerSecond; }
  // The next DrawIfChanged draws: what was presented is gone (exposed, resized).
  void Invalidate() { presented_.valid = false; }
  // Whether the framebuffer drawn into keeps its picture from one DrawIfChanged to the
  // next (a window shown by copying parts of it): then a changed frame is drawn there,
  // and in part; else it is drawn into a picture of the renderer's own and copied out.
  void SetTargetKeepsPicture(bool keeps) { targetKeeps_ = keeps; }
  // The parts of the drawable the last DrawIfChanged that drew drew again.
  std::span<const PixelRect> DrawnRects() const { return {drawnRects_, drawnCount_}; }
  // The game view of the last Draw, in drawable pixels.
  const ViewRect& View() const { return view_; }
  const RenderStats& Stats() const { return stats_; }
  // While on, each DrawIfChanged says what made its frame differ from the one last
  // drawn (the first change found, and whose it is): RedrawReason, empty when nothing
  // did. A diagnostic (bench-window --why-drawn); it costs a text per changed frame.
  void ExplainRedraws(bool on) { explain_ = on; }
  const std::string& RedrawReason() const { return why_; }

  // Smooth edges (multisampled drawing) on, off, or on unless OpenGL is a software
  // rasteriser, where it would cost each frame about three times its work. Answers
  // whether they are on. Call after Init.
  enum class SmoothEdges { Off, On, Auto };
  bool SetSmoothEdges(SmoothEdges mode);
  bool EdgesSmooth() const { return samples_ > 0; }

  // Makes the next of look.imagesAhead not made yet; the loop calls it after a frame is
  // on screen. False once every one is made (it then costs nothing).
  bool MakeImageAhead();
  size_t ImagesMadeAhead() const { return imagesAheadMade_; }

  // The drawable's pixels as drawn so far, rows top to bottom, opaque.
  Image ReadPixels(int width, int height) const;

 private:
  struct Eye {
    engine::Mat4 viewProjection;
    engine::Vec3 position, right, up, forward;
    float pixelsPerUnit = 1;  // on screen, of a length 1 unit ahead of the eye, across it
  };
  // Where a drawn thing rests: its placement without the drawing's own motion, taken
  // relative to the node an idle loop carries (a boat riding a running belt) when one
  // carries it. A thing whose rest stayed, with a motion of idle loops at most, changed
  // by idle loops alone.
  struct Rest {
    engine::Mat4 placement{1};
    const engine::Transform* carrier = nullptr;  // compared, never followed
    bool idle = false;                           // its motion is an idle loop at most
    bool operator==(const Rest&) const = default;
  };
  // `shift` is the presentation's own shift in world space (MeshRenderer::drawShift).
  Rest RestOf(const engine::Transform& node, bool onlyIdle, const engine::Mat4& within,
              engine::Vec3 shift) const;
  Eye CameraFor(engine::World& world, const ViewRect& view);
  void UpdateMotion(engine::World& world);
  // The font of the look into font_, from `ahead` when it loaded that file.
  std::optional<std::string> TakeFont(engine::Task<FontLoad> ahead);
  // Takes the font Init was given, once, when a frame first lays out texts: by then the
  // world's first step has run beside its rasterising, which Init would wait for.
  void TakeFontWhenDue();
  // The drawing's own motion of a node: its animators' and its ancestors'. `onlyIdle`,
  // when given, says whether that motion is at most idle loops.
  engine::Mat4 MotionOf(const engine::Transform& node, bool* onlyIdle = nullptr) const;
  // `still` is `model` without the drawing's own motion: where it sorts among the others.
  void Symbol(const engine::MeshRenderer& mesh, const engine::Mat4& model, const Rest& rest,
              const engine::Mat4& still, const Eye& eye);
  // A frame is gathered first (what to draw, with every value a draw call takes), then
  // issued to GL; between the two it can be compared with the frame last drawn.
  void Gather(engine::World& world, int width, int height, const RenderOptions& options);
  void GatherMeshes(engine::World& world, const Eye& eye, const RenderOptions& options);
  void GatherWorldQuads(engine::World& world, const Eye& eye);
  void GatherInterface(engine::World& world);
  // The particles of effects drawn over the interface, as its last quads.
  void GatherOverInterface();
  void Issue(int width, int height);
  void IssueMeshes();
  void IssueWorldQuads();
  void IssueInterface();
  // Sets the quad programs' uniforms; the world pass clips at `clipPlane` where
  // GL_CLIP_DISTANCE0 is on.
  const QuadPrograms& UseQuadPrograms(const engine::Mat4& viewProjection,
                                      const engine::Vec4& clipPlane);
  // What changed since the frame last drawn by DrawIfChanged (redraw_check.cpp).
  enum class Change { Nothing, IdleLoops, Other };
  Change ChangeSincePresented(int width, int height) const;
  // `change`, with why_ set to say why when explaining.
  Change Explained(Change change, const char* why, const engine::MeshRenderer* mesh = nullptr,
                   const QuadVertex* quad = nullptr, const char* how = "") const;
  bool explain_ = false;
  mutable std::string why_;
  // Of the last ChangeSincePresented: how far, in view pixels, the idle loop that moved
  // most on screen is from where it was drawn.
  mutable float idleLag_ = 0;
  void RememberPresented(int width, int height);
  // Partial redraw (partial_redraw.cpp): a changed frame is drawn into the kept
  // picture, only in the boxes around what changed when they are small, and then
  // copied to the window.
  void IssueChanged(int width, int height);
  bool ChangedArea(int width, int height);
  void RememberTaken();
  void IssueBox(int width, int height, const ScreenBox& box);
  void ScissorToBox(int height) const;
  // Glyph quads of `text` whose block's top-left is `origin`; `right` and `down` span one
  // line height each. World texts go to the sorted list, interface texts to the batch.
  void AddText(const std::string& text, float align, engine::Vec3 origin, engine::Vec3 right,
               engine::Vec3 down, const engine::Vec4& color, const Eye* world);

  RenderLook look_;
  std::filesystem::path programBinaries_;
  int programsFromBinaries_ = 0;
  // One program per shaders::MeshVariant, with the locations a draw sets.
  struct MeshProgram {
    std::unique_ptr<GlProgram> program;
    int clipPlane = -1;
  };
  MeshProgram meshPrograms_[3];
  MeshDraws meshDraws_;  // this Issue's meshes as instanced draws
  std::unique_ptr<StreamBuffer> instanceBuffer_;
  std::unique_ptr<MeshBatch> meshBatch_;  // runs of small shapes as one plain draw
  // One program per shaders::QuadVariant.
  struct QuadProgram {
    std::unique_ptr<GlProgram> program;
    int viewProjection = -1, texture = -1, clipPlane = -1;
  };
  QuadProgram quadPrograms_[2];
  QuadPrograms quadSet_;
  std::unique_ptr<QuadBatch> batch_;       // the interface
  std::unique_ptr<QuadBatch> worldBatch_;  // the transparent world pass
  std::unique_ptr<TextureCache> textures_;
  // By engine::MeshShape, then the same shapes' coarse level (MeshDetail::Coarse).
  std::vector<std::unique_ptr<GpuMesh>> meshes_;
  FontAtlas font_;
  engine::Task<FontLoad> fontAhead_;
  bool fontDue_ = false;        // Init ran and the font is not taken yet
  size_t imagesAheadNext_ = 0;  // into look_.imagesAhead
  size_t imagesAheadMade_ = 0;
  unsigned fontTexture_ = 0;
  unsigned repeatSampler_ = 0;
  unsigned clampSampler_ = 0;

  // The motion each live animator gives what is under it, this frame. Both lists are
  // sorted by address and keep their room between frames, so a steady frame
  // allocates nothing.
  struct AnimatorTrack {
    const engine::Animator* key = nullptr;
    engine::Ref<engine::Animator> animator;
    int shakes = 0;
    double shakeStart = -1;
    int lurches = 0;
    double lurchStart = -1;
  };
  std::vector<AnimatorTrack> tracks_, liveTracks_;
  struct Motion {
    engine::Mat4 matrix;  // world-space
    bool onlyIdle;        // an idle loop at most (OnlyIdleLoop)
  };
  std::vector<std::pair<const engine::Transform*, Motion>> motion_;
  double time_ = 0;

  // This frame's meshes, split for drawing.
  struct PendingMesh {
    const engine::MeshRenderer* mesh;  // only to keep the order of equal depths steady
    engine::Mat4 model;
    Rest rest;
    engine::Vec4 color;
    engine::Vec2 uvOffset, uvScale;
    float depth;
    unsigned gpu;      // index into meshes_
    unsigned variant;  // index into meshPrograms_
    unsigned texture;  // of the textured variant
  };
  std::vector<PendingMesh> opaque_, transparent_;
  Eye eye_;

  // Transparent quads of the world pass, sorted far to near; reused between frames.
  struct WorldQuad {
    float depth;
    uint32_t order;  // ties keep the order they were added in
    unsigned texture;
    QuadCorners corners;
    engine::Vec2 uvMin, uvMax;
    engine::Vec4 color;
    Rest rest;
  };
  void AddWorldQuad(const Eye& eye, unsigned texture, const QuadCorners& corners,
                    engine::Vec2 uvMin, engine::Vec2 uvMax, const engine::Vec4& color,
                    const Rest& rest, const engine::Vec3* sortAt = nullptr);
  std::vector<WorldQuad> worldQuads_;
  std::vector<Rest> worldRests_;          // of each quad of worldBatch_
  std::vector<WorldQuad> overInterface_;  // corners in view pixels
  std::vector<engine::Particle> particles_;
  std::vector<GlyphQuad> glyphs_;
  std::vector<engine::UiPlacement> placed_;

  ViewRect view_;
  RenderStats stats_;

  // This frame's shortcuts (draw_shortcuts.cpp), found before it is issued.
  bool shortcuts_ = true;
  struct Backdrop {
    int index = -1;  // of the plane in opaque_ that is drawn as the clear colour
    engine::Vec3 colour{0};
    engine::Vec4 clipPlane{0};  // what lies below it is clipped away
  };
  Backdrop backdrop_;
  static constexpr int kMostCovers = 4;
  ScreenBox covers_[kMostCovers];  // opaque interface rectangles
  int coverCount_ = 0;
  void FindShortcuts(int width, int height);
  // Wholly behind an opaque interface rectangle or off the view.
  bool Hidden(const PendingMesh& mesh) const;

  // What the last frame drawn by DrawIfChanged showed; the lists keep their room.
  struct Presented {
    bool valid = false;
    int width = 0, height = 0;
    ViewRect view;
    engine::Mat4 viewProjection{1};
    std::vector<PendingMesh> opaque, transparent;
    std::vector<QuadVertex> world, interface;
    std::vector<QuadBatch::Run> worldRuns, interfaceRuns;
    std::vector<Rest> worldRests;
  };
  Presented presented_;
  std::unique_ptr<KeptPicture> kept_;
  // Multisampling (multisample.cpp): Issue draws into multisampled_ and resolves into
  // the framebuffer bound when it began.
  bool BeginMultisample(int width, int height);
  void ResolveMultisample();
  int samples_ = 0;
  std::unique_ptr<OffscreenTarget> multisampled_;
  int resolveInto_ = 0;
  bool targetKeeps_ = false;
  bool targetHolds_ = false;  // the target keeps and shows the picture presented_ tells
  PixelRect drawnRects_[DirtyArea::kMostBoxes];
  size_t drawnCount_ = 0;
  const ScreenBox* box_ = nullptr;  // the part of the view Issue draws; null: all of it
  DirtyArea dirty_;
  // Each mesh and quad of the frame against itself as last drawn: the same, moved by
  // under redrawFromPixels (left as drawn), or to draw again; where it was and is.
  struct Slot {
    enum State : uint8_t { Same, Small, Taken } state;
    uint32_t from;  // a mesh's place in the frame last drawn (meshes sort by depth)
    ScreenBox was, is;
  };
  std::vector<Slot> slots_;
  std::vector<std::pair<const engine::MeshRenderer*, uint32_t>> drawnOrder_;
  std::vector<PendingMesh> drawnMeshes_;
};

}  // namespace platform
