#pragma once
// Turns an animator's state and parameters into motion of what it animates: passengers
// walk ("IsWalking") and sit ("IsSitDown"), boats bob in their "Idle" state and shake
// on "IsShaking" (or in a state named like a shake) and push ahead and back on
// "IsLurching", the idle hint wiggles ("Shake").
// The motion is a local transform applied under the animator's object when drawing;
// the scene's own transforms are never changed.

#include <string_view>

#include "engine/math.h"
#include "platform/render_look.h"

namespace platform {

struct AnimatorPose {
  std::string_view state;
  float normalizedTime = 0;  // of the state's clip, may pass 1 on loops
  float clipLength = 1;      // seconds
  bool walking = false;
  bool sitting = false;
  bool hint = false;
  float shakeAge = -1;  // seconds since a shake began; negative: none
  float lurchAge = -1;  // seconds since a lurch began; negative: none
  double time = 0;      // the world's scaled time, for steady cycles
};

engine::Mat4 AnimatorMotion(const AnimatorPose& pose, const MotionLook& look);
// Whether the pose's motion is at most an idle loop (the bob on the water, the idle
// hint's rocking) over a steady pose: nothing the player must see at once, so it may
// be drawn less often.
bool OnlyIdleLoop(const AnimatorPose& pose, const MotionLook& look);

}  // namespace platform
