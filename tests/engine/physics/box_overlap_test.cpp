// The quick box verdict against Bullet's own closest-point test: wherever the quick
// test is sure, Bullet must agree, and it must be sure of nearly every pair.

#include "engine/physics/box_overlap.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <random>

#include "engine/physics/collision_body.h"

namespace {

using engine::Quat;
using engine::Vec3;
using engine::detail::BoxVerdict;
using engine::detail::Pose;

struct BoxCase {
  Vec3 half;
  Pose pose;
};

struct Penetration : btCollisionWorld::ContactResultCallback {
  bool penetrating = false;
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (point.getDistance() < 0.f) penetrating = true;
    return 0.f;
  }
};

class BulletPair {
 public:
  // Bullet's answer and the quick verdict for one pair of boxes.
  std::pair<bool, BoxVerdict> Judge(const BoxCase& a, const BoxCase& b) {
    btBoxShape shapeA(engine::detail::ToBullet(a.half));
    btBoxShape shapeB(engine::detail::ToBullet(b.half));
    btCollisionObject objectA;
    btCollisionObject objectB;
    objectA.setCollisionShape(&shapeA);
    objectB.setCollisionShape(&shapeB);
    objectA.setWorldTransform(Place(a.pose));
    objectB.setWorldTransform(Place(b.pose));
    Penetration result;
    world_.contactPairTest(&objectA, &objectB, result);
    const engine::detail::BoxVolume volumeA{
        &a.pose, engine::detail::FromBullet(shapeA.getHalfExtentsWithoutMargin()),
        shapeA.getMargin()};
    const engine::detail::BoxVolume volumeB{
        &b.pose, engine::detail::FromBullet(shapeB.getHalfExtentsWithoutMargin()),
        shapeB.getMargin()};
    return {result.penetrating, engine::detail::ClassifyBoxes(volumeA, volumeB)};
  }

 private:
  static btTransform Place(const Pose& pose) {
    return btTransform(engine::detail::ToBullet(pose.rotation),
                       engine::detail::ToBullet(pose.origin));
  }
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_{&dispatcher_, &broadphase_, &configuration_};
};

Quat Heading(float degrees) {
  return glm::angleAxis(glm::radians(degrees), Vec3(0.f, 1.f, 0.f));
}

TEST(BoxVerdict, AgreesWithBulletWheneverItIsSure) {
  BulletPair bullet;
  std::mt19937 random(17);
  std::uniform_real_distribution<float> unit(0.f, 1.f);
  const float headings[] = {0.f, 90.f, 180.f, 270.f, 45.f};
  int sure = 0;
  int inside = 0;
  constexpr int kPairs = 3000;
  for (int n = 0; n < kPairs; ++n) {
    auto box = [&] {
      BoxCase c;
      c.half =
          Vec3(0.05f + 2.f * unit(random), 0.05f + 2.f * unit(random), 0.05f + 2.f * unit(random));
      c.pose.origin =
          Vec3(6.f * unit(random) - 3.f, 2.f * unit(random) - 1.f, 6.f * unit(random) - 3.f);
      // Most of a board stands square or at a heading; some boxes turn every way.
      if (n % 3 == 0) {
        c.pose.rotation = glm::normalize(Quat(unit(random) - 0.5f, unit(random) - 0.5f,
                                              unit(random) - 0.5f, unit(random) - 0.5f));
      } else {
        c.pose.rotation = Heading(headings[random() % 5]);
      }
      return c;
    };
    const BoxCase a = box();
    const BoxCase b = box();
    const auto [penetrating, verdict] = bullet.Judge(a, b);
    if (verdict == BoxVerdict::Unsure) continue;
    ++sure;
    inside += verdict == BoxVerdict::Inside;
    ASSERT_EQ(verdict == BoxVerdict::Inside, penetrating) << "pair " << n;
  }
  EXPECT_GT(sure, kPairs * 95 / 100);
  EXPECT_GT(inside, kPairs / 5);  // both answers are well represented
  EXPECT_LT(inside, sure - kPairs / 5);
}

// Near touching, where the rounded edges of Bullet's boxes decide, the verdict is
// left to Bullet.
TEST(BoxVerdict, NearTouchingIsLeftToBullet) {
  BulletPair bullet;
  const Vec3 half(1.f);
  struct Near {
    const char* name;
    Vec3 offset;
    Quat turn;
  };
  const Near cases[] = {
      {"faces touching", Vec3(2.f, 0.f, 0.f), Quat(1.f, 0.f, 0.f, 0.f)},
      {"faces a hair apart", Vec3(2.0005f, 0.f, 0.f), Quat(1.f, 0.f, 0.f, 0.f)},
      {"faces a hair inside", Vec3(1.9995f, 0.f, 0.f), Quat(1.f, 0.f, 0.f, 0.f)},
      // The full boxes' corners overlap by 0.025 along each axis, the rounded ones
      // (margin 0.04) do not.
      {"corners within the rounding", Vec3(1.975f, 1.975f, 1.975f), Quat(1.f, 0.f, 0.f, 0.f)},
      {"edge against a turned face", Vec3(1.f + std::sqrt(2.f), 0.f, 0.f), Heading(45.f)},
  };
  for (const Near& near : cases) {
    SCOPED_TRACE(near.name);
    const BoxCase a{half, Pose{}};
    const BoxCase b{half, Pose{near.offset, near.turn}};
    const auto [penetrating, verdict] = bullet.Judge(a, b);
    EXPECT_EQ(verdict, BoxVerdict::Unsure) << "Bullet: " << penetrating;
  }
}

}  // namespace
