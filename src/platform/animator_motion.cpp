#include "platform/animator_motion.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>

namespace platform {

namespace {
constexpr float kTau = 2 * std::numbers::pi_v<float>;

bool Mentions(std::string_view text, std::string_view word) {
  auto lower = [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  return std::search(text.begin(), text.end(), word.begin(), word.end(),
                     [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
}
}  // namespace

namespace {
float ShakeAge(const AnimatorPose& pose) {
  if (pose.shakeAge < 0 && Mentions(pose.state, "shak"))
    return std::clamp(pose.normalizedTime, 0.f, 1.f) * pose.clipLength;
  return pose.shakeAge;
}
}  // namespace

bool OnlyIdleLoop(const AnimatorPose& pose, const MotionLook& look) {
  const float shakeAge = ShakeAge(pose);
  const bool shaking = shakeAge >= 0 && shakeAge < std::max(look.shakeSeconds, 1e-3f);
  const bool lurching = pose.lurchAge >= 0 && pose.lurchAge < look.lurchSeconds;
  // The idle hint rocks on a loop of its own until the player acts: an idle loop too.
  return !pose.walking && !shaking && !lurching;
}

engine::Mat4 AnimatorMotion(const AnimatorPose& pose, const MotionLook& look) {
  engine::Mat4 m(1.f);
  const auto t = static_cast<float>(pose.time);
  const float shakeAge = ShakeAge(pose);

  if (pose.walking) {
    const float phase = t * look.walkHz * kTau;
    m = glm::translate(m, {0, look.walkBob * std::abs(std::sin(phase)), 0});
    m = glm::rotate(m, glm::radians(look.walkSway) * std::sin(phase), {0, 0, 1});
  } else if (Mentions(pose.state, "idle") && !pose.sitting) {
    // The clip's own time sets the phase, so boats started at random frames bob apart.
    const float phase = pose.normalizedTime * kTau;
    m = glm::translate(m, {0, look.idleBob * std::sin(phase), 0});
    m = glm::rotate(m, glm::radians(look.idleRoll) * std::sin(phase + 1.3f), {0, 0, 1});
  }
  if (pose.sitting) m = glm::scale(m, {1, look.sitSquash, 1});
  if (pose.hint)
    m = glm::rotate(m, glm::radians(look.hintDegrees) * std::sin(t * look.hintHz * kTau),
                    {0, 0, 1});
  // The push ahead and back, slowing at its far end: seen even when the boat ahead
  // leaves the lurch itself no room.
  if (pose.lurchAge >= 0 && pose.lurchAge < look.lurchSeconds)
    m = glm::translate(
        m, {0, 0, look.lurchDistance * std::sin(pose.lurchAge / look.lurchSeconds * kTau / 2)});
  const float shakeLength = std::max(look.shakeSeconds, 1e-3f);
  if (shakeAge >= 0 && shakeAge < shakeLength) {
    const float fade = 1 - shakeAge / shakeLength;
    m = glm::rotate(
        m, glm::radians(look.shakeDegrees) * fade * std::sin(shakeAge * look.shakeHz * kTau),
        {0, 1, 0});
  }
  return m;
}

}  // namespace platform
