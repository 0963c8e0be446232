#include "engine/physics/physics_world.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "engine/game_object.h"
#include "engine/physics/box_overlap.h"
#include "engine/physics/broadphase_stages.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_body.h"
#include "engine/world.h"

namespace engine {

using detail::CollisionBody;
using detail::FromBullet;
using detail::ToBullet;

namespace {
// One moved volume in this many or more, and their pairs are found by a sweep.
constexpr size_t kSweepShare = 8;

// Bullet's default pools hold 4,096 contact manifolds and as many pair algorithms
// (several MiB) for worlds of thousands of bodies; a board has about a hundred
// colliders. Past a pool's end Bullet takes blocks from the heap, so this bounds
// nothing, it only stops reserving memory a board never uses.
btDefaultCollisionConstructionInfo BoardSizedPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}
}  // namespace

struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration configuration{BoardSizedPools()};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  // The broadphase looks for no pairs of its own, neither at every volume placed nor
  // in its pass: the collision world tests the moved volumes' bounds itself.
  Bullet() { broadphase.m_deferedcollide = true; }
  btSphereShape castSphere{1.f};  // resized for each sphere cast
};

namespace {
// Bullet takes its heap through malloc, out of sight of the engine's allocation
// accounting; this counts its blocks. Still malloc and free underneath, so blocks
// taken before it was installed are freed the same way.
std::atomic<uint64_t> gBulletAllocations{0};
void* CountedAlloc(size_t size) {
  gBulletAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void CountedFree(void* block) {
  std::free(block);
}
}  // namespace

std::unique_ptr<PhysicsWorld::Bullet> PhysicsWorld::MakeBullet() {
  static const bool counting = [] {
    btAlignedAllocSetCustom(CountedAlloc, CountedFree);
    return true;
  }();
  (void)counting;
  return std::make_unique<Bullet>();
}

uint64_t PhysicsWorld::BulletAllocationCount() {
  return gBulletAllocations.load(std::memory_order_relaxed);
}

GameObject& CastHit::Object() const {
  return collider->Owner();
}

const std::string& CastHit::Tag() const {
  return collider->Tag();
}

PhysicsWorld::PhysicsWorld(World& world) : world_(world), bullet_(MakeBullet()) {}

PhysicsWorld::~PhysicsWorld() {
  // Systems go after the scene objects, so this list is normally empty by now.
  for (Collider* collider : colliders_) {
    bullet_->world.removeCollisionObject(&collider->body_->object);
    collider->physics_ = nullptr;
    collider->serial_ = 0;
  }
}

PhysicsWorld& Physics(World& world) {
  if (PhysicsWorld* physics = world.GetSystem<PhysicsWorld>()) return *physics;
  PhysicsWorld& physics = world.AddSystem<PhysicsWorld>(world);
  world.SetStage(StageSlot::Physics, &physics);
  return physics;
}

void PhysicsWorld::Join(Collider& collider) {
  assert(
      !inBulletPass_ &&
      "a collider joined while the collision pass tests its pairs: switch colliders from Update, a "
      "routine or a report listener, never from inside the collision pass");
  if (collider.physics_) return;
  if (!collider.body_) collider.body_ = std::make_unique<CollisionBody>(collider);
  collider.physics_ = this;
  collider.serial_ = nextSerial_++;
  collider.slot_ = colliders_.size();
  colliders_.push_back(&collider);
  bounds_.Add();
  moved_.push_back(0);
  Place(collider);
  bullet_->world.addCollisionObject(&collider.body_->object);
  ReadBounds(collider);
  MarkMoved(collider);
}

void PhysicsWorld::Leave(Collider& collider) {
  assert(
      !inBulletPass_ &&
      "a collider left while the collision pass tests its pairs: switch colliders from Update, a "
      "routine or a report listener, never from inside the collision pass");
  if (collider.physics_ != this) return;
  bullet_->world.removeCollisionObject(&collider.body_->object);
  if (moved_[collider.slot_]) std::erase(movedList_, &collider);
  Collider* last = colliders_.back();
  colliders_[collider.slot_] = last;
  bounds_.RemoveSwap(collider.slot_);
  moved_[collider.slot_] = moved_.back();
  last->slot_ = collider.slot_;
  colliders_.pop_back();
  moved_.pop_back();
  // Its overlaps end without a report; reports still to be handed out are dropped.
  std::erase_if(overlaps_, [&](const Pair& p) { return p.a == &collider || p.b == &collider; });
  for (Report& report : reports_) {
    if (report.a == &collider || report.b == &collider) report.a = report.b = nullptr;
  }
  collider.physics_ = nullptr;
  collider.serial_ = 0;
}

void PhysicsWorld::Place(Collider& collider) {
  const Transform& transform = collider.GetTransform();
  if (!collider.dirty_ && collider.body_->Built() &&
      transform.BasisVersion() == collider.syncedBasis_) {
    // Moved only (most moves): the shape and its turn are what they were.
    collider.body_->MoveTo(transform.TransformPoint(collider.Center()));
  } else {
    const detail::ShapeSpec spec = collider.Shape(transform.LossyScale());
    collider.body_->Place(spec, detail::ColliderPose(transform, collider.Center(), spec));
  }
  // Read after the placement: reading it is what lets the next change raise the version.
  collider.syncedVersion_ = transform.Version();
  collider.syncedBasis_ = transform.BasisVersion();
  collider.dirty_ = false;
}

void PhysicsWorld::SyncMoved() {
  for (Collider* collider : colliders_) {
    if (!collider->dirty_ && collider->GetTransform().Version() == collider->syncedVersion_)
      continue;
    Place(*collider);
    bullet_->world.updateSingleAabb(&collider->body_->object);
    ReadBounds(*collider);
    MarkMoved(*collider);
  }
}

void PhysicsWorld::MarkMoved(Collider& collider) {
  if (moved_[collider.slot_]) return;
  moved_[collider.slot_] = 1;
  movedList_.push_back(&collider);
}

void PhysicsWorld::ReadBounds(const Collider& collider) {
  const btBroadphaseProxy& proxy = *collider.body_->object.getBroadphaseHandle();
  const float low[3] = {proxy.m_aabbMin.x(), proxy.m_aabbMin.y(), proxy.m_aabbMin.z()};
  const float high[3] = {proxy.m_aabbMax.x(), proxy.m_aabbMax.y(), proxy.m_aabbMax.z()};
  bounds_.Set(collider.slot_, low, high);
}

void PhysicsWorld::Step(World& world) {
  assert(&world == &world_ && "a physics world steps only in its own World's frame");
  (void)world;
  if (stepping_) {
    assert(!"PhysicsWorld::Step is not re-entrant: a report listener must not step the "
            "physics; move or switch colliders and let the next physics stage report");
    return;
  }
  stepping_ = true;
  SyncMoved();
  // Where nothing moved every overlap stands and nothing is reported.
  if (FindOverlaps()) CollectReports();
  // Whatever listeners move or switch from here on belongs to the next stage.
  Deliver();
  stepping_ = false;
}

namespace {
// Records whether Bullet's closest-point test of a pair finds them interpenetrating.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  bool penetrating = false;
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (point.getDistance() < 0.f) penetrating = true;
    return 0.f;
  }
};

