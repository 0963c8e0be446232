#pragma once
// Bullet's tree broadphase keeps its volumes in two trees, recently moved and resting,
// and once per pass rebalances them and moves volumes that stopped into the resting
// tree. Its own pass also looks for overlapping pairs, which the collision world does
// itself and faster. Casts walk these trees and, between hits at exactly the same
// distance, keep the first one they meet; so the trees must change exactly as
// Bullet's own pass would change them, which this does without the pair search.

struct btDbvtBroadphase;

namespace engine::detail {

// Bullet's per-pass upkeep of `broadphase`'s trees, everything but finding pairs.
void AdvanceStages(btDbvtBroadphase& broadphase);

}  // namespace engine::detail
