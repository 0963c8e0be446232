// Emoji bubbles (which set, how long, hidden early by boarding, turned to the
// camera) and the particle scaler (size and start speed follow the effect's scale).

#include <cmath>

#include "Particle/ParticleScaler.h"
#include "docks_fixture.h"
#include "engine/physics/camera.h"
#include "engine/render/particle_system.h"

namespace {

using docks::Vec3;

// One red passenger at the origin with two waiting sprites, one on-boat sprite and a bubble time
// of one second, or 60 frames. These replace the shorter time and the single waiting sprite set by
// BuildNpc.
class Emoji : public docks::Board {
 protected:
  Emoji() {
    NpcConfiguration& npc = Npc(Color(EColorTarget::Red), Vec3(0.f));
    emoji = npc.Owner().GetComponent<EmojiBehaviour>();
    emoji->_waitingSprites = {&waitingSprite, &extraWaiting};
    emoji->_timeDuration = 1.f;
    bubble = &emoji->_sprite->Owner();
  }
  // Reads the bubble's own active flag, which is the one BuildNpc clears.
  bool Shown() const { return bubble->ActiveSelf(); }

  engine::Sprite extraWaiting{"wait2"};
  EmojiBehaviour* emoji = nullptr;
  engine::GameObject* bubble = nullptr;
};

// The parameter picks the set: false for waiting, true for on boat.
class EmojiSets : public Emoji, public ::testing::WithParamInterface<bool> {};

TEST_P(EmojiSets, ABubbleShowsASpriteOfItsSetForItsDuration) {
  const bool onBoat = GetParam();
  const auto& set = onBoat ? emoji->_onBoatSprites : emoji->_waitingSprites;
  // Repeating shows that a bubble can come up again after it has ended, and gives the waiting set
  // several chances to show either of its two sprites. The check accepts any member, so it does
  // not depend on which one is picked.
  for (int round = 0; round < 6; ++round) {
    emoji->StartRoutine(emoji->ShowEmoji(onBoat));
    // No frame has run yet: the routine has to show the bubble within StartRoutine itself.
    EXPECT_TRUE(Shown());
    EXPECT_NE(std::find(set.begin(), set.end(), emoji->_sprite->GetSprite()), set.end());
    // 54 frames, just short of the second; the 9 frames below bring the total to 63, or 1.05 s,
    // just past it.
    RunFor(0.9);
    EXPECT_TRUE(Shown());
    RunFor(0.15);
    EXPECT_FALSE(Shown());
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, EmojiSets, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OnBoat" : "Waiting"; });

TEST_F(Emoji, ABubbleHiddenByBoardingStaysHidden) {
  emoji->StartRoutine(emoji->ShowEmoji(false));
  Frames(10);
  emoji->ToggleEmoji(false);
  EXPECT_FALSE(Shown());
  // The routine was started with a second to run and about 0.17 s of it has passed. Waiting 1.2 s
  // goes beyond its end, so a late step that showed the bubble again would be caught.
  RunFor(1.2);
  EXPECT_FALSE(Shown());
}

TEST_F(Emoji, ASecondBubbleReplacesTheSpriteAndEndsWithTheFirstOnesTime) {
  emoji->_waitingSprites = {&waitingSprite};
  emoji->StartRoutine(emoji->ShowEmoji(false));
  RunFor(0.5);
  emoji->StartRoutine(emoji->ShowEmoji(true));
  EXPECT_EQ(emoji->_sprite->GetSprite(), &onBoatSprite);
  // The first bubble ends at 1.0 s and the second, on its own, would last until 1.5 s. This check
  // falls at 1.05 s, between the two, so it can tell which timer hid the bubble.
  RunFor(0.55);
  EXPECT_FALSE(Shown()) << "the first bubble's time ended the second early";
}

struct Facing {
  Vec3 camera;  // relative to the bubble
  // Expected turn in degrees, set by the camera's X and Z alone: 0 towards +Z, 90 towards +X, so
  // an offset of (5, 8, 5) gives 45. The height plays no part.
  float yaw;
};

class EmojiFacing : public Emoji, public ::testing::WithParamInterface<Facing> {};

// Smallest distance between two angles in degrees, across the wrap at 360. For 359 and 1 the
// difference is 358 and the result 2; a pitch read as 300 matches -60 with a gap of 0.
float AngleGap(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.f);
  return std::min(d, 360.f - d);
}

// A shown bubble faces the camera from the moment it shows (before it is first
// drawn) and while it stays up.
TEST_P(EmojiFacing, TheBubbleLeansBackAndTurnsToTheCameraAcrossTheGround) {
  // The offset counts from the bubble, which is one unit above the passenger, and not from the
  // passenger.
  engine::GameObject& cameraObject =
      Node("Main Camera", bubble->GetTransform().Position() + GetParam().camera);
  cameraObject.SetTag("MainCamera");
  cameraObject.AddComponent<engine::Camera>();
  // The lean is the same -60 degrees for every camera height and the roll is zero; only the yaw
  // differs from case to case.
  auto expectFacing = [&](float yaw) {
    const Vec3 euler = bubble->GetTransform().EulerAngles();
    EXPECT_LT(AngleGap(euler.x, -60.f), 1e-2f);
    EXPECT_LT(AngleGap(euler.y, yaw), 1e-2f);
    EXPECT_LT(AngleGap(euler.z, 0.f), 1e-2f);
  };
  // Toggled directly and not through ShowEmoji, so no timer hides the bubble during the test. The
  // first check comes before any frame and so covers the turn made on showing.
  emoji->ToggleEmoji(true);
  expectFacing(GetParam().yaw);
  // The camera goes round to the other side: the shown bubble follows.
  const Vec3 across(-GetParam().camera.x, GetParam().camera.y, -GetParam().camera.z);
  // Mirroring X and Z at the same height turns the expected yaw by half a circle: a camera at yaw
  // 270 moves to 450, which the remainder brings back to 90.
  cameraObject.GetTransform().SetPosition(bubble->GetTransform().Position() + across);
  Frames(1);
  expectFacing(std::fmod(GetParam().yaw + 180.f, 360.f));
}

INSTANTIATE_TEST_SUITE_P(Cameras, EmojiFacing,
                         ::testing::Values(Facing{Vec3(0.f, 10.f, 10.f), 0.f},
                                           Facing{Vec3(10.f, 3.f, 0.f), 90.f},
                                           Facing{Vec3(0.f, 20.f, -4.f), 180.f},
                                           Facing{Vec3(-5.f, 1.f, 0.f), 270.f},
                                           Facing{Vec3(5.f, 8.f, 5.f), 45.f}));

// Left as it was: a shown bubble under a camera straight above it, and a hidden
// bubble whatever the camera (nobody sees it; it turns as it shows).
TEST_F(Emoji, ACameraStraightAboveOrAHiddenBubbleLeavesTheTurnAsItWas) {
  // A pitch of 10 and a roll of 30 are values that facing a camera would not give, so any turn
  // would show up as a difference.
  const engine::Quat before = engine::EulerToQuat(Vec3(10.f, 20.f, 30.f));
  struct Case {
    const char* name;
    Vec3 camera;
    bool shown;
  };
  // Straight above there is no offset across the ground and so no direction to turn to. The hidden
  // case uses a camera that a shown bubble would turn to, which leaves being hidden as the only
  // reason to stay put.
  for (const Case& c : {Case{"straight above", Vec3(0.f, 10.f, 0.f), true},
                        Case{"hidden", Vec3(0.f, 10.f, 10.f), false}}) {
    SCOPED_TRACE(c.name);
    // Both cases share one bubble, so each starts from the same rotation.
    bubble->GetTransform().SetRotation(before);
    engine::GameObject& cameraObject =
        Node("Main Camera", bubble->GetTransform().Position() + c.camera);
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<engine::Camera>();
    emoji->ToggleEmoji(c.shown);
    Frames(1);
    EXPECT_LT(glm::length(bubble->GetTransform().Rotation() - before), 1e-5f);
    // The camera goes before the next case adds its own, so that two objects tagged MainCamera do
    // not compete.
    world.Destroy(cameraObject);
    Frames(1);
  }
}

struct ScaleCase {
  Vec3 scale;
  int burst;
  // The mean of the three scale axes: (1, 2, 3) gives 6 / 3 = 2, the same as an even scale of 2.
  float factor;
};

class Scaler : public docks::Board, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(Scaler, ParticleSizeAndStartSpeedFollowTheAverageScale) {
  const ScaleCase& c = GetParam();
  engine::GameObject& effect = Node("Effect", Vec3(0.f));
  effect.GetTransform().SetLocalScale(c.scale);
  auto& particles = effect.AddComponent<engine::ParticleSystem>();
  particles.burstCount = c.burst;
  // Differs from every expected size, so the check below shows that the scaler sets the size to
  // the factor itself: at factor 2 a particle measures 2, not 0.6.
  particles.startSize = 0.3f;
  particles.maxParticles = 64;
  auto& scaler = effect.AddComponent<ParticleScaler>();
  scaler.m_StartSpeed = 3.f;
  particles.Play();
  Frames(1);

  EXPECT_EQ(scaler.m_System, &particles);
  EXPECT_EQ(scaler.m_Limit, 64);
  EXPECT_FLOAT_EQ(particles.startSpeed, c.factor * 3.f);
  // Stops here on a mismatch, because the buffer below is sized from the expected count. With a
  // burst of 0 the loop has nothing to check and the case covers the start speed alone.
  ASSERT_EQ(particles.ParticleCount(), c.burst);
  std::vector<engine::Particle> live(static_cast<size_t>(c.burst));
  particles.GetParticles(live);
  for (const engine::Particle& p : live) {
    EXPECT_FLOAT_EQ(p.size, c.factor);
    EXPECT_GT(p.remainingLifetime, 0.f) << "written back alive";
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, Scaler,
                         ::testing::Values(ScaleCase{Vec3(2.f), 5, 2.f},
                                           ScaleCase{Vec3(1.f, 2.f, 3.f), 5, 2.f},
                                           ScaleCase{Vec3(0.5f), 3, 0.5f},
                                           ScaleCase{Vec3(2.f), 0, 2.f}));

// Runs once, outside the scale cases, and so must not call GetParam.
TEST_F(Scaler, AScaledEffectKeepsItsParticlesAliveForTheirLifetime) {
  engine::GameObject& effect = Node("Effect", Vec3(0.f));
  effect.GetTransform().SetLocalScale(Vec3(2.f));
  auto& particles = effect.AddComponent<engine::ParticleSystem>();
  particles.burstCount = 4;
  particles.startDelay = 0.2f;
  particles.startLifetime = 0.5f;
  effect.AddComponent<ParticleScaler>();
  particles.Play();
  // The burst is due at 0.2 s and its particles last 0.5 s, until 0.7 s. The three checks fall at
  // 0.1, 0.3 and 0.8 s: before, during and after. The scaler is at work throughout and must not
  // change that span.
  RunFor(0.1);
  EXPECT_EQ(particles.ParticleCount(), 0) << "still in its delay";
  RunFor(0.2);
  EXPECT_EQ(particles.ParticleCount(), 4);
  RunFor(0.5);
  EXPECT_EQ(particles.ParticleCount(), 0) << "their time is up";
}

}  // namespace