// Whether a sphere's body and another volume interpenetrate: exact, from the other
// volume's nearest point to the sphere's centre.
bool SphereOverlaps(const CollisionBody& sphere, const CollisionBody& other) {
  const Vec3& centre = sphere.pose.origin;
  const Vec3 gap = detail::ClosestPointOn(other.spec, other.pose, centre) - centre;
  return glm::dot(gap, gap) < sphere.spec.radius * sphere.spec.radius;
}
}  // namespace

bool PhysicsWorld::Touching(Collider& a, Collider& b) {
  // Passengers are spheres, and a sphere deep in a box sends Bullet's closest-point
  // test into its penetration solver: the exact answer is cheaper.
  if (a.body_->spec.kind == detail::ShapeKind::Sphere) return SphereOverlaps(*a.body_, *b.body_);
  if (b.body_->spec.kind == detail::ShapeKind::Sphere) return SphereOverlaps(*b.body_, *a.body_);
  // Boxes (boats, docks, the board's edges) mostly lie clearly apart or clearly inside
  // each other: Bullet's penetration solver is then only asked what is already sure.
  if (a.body_->spec.kind == detail::ShapeKind::Box &&
      b.body_->spec.kind == detail::ShapeKind::Box) {
    const detail::BoxVerdict verdict = detail::ClassifyBoxes(a.body_->Box(), b.body_->Box());
    if (verdict != detail::BoxVerdict::Unsure) return verdict == detail::BoxVerdict::Inside;
  }
  PenetrationCallback result;
  bullet_->world.contactPairTest(&a.body_->object, &b.body_->object, result);
  return result.penetrating;
}

