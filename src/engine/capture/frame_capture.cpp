/*
 * Finds the world's FrameCapture system, adding one when there is none.
 */
#include "engine/capture/frame_capture.h"

#include "engine/world.h"

namespace engine {

FrameCapture& Capture(World& world) {
  if (FrameCapture* capture = world.GetSystem<FrameCapture>()) return *capture;
  return world.AddSystem<FrameCapture>();
}

}  // namespace engine
