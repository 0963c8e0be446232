#include "engine/physics/broadphase_stages.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace engine::detail {
namespace {

// The broadphase's lists of proxies per stage are doubly linked through links[].
void Unlink(btDbvtProxy* proxy, btDbvtProxy*& list) {
  if (proxy->links[0])
    proxy->links[0]->links[1] = proxy->links[1];
  else
    list = proxy->links[1];
  if (proxy->links[1]) proxy->links[1]->links[0] = proxy->links[0];
}

void Prepend(btDbvtProxy* proxy, btDbvtProxy*& list) {
  proxy->links[0] = nullptr;
  proxy->links[1] = list;
  if (list) list->links[0] = proxy;
  list = proxy;
}

}  // namespace

void AdvanceStages(btDbvtBroadphase& bp) {
  constexpr int kMoving = btDbvtBroadphase::DYNAMIC_SET;
  constexpr int kResting = btDbvtBroadphase::FIXED_SET;
  constexpr int kStages = btDbvtBroadphase::STAGECOUNT;
  btDbvt& moving = bp.m_sets[kMoving];
  btDbvt& resting = bp.m_sets[kResting];

  moving.optimizeIncremental(1 + (moving.m_leaves * bp.m_dupdates) / 100);
  if (bp.m_fixedleft) {
    const int count = 1 + (resting.m_leaves * bp.m_fupdates) / 100;
    resting.optimizeIncremental(count);
    bp.m_fixedleft = std::max(0, bp.m_fixedleft - count);
  }

  // Volumes placed last in this stage, STAGECOUNT passes ago, have come to rest.
  bp.m_stageCurrent = (bp.m_stageCurrent + 1) % kStages;
  btDbvtProxy* current = bp.m_stageRoots[bp.m_stageCurrent];
  if (current) {
    do {
      btDbvtProxy* next = current->links[1];
      Unlink(current, bp.m_stageRoots[current->stage]);
      Prepend(current, bp.m_stageRoots[kStages]);
      moving.remove(current->leaf);
      const btDbvtVolume volume = btDbvtVolume::FromMM(current->m_aabbMin, current->m_aabbMax);
      current->leaf = resting.insert(volume, current);
      current->stage = kStages;
      current = next;
    } while (current);
    bp.m_fixedleft = resting.m_leaves;
  }

  // The bookkeeping Bullet's pass ends with, kept so the broadphase reads as it would.
  ++bp.m_pid;
  bp.m_newpairs = 1;
  bp.m_needcleanup = false;
  bp.m_updates_ratio =
      bp.m_updates_call > 0 ? bp.m_updates_done / static_cast<btScalar>(bp.m_updates_call) : 0.f;
  bp.m_updates_done /= 2;
  bp.m_updates_call /= 2;
}

}  // namespace engine::detail
