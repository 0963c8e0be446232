#pragma once
// How the renderer makes things look, read from content/render/look.json: the light,
// the sky, the font, the camera used when a scene has none, the colour-blind symbols
// and how animator states move what they animate.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/render/color.h"

namespace platform {

struct MotionLook {
  float walkBob = 0.08f;       // local units up and down per step
  float walkHz = 2.2f;         // steps per second
  float walkSway = 4.f;        // degrees of side lean per step
  float sitSquash = 0.8f;      // height kept while seated
  float idleBob = 0.04f;       // local units of the bob on the water
  float idleRoll = 1.5f;       // degrees of roll on the water
  float shakeDegrees = 10.f;   // turn of an impact shake at its start
  float shakeSeconds = 0.45f;  // how long a shake lasts when its state gives no length
  float shakeHz = 9.f;
  float hintDegrees = 12.f;  // the idle hint's wiggle
  float hintHz = 4.f;
  // A blocked boat's lurch ("IsLurching"), seen whatever its own length: a push of
  // this many local units ahead and back over this long.
  float lurchDistance = 0.6f;
  float lurchSeconds = 0.4f;
};

struct RenderLook {
  engine::Color clearColor{0.5f, 0.77f, 0.91f, 1};
  std::filesystem::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  engine::Vec2 referenceSize{540, 960};  // the design's view, portrait

  engine::Vec3 lightDirection{-0.35f, -1.f, 0.45f};  // the way the light travels
  engine::Color lightColor{1.f, 0.96f, 0.88f, 1};
  float lightIntensity = 0.5f;
  engine::Color skyAmbient{0.86f, 0.92f, 1.f, 1};
  engine::Color groundAmbient{0.55f, 0.6f, 0.66f, 1};
  float ambient = 0.62f;

  engine::Vec3 cameraPosition{0, 22, -14};
  engine::Vec3 cameraLookAt{0, 0, 1};
  float cameraFieldOfView = 40;

  float symbolSize = 0.7f;  // of the smaller horizontal side of the mesh
  // Round shapes narrower on screen than this many pixels across their radius are drawn
  // at the coarse level of detail: its outline then strays from the round one by under
  // half a pixel.
  float coarseMeshBelowPixels = 12;
  // A window presents its last frame again while nothing in view has moved by this
  // many pixels or more since it was drawn, and no colour, image or text has changed:
  // a board at rest costs next to nothing. 0 redraws on any change at all.
  float redrawFromPixels = 0.5f;
  // A frame whose only changes are idle loops (a boat's bob on the water, a running
  // belt's slide) is drawn at most this often a second; the world still steps every
  // frame. Anything else that changed is drawn at once.
  float idleFramesPerSecond = 30;
  // While every idle loop shows less than this many pixels away from where it is now
  // (a slow bob), its frame waits for the slower pace below: a lag under a pixel does
  // not show, and the frames it spares are most of the cost of a board at rest.
  float idleLagPixels = 1;
  float slowIdleFramesPerSecond = 10;
  // A frame that changed in no more than this share of the view redraws only the
  // rectangle around what changed; a larger change redraws the whole view. 0 always
  // redraws the whole view.
  float partialRedrawUpToShare = 0.4f;
  int partialRedrawBoxes = 4;  // at most, each drawn on its own (1 to 8)
  // Samples per pixel where edges are drawn smooth (display.smooth_edges): frames are
  // drawn into a multisampled picture of the renderer's own and resolved where they
  // were drawn. More than the driver offers takes the most it offers.
  int multisample = 4;
  // Images play can show at any moment (the passengers' emoji bubbles): made one a
  // frame after the first frame is on screen, so neither the first frame nor a frame
  // of play waits on making one.
  std::vector<std::string> imagesAhead;

  MotionLook motion;
};

// Missing fields keep their defaults; a malformed file is an error naming it.
std::optional<std::string> LoadRenderLook(const std::filesystem::path& file, RenderLook& look);

}  // namespace platform