// Two volumes can touch only where their broadphase boxes meet: a box holds its volume
// and, once the volume has moved, Bullet's contact threshold around it as well. Bullet's
// tree volumes only ever hold these boxes, so its own pass tested no pair that could
// touch and is left out here.
void PhysicsWorld::TestMovedPairs() {
  fresh_.clear();
  auto test = [&](size_t first, size_t second) {
    Collider* a = colliders_[first];
    Collider* b = colliders_[second];
    // An object's own volumes never report against each other.
    if (&a->Owner() == &b->Owner()) return;
    if (a->serial_ > b->serial_) std::swap(a, b);
    if (Touching(*a, *b))
      fresh_.push_back(Pair{a->serial_, b->serial_, a, b, a->IsTrigger() || b->IsTrigger()});
  };
  // A few moved volumes look around themselves; where many moved (a queue walking
  // on), one sweep over all of them costs less.
  if (movedList_.size() * kSweepShare >= colliders_.size()) {
    bounds_.ForEachMeetingPair(moved_.data(), test);
  } else {
    bounds_.Refresh();
    for (Collider* mover : movedList_) {
      const size_t slot = mover->slot_;
      bounds_.ForEachMeeting(slot, [&](size_t other) {
        // A pair of two moved volumes is taken once, from its lower slot.
        if (!moved_[other] || other > slot) test(slot, other);
      });
    }
  }
  std::sort(fresh_.begin(), fresh_.end());
}

bool PhysicsWorld::FindOverlaps() {
  inBulletPass_ = true;
  // Bullet's trees take their pass whatever moved: casts walk them.
  detail::AdvanceStages(bullet_->broadphase);
  if (movedList_.empty()) {
    inBulletPass_ = false;
    return false;
  }
  TestMovedPairs();
  inBulletPass_ = false;
  // A pair in which nothing moved keeps last stage's answer; both lists are sorted.
  found_.clear();
  size_t j = 0;
  for (const Pair& p : overlaps_) {
    if (moved_[p.a->slot_] || moved_[p.b->slot_]) continue;
    while (j < fresh_.size() && fresh_[j] < p) found_.push_back(fresh_[j++]);
    found_.push_back(p);
  }
  found_.insert(found_.end(), fresh_.begin() + static_cast<std::ptrdiff_t>(j), fresh_.end());
  for (Collider* collider : movedList_) moved_[collider->slot_] = 0;
  movedList_.clear();
  return true;
}

void PhysicsWorld::CollectReports() {
  reports_.clear();
  entering_.clear();
  size_t i = 0;
  size_t j = 0;
  while (i < overlaps_.size() || j < found_.size()) {
    if (j == found_.size() || (i < overlaps_.size() && overlaps_[i] < found_[j])) {
      const Pair& p = overlaps_[i++];
      reports_.push_back({p.trigger ? ReportKind::TriggerExit : ReportKind::ContactExit, p.a, p.b});
    } else if (i == overlaps_.size() || found_[j] < overlaps_[i]) {
      const Pair& p = found_[j++];
      entering_.push_back(
          {p.trigger ? ReportKind::TriggerEnter : ReportKind::ContactEnter, p.a, p.b});
    } else {
      ++i;
      ++j;
    }
  }
  reports_.insert(reports_.end(), entering_.begin(), entering_.end());
  overlaps_.swap(found_);
}

void PhysicsWorld::Deliver() {
  // Listeners may take colliders out (Leave nulls their reports) but never add reports,
  // so the list keeps its size while it is walked.
  for (size_t i = 0; i < reports_.size(); ++i) {
    DeliverTo(reports_[i], /*toFirst=*/true);
    DeliverTo(reports_[i], /*toFirst=*/false);
  }
  reports_.clear();
}

void PhysicsWorld::DeliverTo(Report& report, bool toFirst) {
  if (!report.a) return;
  // While both colliders are in, their objects are alive: leaving comes before destruction.
  GameObject& owner = (toFirst ? report.a : report.b)->Owner();
  const size_t count = owner.Components().size();  // components added meanwhile wait
  for (size_t k = 0; k < count; ++k) {
    if (!report.a || k >= owner.Components().size()) return;
    Component& listener = *owner.Components()[k];
    if (!listener.IsActiveAndEnabled()) continue;
    Collider& other = toFirst ? *report.b : *report.a;
    switch (report.kind) {
      case ReportKind::TriggerEnter:
        listener.OnTriggerEnter(other);
        break;
      case ReportKind::TriggerExit:
        listener.OnTriggerExit(other);
        break;
      case ReportKind::ContactEnter:
        listener.OnContactEnter(other);
        break;
      case ReportKind::ContactExit:
        listener.OnContactExit(other);
        break;
    }
  }
}

