/*
 * Turns a built level into a BoardModel by asking the game's own physics what lies ahead of each
 * boat. ReadBoardModel numbers the boats group by group, notes which basement or rail holds each,
 * runs some frames, then casts: board boats and basements first with the rails' colliders off, and
 * each rail after that by sliding one of its boats along the line. Problems in the lists come back
 * as text before a frame has run. ReadQueue then expresses the passengers in the same group
 * indices, which is what lets the rules compare a passenger with a boat.
 */
#include "Solver/ReadBoardModel.h"

#include <algorithm>
#include <map>

#include "Boat/Basement/BasementController.h"
#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Boat/Rail/RailController.h"
#include "Configuration/GroupManager.h"
#include "Configuration/SO/GroupSO.h"
#include "GameController.h"
#include "Level/LevelScene.h"
#include "NPC/NpcConfiguration.h"
#include "PickupPoint/SO/SlotSO.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/defaults.h"
#include "engine/physics/physics_world.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace solver {

namespace {

constexpr double kStep = 1.0 / 60.0;
// At kStep per frame this is one second of game time.
constexpr int kSettleFrames = 60;  // the basements' first release is over by then
constexpr float kCastDistance = 1000.f;
constexpr float kRevealRadius = 1.2f;
// Places on a belt line where a boat rides on the line: from just past the snap
// volume to short of the end volume (line-local x).
constexpr float kLineFirst = 0.3f;
constexpr float kLineLast = 8.1f;
// With the two ends above this gives 27 places: 0.3, 0.6 and so on up to 8.1.
constexpr float kLineStep = 0.3f;

// The order of scenes and roots here decides the index each basement and rail gets in the model.
template <class T>
std::vector<T*> All(engine::World& world) {
  std::vector<T*> out;
  for (engine::Scene* scene : world.Scenes().LoadedScenes())
    for (engine::GameObject* root : scene->RootObjects())
      for (T* t : root->GetComponentsInChildren<T>(true)) out.push_back(t);
  return out;
}

// One id indexes model.boats and behaviours alike, and ids leads back to it from a game object.
// Cast reads each boat's holder, so the holders must be settled before the first cast.
struct Reader {
  engine::World& world;
  BoardModel model;
  std::map<const engine::GameObject*, int> ids;
  std::vector<BoatBehaviour*> behaviours;  // by id

  // Casts again and again, setting aside each boat met, until the cast meets
  // something else or nothing; every boat set aside is put back.
  WayAhead Cast(const engine::GameObject& caster, float radius, uint32_t layers) {
    // Obstacles end up in order of distance. If the cast meets board boat 3, then a boat of
    // basement 0, then a wall, the way holds Boat 3 and BasementOut 0, and endsClear is true.
    WayAhead way;
    std::vector<engine::Collider*> aside;
    engine::QueryFilter filter;
    filter.layerMask = layers;
    filter.ignore = &caster;
    const engine::Transform& from = caster.GetTransform();
    // A cast can set aside each known boat once and still have one try left for what lies behind
    // them. If nothing but boats is met, endsClear stays false.
    for (size_t guard = 0; guard <= behaviours.size(); ++guard) {
      auto hit = engine::Physics(world).SphereCast(from.Position(), radius, from.Forward(),
                                                   kCastDistance, filter);
      if (!hit) break;
      if (hit->Tag() != "Boat") {
        way.endsClear = true;
        break;
      }
      auto it = ids.find(&hit->Object());
      // An object tagged as a boat but without an id is set aside like the others and leaves no
      // obstacle, as the model has no boat to wait for.
      if (it != ids.end()) {
        const ModelBoat& boat = model.boats[static_cast<size_t>(it->second)];
        Obstacle o;
        // A basement is recorded as a whole, not by the boat met, because the next boat will stand
        // in the same spot.
        if (boat.holder == Holder::Basement) {
          o = {Obstacle::Kind::BasementOut, boat.holderIndex};
        } else if (boat.holder == Holder::Rail) {
          o = {Obstacle::Kind::RailCrossing, boat.holderIndex};
        } else {
          o = {Obstacle::Kind::Boat, it->second};
        }
        way.obstacles.push_back(o);
      }
      // With its collider off, the next cast from the same place passes through this boat to
      // whatever is behind it.
      hit->collider->SetEnabled(false);
      aside.push_back(hit->collider);
    }
    for (engine::Collider* c : aside) c->SetEnabled(true);
    return way;
  }

  WayAhead CastAhead(BoatBehaviour& boat) {
    return Cast(boat.Owner(), boat._sphereRadius, boat.layerMask);
  }
  WayAhead CastReveal(BoatBehaviour& boat) {
    return Cast(boat.Owner(), kRevealRadius, engine::physics_defaults::kDefaultQueryLayers);
  }

