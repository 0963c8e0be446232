// The collision world's own upkeep of Bullet's broadphase trees against Bullet's pass,
// and its test of bounds against a plain one. Casts keep the first of equally near
// hits in the order they walk the trees, so the trees must come out exactly alike.

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/bounds_table.h"
#include "engine/physics/broadphase_stages.h"

namespace {

// Every node of a tree, children in order, volumes to the bit.
void Describe(const btDbvtNode* node, std::string& out) {
  if (!node) {
    out += "-";
    return;
  }
  char volume[160];
  const btVector3& lo = node->volume.Mins();
  const btVector3& hi = node->volume.Maxs();
  std::snprintf(volume, sizeof volume, "(%a %a %a|%a %a %a)", lo.x(), lo.y(), lo.z(), hi.x(),
                hi.y(), hi.z());
  out += volume;
  if (node->isleaf()) {
    out += "#" + std::to_string(*static_cast<const int*>(
                     static_cast<const btBroadphaseProxy*>(node->data)->m_clientObject));
    return;
  }
  out += "[";
  Describe(node->childs[0], out);
  out += ",";
  Describe(node->childs[1], out);
  out += "]";
}

struct RayVisits : btBroadphaseRayCallback {
  RayVisits(const btVector3& from, const btVector3& to) {
    const btVector3 direction = (to - from).normalized();
    for (int i = 0; i < 3; ++i)
      m_rayDirectionInverse[i] = direction[i] == 0.f ? 1e30f : 1.f / direction[i];
    for (int i = 0; i < 3; ++i) m_signs[i] = m_rayDirectionInverse[i] < 0.f;
    m_lambda_max = direction.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    order.push_back(*static_cast<const int*>(proxy->m_clientObject));
    return true;
  }
  std::vector<int> order;
};

// One broadphase and the proxies placed in it.
struct Broadphase {
  Broadphase() { tree.m_deferedcollide = true; }
  ~Broadphase() {
    // The broadphase frees its trees but not the proxies in them. No pair holds an
    // algorithm, so no dispatcher is needed.
    for (btBroadphaseProxy* proxy : proxies)
      if (proxy) tree.destroyProxy(proxy, nullptr);
  }
  Broadphase(const Broadphase&) = delete;
  Broadphase& operator=(const Broadphase&) = delete;
  std::string State() {
    std::string out;
    for (const btDbvt& set : tree.m_sets) {
      Describe(set.m_root, out);
      out += " opath " + std::to_string(set.m_opath) + " leaves " + std::to_string(set.m_leaves);
      out += "\n";
    }
    for (btDbvtProxy* list : tree.m_stageRoots) {
      for (btDbvtProxy* p = list; p; p = p->links[1])
        out += std::to_string(*static_cast<int*>(p->m_clientObject)) + " ";
      out += "|";
    }
    out += " stage " + std::to_string(tree.m_stageCurrent) + " fixedleft " +
           std::to_string(tree.m_fixedleft);
    return out;
  }
  std::vector<int> Walk(const btVector3& from, const btVector3& to) {
    RayVisits visits(from, to);
    tree.rayTest(from, to, visits);
    return visits.order;
  }
  btDbvtBroadphase tree;
  std::vector<btBroadphaseProxy*> proxies;  // by id; null once removed
};

struct Box {
  btVector3 low;
  btVector3 high;
};

TEST(BroadphaseStages, TreesChangeExactlyAsInBulletsOwnPass) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  Broadphase bullets;  // stepped by Bullet's pass, pairs and all
  Broadphase ours;
  std::mt19937 random(29);
  std::uniform_real_distribution<float> unit(0.f, 1.f);
  std::vector<int> ids(400);
  for (int i = 0; i < static_cast<int>(ids.size()); ++i) ids[i] = i;
  std::vector<Box> boxes;

  auto add = [&] {
    const btVector3 centre(20.f * unit(random), unit(random), 20.f * unit(random));
    const btVector3 half(0.2f + unit(random), 0.2f + unit(random), 0.2f + unit(random));
    const int id = static_cast<int>(boxes.size());
    boxes.push_back({centre - half, centre + half});
    for (Broadphase* b : {&bullets, &ours})
      b->proxies.push_back(
          b->tree.createProxy(boxes[id].low, boxes[id].high, 0, &ids[id], 1, -1, &dispatcher));
  };
  for (int i = 0; i < 40; ++i) add();

