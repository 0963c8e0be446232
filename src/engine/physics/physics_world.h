#pragma once
// The collision world of one World: colliders' volumes, overlap reports and casts.
//
// Reports. In the frame's physics stage the world places every volume that moved,
// finds which pairs overlap, and then hands out what changed since the last stage:
// first the overlaps that ended, then the new ones, each in the order the pair's
// colliders joined. A pair with a trigger in it goes to OnTriggerEnter/Exit, a pair
// of two solid volumes to OnContactEnter/Exit, always to the live components of
// both objects (the lower-joined side first). A collider that is disabled, hidden
// or destroyed ends its overlaps silently; coming back, it reports everything
// already inside it as entering again at the next physics stage. Listeners may
// switch, move or destroy anything: reports for colliders that went away are
// skipped, and casts made from a listener see the world as it is.
//
// Casts see the placement of every volume at the moment of the cast, report only
// what they meet on the way (never a volume they start inside or touching), and
// never the colliders of QueryFilter::ignore.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/frame_stage.h"
#include "engine/math.h"
#include "engine/physics/bounds_table.h"
#include "engine/physics/defaults.h"
#include "engine/physics/query.h"

namespace engine {

class Collider;
class World;

class PhysicsWorld : public FrameStage {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The physics stage of a frame: place what moved, find overlaps, hand out reports.
  void Step(World& world) override;

  // First volume along the ray within `maxDistance` (kUnlimited: everything ahead).
  std::optional<CastHit> Raycast(const Ray& ray, float maxDistance = physics_defaults::kUnlimited,
                                 const QueryFilter& filter = {});
  // First volume met by a sphere of `radius` moving from `origin` along `direction`.
  // A radius of 0 casts a ray.
  std::optional<CastHit> SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                    float maxDistance = physics_defaults::kUnlimited,
                                    const QueryFilter& filter = {});

  size_t ColliderCount() const { return colliders_.size(); }
  // Overlapping pairs as of the last physics stage.
  size_t OverlapCount() const { return overlaps_.size(); }
  // Heap blocks Bullet has taken since the first physics world was made (Bullet
  // allocates outside operator new); benchmarks watch it for steady-state frames.
  static uint64_t BulletAllocationCount();

 private:
  friend class Collider;
  struct Bullet;  // Bullet's world, defined where Bullet is included
  static std::unique_ptr<Bullet> MakeBullet();

  enum class ReportKind : uint8_t { TriggerExit, ContactExit, TriggerEnter, ContactEnter };
  struct Pair {
    uint64_t first;  // serials, first < second
    uint64_t second;
    Collider* a;
    Collider* b;
    bool trigger;
    bool operator<(const Pair& o) const {
      return first != o.first ? first < o.first : second < o.second;
    }
  };
  struct Report {
    ReportKind kind;
    Collider* a;  // nulled when the collider leaves while reports are handed out
    Collider* b;
  };

  void Join(Collider& collider);
  void Leave(Collider& collider);
  // Places every volume whose object moved or whose size changed since it was placed.
  void SyncMoved();
  void Place(Collider& collider);
  void MarkMoved(Collider& collider);
  void ReadBounds(const Collider& collider);
  // False when no volume moved, so that last stage's overlaps stand.
  bool FindOverlaps();
  void TestMovedPairs();
  bool Touching(Collider& a, Collider& b);
  void CollectReports();
  void Deliver();
  void DeliverTo(Report& report, bool toFirst);
  float ReachBeyondEverything(const Vec3& origin, float radius) const;
  std::optional<CastHit> Cast(const Vec3& origin, float radius, const Vec3& direction,
                              float maxDistance, const QueryFilter& filter);

  World& world_;
  std::unique_ptr<Bullet> bullet_;
  std::vector<Collider*> colliders_;  // in the collision world; order is not join order
  detail::BoundsTable bounds_;        // broadphase boxes by slot, as colliders_
  std::vector<uint8_t> moved_;        // by slot: placed since the last stage's overlaps
  std::vector<Collider*> movedList_;  // the colliders flagged in moved_
  std::vector<Pair> overlaps_;        // as of the last stage, sorted
  std::vector<Pair> found_;           // this stage's, sorted
  std::vector<Pair> fresh_;           // scratch: this stage's among moved volumes
  std::vector<Report> reports_;
  std::vector<Report> entering_;  // scratch: this stage's new overlaps, before the exits
  uint64_t nextSerial_ = 1;
  bool inBulletPass_ = false;  // the moved volumes' pairs are being tested
  bool stepping_ = false;
};

// The world's collision world, made and put into the frame's physics stage on first use.
PhysicsWorld& Physics(World& world);

}  // namespace engine
