/*
 * Checks how an animator's pose becomes a matrix and how a particle becomes a drawn size and
 * colour, with no window or world needed. Each motion test fills in a pose by hand, asks for its
 * matrix and looks at where one chosen point lands. Most expected sizes are read from a default
 * look, so retuning that look moves the expectations with it; the literal bounds hold whatever the
 * tuning.
 */
#include <gtest/gtest.h>

#include "platform/animator_motion.h"
#include "platform/particle_look.h"

namespace {

using engine::Mat4;
using engine::Vec3;

// The fourth coordinate of 1 makes translation count. The origin shows pure displacement, the
// default point one unit up also shows a change of height, and {1, 0, 0} shows turns.
Vec3 Moved(const Mat4& m, Vec3 p = {0, 1, 0}) {
  return Vec3(m * engine::Vec4(p, 1));
}

TEST(AnimatorMotion, AnAnimatorAtRestInNoKnownStateMovesNothing) {
  platform::AnimatorPose pose;
  pose.state = "Default";
  pose.time = 3.3;
  EXPECT_EQ(platform::AnimatorMotion(pose, {}), Mat4(1));
}

TEST(AnimatorMotion, WalkingBobsUpAndSittingLowersAndShakesFadeOut) {
  const platform::MotionLook look;
  platform::AnimatorPose walk;
  walk.walking = true;
  float highest = 0;
  // Steps of 0.01 s must pass close enough to a crest for the peak to match within 1e-3.
  for (double t = 0; t < 1; t += 0.01) {
    walk.time = t;
    highest = std::max(highest, Moved(platform::AnimatorMotion(walk, look), {0, 0, 0}).y);
    EXPECT_GE(Moved(platform::AnimatorMotion(walk, look), {0, 0, 0}).y, -1e-5f);
  }
  EXPECT_NEAR(highest, look.walkBob, 1e-3f);

  platform::AnimatorPose sit;
  sit.sitting = true;
  // The point starts at height 1, so the height it lands at is the squash factor itself.
  EXPECT_NEAR(Moved(platform::AnimatorMotion(sit, look)).y, look.sitSquash, 1e-5f);

  platform::AnimatorPose shake;
  shake.state = "Idle";
  shake.shakeAge = look.shakeSeconds * 0.3f;
  const Mat4 during = platform::AnimatorMotion(shake, look);
  shake.shakeAge = look.shakeSeconds * 1.01f;
  shake.normalizedTime = 0.5f;  // the idle bob's zero crossing
  const Vec3 after = Moved(platform::AnimatorMotion(shake, look), {1, 0, 0});
  EXPECT_GT(glm::length(Moved(during, {1, 0, 0}) - Vec3(1, 0, 0)), 0.05f);
  EXPECT_NEAR(after.z, 0, 1e-3f) << "no turn once the shake is over";
}

// However short the lurch's own move, it is drawn as a push ahead (local +Z, the
// boat's heading) and back over lurchSeconds.
TEST(AnimatorMotion, ALurchPushesTheBoatAheadAndBackOverItsOwnLength) {
  const platform::MotionLook look;
  platform::AnimatorPose pose;
  // The calls share one pose and each overwrites its lurch age, so their order does not matter.
  auto ahead = [&](float age) {
    pose.lurchAge = age;
    return Moved(platform::AnimatorMotion(pose, look), {0, 0, 0});
  };
  EXPECT_NEAR(ahead(look.lurchSeconds / 2).z, look.lurchDistance, 1e-4f) << "furthest midway";
  EXPECT_GT(ahead(look.lurchSeconds / 4).z, 0.3f * look.lurchDistance);
  EXPECT_NEAR(ahead(look.lurchSeconds / 2).x, 0, 1e-5f) << "straight ahead";
  EXPECT_EQ(ahead(look.lurchSeconds), Vec3(0)) << "back home";
  EXPECT_EQ(ahead(-1), Vec3(0)) << "no lurch";
  EXPECT_GE(look.lurchSeconds, 0.3f) << "long enough to see";
}

// The idle hint is a boat's animator with "Shake" on: the window rocks it from side
// to side at the look's rate and size, and leaves it still once it is off.
TEST(AnimatorMotion, TheIdleHintRocksItsBoatWhileItIsOn) {
  const platform::MotionLook look;
  platform::AnimatorPose pose;
  pose.state = "Default";
  pose.hint = true;
  pose.time = 0.25 / look.hintHz;  // a quarter of a swing: the widest
  const Vec3 tip = Moved(platform::AnimatorMotion(pose, look), {1, 0, 0});
  // A point at (1, 0) turned by an angle lands at (cos, sin), so atan2 gives the angle back.
  EXPECT_NEAR(glm::degrees(std::atan2(tip.y, tip.x)), look.hintDegrees, 1e-3f);
  pose.time = 0.75 / look.hintHz;
  EXPECT_NEAR(Moved(platform::AnimatorMotion(pose, look), {1, 0, 0}).y, -tip.y, 1e-5f);
  pose.hint = false;
  // The time is still at a widest swing, so only the flag can bring the exact identity.
  EXPECT_EQ(platform::AnimatorMotion(pose, look), Mat4(1));
}

TEST(AnimatorMotion, IdleBoatsStartedAtDifferentFramesBobApart) {
  platform::AnimatorPose a, b;
  a.state = b.state = "Idle";
  // Half a cycle apart, so the two heights fall on opposite sides of the resting 1.
  a.normalizedTime = 0.25f;
  b.normalizedTime = 0.75f;
  const float ya = Moved(platform::AnimatorMotion(a, {})).y;
  const float yb = Moved(platform::AnimatorMotion(b, {})).y;
  EXPECT_GT(ya, 1);
  EXPECT_LT(yb, 1);
}

TEST(ParticleLook, ParticlesFadeOverTheirLifeAndRipplesSpreadFlat) {
  engine::Particle p;
  p.size = 0.4f;
  p.startLifetime = 1;
  const engine::Color gold{1, 0.8f, 0.2f, 1};
  p.remainingLifetime = 1;
  EXPECT_FLOAT_EQ(platform::Appearance(p, platform::LookOf("coins"), gold).color.a, 1);
  p.remainingLifetime = 0.05f;
  EXPECT_LT(platform::Appearance(p, platform::LookOf("coins"), gold).color.a, 0.1f);
  const platform::EffectLook ripple = platform::LookOf("ripple");
  EXPECT_TRUE(ripple.flat);
  // The particle still has 0.05 of its life left; passing 1 from a size of 0.4 means growing more
  // than 2.5 times.
  EXPECT_GT(platform::Appearance(p, ripple, gold).size, 1.f) << "grown to several times";
  EXPECT_EQ(platform::LookOf("something new").image, platform::LookOf("burst").image);
}

}  // namespace