  // Ids start at 0, so passing -1 as the exception switches the colliders of every rail boat.
  void SetRailColliders(int except, bool enabled) {
    for (const auto& rail : model.rails)
      for (int id : rail)
        if (id != except)
          for (auto* c : behaviours[static_cast<size_t>(id)]
                             ->Owner()
                             .GetComponentsInChildren<engine::Collider>())
            c->SetEnabled(enabled);
  }
};

}  // namespace

std::variant<BoardModel, std::string> ReadBoardModel(engine::World& world, LevelScene& scene) {
  Reader r{world, {}, {}, {}};
  BoardModel& m = r.model;
  int groupIndex = 0;
  for (const Group& group : scene.groups->Groups()) {
    m.groupNames.push_back(group.GetGroupSO() ? group.GetGroupSO()->name : std::string());
    for (BoatConfiguration* config : group.Objects()) {
      // A boat listed more than once keeps the id and group of its first listing.
      if (r.ids.count(&config->Owner())) continue;
      auto* behaviour = config->Owner().GetComponent<BoatBehaviour>();
      if (!behaviour) continue;
      // State::sent has one bit per boat and kMaxBoats bits in all, so a larger board could not be
      // represented.
      if (m.boats.size() >= static_cast<size_t>(kMaxBoats))
        return "more than " + std::to_string(kMaxBoats) + " boats: too many for the solver";
      ModelBoat boat;
      boat.name = config->Owner().Name();
      boat.group = groupIndex;
      // The model counts only the seats still to fill: SeatCount 6 with CurrentSlot 2 gives 4.
      boat.seats = config->SeatCount() - config->CurrentSlot;
      boat.hidden = config->TypeOfBoat() == ETypeOfBoat::Hidden;
      // The id is the list's size before the boat is added, which keeps ids, boats and behaviours
      // in step.
      r.ids[&config->Owner()] = static_cast<int>(m.boats.size());
      m.boats.push_back(boat);
      r.behaviours.push_back(behaviour);
    }
    // The index moves on even for a group without a GroupSO, matching the empty name pushed for it
    // above.
    ++groupIndex;
  }
  for (const DockNode& dock : scene.docks)
    if (dock.slot && dock.slot->TypeOfSlot == ETypeOfSlot::Free) ++m.docks;
  if (m.docks > kMaxDocks) return "more than " + std::to_string(kMaxDocks) + " ordinary docks";

  // Marks each listed boat with its holder and copies the ids to out in list order, which OnWater
  // later relies on to tell which basement boat is outside. An empty string means success; a null
  // entry, a boat without an id or one already held gives an error.
  auto hold = [&](const std::vector<BoatBehaviour*>& list, Holder holder, int index,
                  std::vector<int>& out) -> std::string {
    for (BoatBehaviour* b : list) {
      auto it = b ? r.ids.find(&b->Owner()) : r.ids.end();
      if (it == r.ids.end()) return "a boat held by a basement or rail belongs to no group";
      ModelBoat& boat = m.boats[static_cast<size_t>(it->second)];
      if (boat.holder != Holder::Board) return "boat \"" + boat.name + "\" is held twice";
      boat.holder = holder;
      boat.holderIndex = index;
      out.push_back(it->second);
    }
    return {};
  };
  std::vector<BasementController*> basements = All<BasementController>(world);
  for (BasementController* b : basements) {
    m.basements.emplace_back();
    if (auto e = hold(b->_listOfBoat, Holder::Basement, static_cast<int>(m.basements.size()) - 1,
                      m.basements.back());
        !e.empty())
      return e;
  }
  std::vector<RailController*> rails = All<RailController>(world);
  for (RailController* rail : rails) {
    m.rails.emplace_back();
    if (auto e = hold(rail->_listOfBoat, Holder::Rail, static_cast<int>(m.rails.size()) - 1,
                      m.rails.back());
        !e.empty())
      return e;
  }

  // The lists above had to be read first, because these frames let the basements release boats.
  for (int frame = 0; frame < kSettleFrames; ++frame) world.Frame(kStep);

  // Board boats and basements first, with every rail boat set aside: rails are
  // found by sliding a boat along each line afterwards.
  r.SetRailColliders(-1, false);
  // Rail boats are switched off here, so none of these first ways contains a rail crossing; the
  // rail pass below puts those in.
  for (size_t id = 0; id < m.boats.size(); ++id) {
    ModelBoat& boat = m.boats[id];
    if (boat.holder == Holder::Board) {
      boat.way = r.CastAhead(*r.behaviours[id]);
      boat.revealWay = r.CastReveal(*r.behaviours[id]);
    }
  }
  for (const std::vector<int>& basement : m.basements) {
    if (basement.empty()) continue;
    // The front boat is the one outside after the settling frames. The others will leave from the
    // same spot, so its two ways serve the whole basement.
    BoatBehaviour& out = *r.behaviours[static_cast<size_t>(basement.front())];
    const WayAhead way = r.CastAhead(out);
    const WayAhead reveal = r.CastReveal(out);
    for (int id : basement) {
      m.boats[static_cast<size_t>(id)].way = way;
      m.boats[static_cast<size_t>(id)].revealWay = reveal;
    }
  }
  for (size_t k = 0; k < m.rails.size(); ++k) {
    if (m.rails[k].empty()) continue;
    // One boat stands in for the whole rail: its colliders alone come back on, so a crossing found
    // in this round belongs to rail k and not to another line.
    const int probeId = m.rails[k].front();
    BoatBehaviour& probe = *r.behaviours[static_cast<size_t>(probeId)];
    engine::Transform& node = probe.GetTransform();
    const engine::Vec3 was = node.LocalPosition();
    for (auto* c : probe.Owner().GetComponentsInChildren<engine::Collider>()) c->SetEnabled(true);
    std::vector<WayAhead> ways;
    // Kept across all places on the line, so a boat already found to cross this rail is not cast
    // again.
    std::vector<bool> crossed(m.boats.size(), false);
    auto crosses = [k](const WayAhead& way) {
      return std::any_of(way.obstacles.begin(), way.obstacles.end(), [k](const Obstacle& o) {
        return o.kind == Obstacle::Kind::RailCrossing && o.index == static_cast<int>(k);
      });
    };
    // The small margin keeps the last place in the loop although repeated float additions may land
    // slightly past 8.1.
    for (float x = kLineFirst; x <= kLineLast + 1e-4f; x += kLineStep) {
      node.SetLocalPosition({x, 0.f, 0.f});
      // The probe's own way from this place; CanTap later needs just one of these to be clear.
      ways.push_back(r.CastAhead(probe));
      for (size_t id = 0; id < m.boats.size(); ++id) {
        ModelBoat& boat = m.boats[id];
        if (boat.holder == Holder::Rail || crossed[id]) continue;
        // Inactive boats are not cast. When a basement's boat is, its new way is handed to the
        // rest of that basement below.
        if (!r.behaviours[id]->Owner().ActiveInHierarchy()) continue;
        // The way with the line in it, in its place among the boats in the way.
        WayAhead way = r.CastAhead(*r.behaviours[id]);
        // The probe blocks only some ways at each place, so a boat missed at x = 0.3 may still be
        // found crossing at 0.6.
        if (!crosses(way)) continue;
        crossed[id] = true;
        boat.way = way;
        if (boat.holder == Holder::Basement)
          for (int other : m.basements[static_cast<size_t>(boat.holderIndex)])
            m.boats[static_cast<size_t>(other)].way = way;
      }
    }
    // The probe goes back and is switched off again before the next rail, which would otherwise
    // meet it as an obstacle.
    node.SetLocalPosition(was);
    for (auto* c : probe.Owner().GetComponentsInChildren<engine::Collider>()) c->SetEnabled(false);
    // Every boat on the line passes the same places, so all share the probe's list.
    for (int id : m.rails[k]) m.boats[static_cast<size_t>(id)].railWays = ways;
  }
  r.SetRailColliders(-1, true);
  return m;
}

// Group indices follow the order of scene.groups, as in ReadBoardModel, so both must see the same
// groups.
std::variant<Queue, std::string> ReadQueue(const LevelScene& scene, const BoardModel& model) {
  Queue queue;
  const auto& groups = scene.groups->Groups();
  for (const NpcConfiguration* npc : scene.queue->ListNpc) {
    int found = -1;
    // The first group with the passenger's colour wins, and groups without a GroupSO are passed
    // over.
    for (size_t g = 0; g < groups.size() && g < model.groupNames.size(); ++g)
      if (groups[g].GetGroupSO() && groups[g].GetGroupSO()->Color == npc->ColorSO) {
        found = static_cast<int>(g);
        break;
      }
    // Passengers are counted from 0 in this message: the queue's size is the index of the one that
    // failed.
    if (found < 0)
      return "passenger " + std::to_string(queue.size()) + " has a colour no group holds";
    queue.push_back(static_cast<uint8_t>(found));
  }
  return queue;
}

}  // namespace solver