namespace {

// The cast's rules, applied to each candidate before Bullet tests it: layers,
// triggers, the caster, and no volume the cast starts inside or touching.
bool Admits(const QueryFilter& filter, const Vec3& origin, float radius,
            const btBroadphaseProxy& proxy) {
  const CollisionBody& body = CollisionBody::Of(proxy);
  const Collider& collider = body.owner;
  const int layer = collider.Layer();
  if (layer < 0 || layer >= physics_defaults::kLayerCount) return false;
  if ((filter.layerMask & (1u << layer)) == 0) return false;
  if (filter.triggers == TriggerQuery::Ignore && collider.IsTrigger()) return false;
  if (filter.ignore && collider.GetTransform().IsChildOf(filter.ignore->GetTransform()))
    return false;
  const Vec3 nearest = detail::ClosestPointOn(body.spec, body.pose, origin);
  const Vec3 gap = nearest - origin;
  return glm::dot(gap, gap) > radius * radius;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, const QueryFilter& f, const Vec3& o)
      : ClosestRayResultCallback(from, to), filter(f), origin(o) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Admits(filter, origin, 0.f, *proxy);
  }
  const QueryFilter& filter;
  Vec3 origin;
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to, const QueryFilter& f, const Vec3& o,
                float r)
      : ClosestConvexResultCallback(from, to), filter(f), origin(o), radius(r) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Admits(filter, origin, radius, *proxy);
  }
  const QueryFilter& filter;
  Vec3 origin;
  float radius;
};

}  // namespace

std::optional<CastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance,
                                             const QueryFilter& filter) {
  return Cast(ray.origin, 0.f, ray.direction, maxDistance, filter);
}

std::optional<CastHit> PhysicsWorld::SphereCast(const Vec3& origin, float radius,
                                                const Vec3& direction, float maxDistance,
                                                const QueryFilter& filter) {
  return Cast(origin, std::max(radius, 0.f), direction, maxDistance, filter);
}

float PhysicsWorld::ReachBeyondEverything(const Vec3& origin, float radius) const {
  btVector3 low;
  btVector3 high;
  bullet_->broadphase.getBroadphaseAabb(low, high);
  float farthest = 0.f;
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 c((corner & 1) ? high.x() : low.x(), (corner & 2) ? high.y() : low.y(),
                 (corner & 4) ? high.z() : low.z());
    farthest = std::max(farthest, glm::length(c - origin));
  }
  // Past the farthest corner by the sphere's size and a margin, so the end sees nothing.
  return farthest + 2.f * radius + 1.f;
}

std::optional<CastHit> PhysicsWorld::Cast(const Vec3& origin, float radius, const Vec3& direction,
                                          float maxDistance, const QueryFilter& filter) {
  const float length = glm::length(direction);
  if (!(length > 0.f) || !(maxDistance > 0.f) || colliders_.empty()) return std::nullopt;
  SyncMoved();
  const Vec3 unit = direction / length;
  const float reach = std::isinf(maxDistance) ? ReachBeyondEverything(origin, radius) : maxDistance;
  const btVector3 from = ToBullet(origin);
  const btVector3 to = ToBullet(origin + unit * reach);

  CastHit hit;
  if (radius == 0.f) {
    RayCallback result(from, to, filter, origin);
    bullet_->world.rayTest(from, to, result);
    if (!result.hasHit()) return std::nullopt;
    hit.collider = &CollisionBody::Of(*result.m_collisionObject).owner;
    hit.point = FromBullet(result.m_hitPointWorld);
    hit.normal = FromBullet(result.m_hitNormalWorld);
    hit.distance = result.m_closestHitFraction * reach;
  } else {
    SweepCallback result(from, to, filter, origin, radius);
    bullet_->castSphere.setUnscaledRadius(radius);
    const btQuaternion still = btQuaternion::getIdentity();
    bullet_->world.convexSweepTest(&bullet_->castSphere, btTransform(still, from),
                                   btTransform(still, to), result);
    if (!result.hasHit()) return std::nullopt;
    hit.collider = &CollisionBody::Of(*result.m_hitCollisionObject).owner;
    hit.point = FromBullet(result.m_hitPointWorld);
    hit.normal = FromBullet(result.m_hitNormalWorld);
    hit.distance = result.m_closestHitFraction * reach;
  }
  return hit;
}

}  // namespace engine