  int rested = 0;  // passes after which some volume had come to rest
  for (int pass = 0; pass < 300; ++pass) {
    for (size_t id = 0; id < boxes.size(); ++id) {
      if (!bullets.proxies[id]) continue;
      const float roll = unit(random);
      Box& box = boxes[id];
      if (roll < 0.25f) {  // a small step, mostly inside the tree's margin
        const btVector3 step(0.1f * (unit(random) - 0.5f), 0.f, 0.1f * (unit(random) - 0.5f));
        box = {box.low + step, box.high + step};
      } else if (roll < 0.28f) {  // a jump
        const btVector3 jump(8.f * (unit(random) - 0.5f), 0.f, 8.f * (unit(random) - 0.5f));
        box = {box.low + jump, box.high + jump};
      } else if (roll < 0.31f) {  // placed again where it was
      } else {
        continue;
      }
      for (Broadphase* b : {&bullets, &ours})
        b->tree.setAabb(b->proxies[id], box.low, box.high, &dispatcher);
    }
    if (pass % 7 == 3) {
      const size_t id = random() % boxes.size();
      for (Broadphase* b : {&bullets, &ours}) {
        if (!b->proxies[id]) continue;
        b->tree.destroyProxy(b->proxies[id], &dispatcher);
        b->proxies[id] = nullptr;
      }
    }
    if (pass % 5 == 1 && boxes.size() < ids.size()) add();

    bullets.tree.calculateOverlappingPairs(&dispatcher);
    engine::detail::AdvanceStages(ours.tree);
    rested += ours.tree.m_sets[btDbvtBroadphase::FIXED_SET].m_leaves > 0;

    ASSERT_EQ(ours.State(), bullets.State()) << "after pass " << pass;
    for (int ray = 0; ray < 3; ++ray) {
      const btVector3 from(-1.f, 0.5f, 20.f * unit(random));
      const btVector3 to(21.f, 0.5f, 20.f * unit(random));
      ASSERT_EQ(ours.Walk(from, to), bullets.Walk(from, to)) << "after pass " << pass;
    }
  }
  EXPECT_GT(rested, 250);
  // Bullet's pass found pairs; ours left that to the collision world.
  EXPECT_GT(bullets.tree.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
  EXPECT_EQ(ours.tree.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
}

// Whether two boxes meet, touching included, one box at a time: as in Bullet's test, a
// coordinate that is not a number meets nothing.
bool Meet(const Box& a, const Box& b) {
  for (int i = 0; i < 3; ++i)
    if (!(a.low[i] <= b.high[i] && a.high[i] >= b.low[i])) return false;
  return true;
}

TEST(BoundsTable, FindsExactlyTheBoxesThatMeetOrTouchAroundOneOrBySweep) {
  std::mt19937 random(5);
  // Coordinates on a coarse grid, so that faces often lie exactly on each other.
  auto coordinate = [&] { return static_cast<float>(random() % 40) * 0.25f; };
  engine::detail::BoundsTable table;
  std::vector<Box> boxes;
  float stretch[3] = {20.f, 1.f, 1.f};
  auto set = [&](size_t slot) {
    Box box;
    for (int i = 0; i < 3; ++i) {
      const float a = coordinate() * stretch[i];
      const float b = a + 0.25f * static_cast<float>(random() % 8);  // some flat boxes
      box.low[i] = a;
      box.high[i] = b;
    }
    // Now and then a box the transforms made nonsense of: it must not hide the others
    // of its block.
    if (random() % 50 == 0)
      (random() % 2 ? box.low : box.high)[random() % 3] = std::numeric_limits<float>::quiet_NaN();
    // And now and then one without end along an axis, or along all three, which
    // meets every box and must still find no empty lane.
    if (random() % 40 == 0) {
      const int along = static_cast<int>(random() % 4);
      for (int axis = 0; axis < 3; ++axis) {
        if (along != axis && along != 3) continue;
        box.low[axis] = -std::numeric_limits<float>::infinity();
        box.high[axis] = std::numeric_limits<float>::infinity();
      }
    }
    boxes[slot] = box;
    const float low[3] = {box.low.x(), box.low.y(), box.low.z()};
    const float high[3] = {box.high.x(), box.high.y(), box.high.z()};
    table.Set(slot, low, high);
  };
  int touching = 0;  // meetings where a face of one lies on a face of the other
  int meetings = 0;
  int sweptPairs = 0;
  for (int round = 0; round < 600; ++round) {
    // The board is long along X first, then along Z: the sweep turns with it.
    if (round == 300) stretch[0] = 1.f, stretch[2] = 20.f;
    if (boxes.size() < 3 || random() % 3 != 0) {
      table.Add();
      boxes.emplace_back();
      set(boxes.size() - 1);
    } else {
      const size_t gone = random() % boxes.size();
      table.RemoveSwap(gone);
      boxes[gone] = boxes.back();
      boxes.pop_back();
    }
    if (!boxes.empty()) set(random() % boxes.size());
    table.Refresh();
    ASSERT_EQ(table.Size(), boxes.size());
    for (size_t slot = 0; slot < boxes.size(); ++slot) {
      std::vector<size_t> found;
      table.ForEachMeeting(slot, [&](size_t other) { found.push_back(other); });
      std::sort(found.begin(), found.end());
      std::vector<size_t> expected;
      for (size_t other = 0; other < boxes.size(); ++other) {
        if (other == slot || !Meet(boxes[slot], boxes[other])) continue;
        expected.push_back(other);
        bool face = false;
        for (int i = 0; i < 3; ++i)
          face |= boxes[slot].low[i] == boxes[other].high[i] ||
                  boxes[slot].high[i] == boxes[other].low[i];
        touching += face;
      }
      meetings += static_cast<int>(expected.size());
      ASSERT_EQ(found, expected) << "round " << round << ", slot " << slot;
    }
    // The sweep finds the same meetings, each pair once, of those with a moved box.
    std::vector<uint8_t> moved(boxes.size());
    for (uint8_t& m : moved) m = random() % 3 == 0;
    std::vector<std::pair<size_t, size_t>> swept;
    table.ForEachMeetingPair(moved.data(), [&](size_t a, size_t b) {
      swept.emplace_back(std::min(a, b), std::max(a, b));
    });
    std::sort(swept.begin(), swept.end());
    std::vector<std::pair<size_t, size_t>> expected;
    for (size_t a = 0; a < boxes.size(); ++a)
      for (size_t b = a + 1; b < boxes.size(); ++b)
        if ((moved[a] || moved[b]) && Meet(boxes[a], boxes[b])) expected.emplace_back(a, b);
    sweptPairs += static_cast<int>(expected.size());
    ASSERT_EQ(swept, expected) << "round " << round;
  }
  EXPECT_GT(sweptPairs, 10000);
  // Many meetings were decided on coordinates exactly equal, and many were not.
  EXPECT_GT(touching, 1000);
  EXPECT_GT(meetings - touching, 1000);
}

}  // namespace
