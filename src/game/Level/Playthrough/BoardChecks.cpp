#include "Level/Playthrough/BoardChecks.h"

#include <algorithm>
#include <functional>
#include <map>
#include <unordered_set>

#include "Boat/BoatConfiguration.h"
#include "Configuration/GroupManager.h"
#include "Configuration/SO/TargetColorSO.h"
#include "GameController.h"
#include "Level/LevelScene.h"
#include "NPC/NpcConfiguration.h"
#include "NPC/SO/SpawnNPCSO.h"
#include "PickupPoint/BoatPickupPoint.h"
#include "PickupPoint/PickupController.h"
#include "PickupPoint/SO/SlotSO.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/transform.h"

namespace {

std::string NameOf(const TargetColorSO* color) {
  return color ? color->name : std::string("no colour");
}

std::string Num(size_t n) {
  return std::to_string(n);
}

}  // namespace

std::vector<BoatConfiguration*> LevelBoats(const LevelScene& scene) {
  std::vector<BoatConfiguration*> boats;
  std::unordered_set<const BoatConfiguration*> seen;
  for (const Group& group : scene.groups->Groups())
    for (BoatConfiguration* boat : group.Objects())
      if (boat && seen.insert(boat).second) boats.push_back(boat);
  return boats;
}

namespace {

// How far the passenger's own volume is from the dock area's (both are convex, so
// projecting back and forth between them finds where they are nearest; 0 when
// they overlap).
float DistanceToTheArea(const LevelScene& scene, const NpcConfiguration& npc) {
  const engine::Collider* area = scene.pickup->_boxCollider;
  const auto* own = npc.Owner().GetComponent<engine::Collider>();
  // From the middle of the passenger's own volume: for its ball the first
  // projection is then exact, where projecting back and forth from its surface
  // closes a shallow overlap only slowly and reads it as a gap.
  engine::Vec3 inOwn =
      own ? npc.GetTransform().TransformPoint(own->Center()) : npc.GetTransform().Position();
  engine::Vec3 inArea = area->ClosestPoint(inOwn);
  for (int i = 0; own && i < 16; ++i) {
    inOwn = own->ClosestPoint(inArea);
    inArea = area->ClosestPoint(inOwn);
  }
  return glm::distance(inArea, inOwn);
}

}  // namespace

const NpcConfiguration* PassengerAtTheHead(const LevelScene& scene) {
  const std::vector<NpcConfiguration*>& queue = scene.queue->ListNpc;
  if (queue.empty() || !scene.pickup->_boxCollider) return nullptr;
  return DistanceToTheArea(scene, *queue.front()) < 1e-3f ? queue.front() : nullptr;
}

namespace {

// Every fault of the board, in words; BoardCheck comes here only once it has found one.
std::vector<std::string> DescribeBoard(const LevelScene& scene, int passengersMade) {
  std::vector<std::string> faults;
  const std::vector<NpcConfiguration*>& queue = scene.queue->ListNpc;
  std::map<const TargetColorSO*, int> waiting, free;
  for (const NpcConfiguration* npc : queue) ++waiting[npc->ColorSO];
  size_t seated = 0;
  for (const BoatConfiguration* boat : LevelBoats(scene)) {
    const std::string name = "boat '" + boat->Owner().Name() + "'";
    if (boat->CurrentSlot > boat->SeatCount())
      faults.push_back(name + " has " + Num(boat->CurrentSlot) + " of " + Num(boat->SeatCount()) +
                       " seats taken");
    seated += static_cast<size_t>(std::max(0, boat->CurrentSlot));
    int aboard = 0;
    for (const engine::Transform* seat : boat->Seats) {
      int here = 0;
      for (const engine::Transform* child : seat->Children())
        if (const auto* npc = child->Owner().GetComponent<NpcConfiguration>()) {
          ++here;
          if (npc->ColorSO != boat->Color)
            faults.push_back(name + " (" + NameOf(boat->Color) + ") carries a " +
                             NameOf(npc->ColorSO) + " passenger");
        }
      if (here > 1) faults.push_back(name + " has " + Num(here) + " passengers on one seat");
      aboard += here;
    }
    if (aboard != boat->CurrentSlot)
      faults.push_back(name + " counts " + Num(boat->CurrentSlot) + " seats taken but carries " +
                       Num(aboard));
    // A boat that has left is full; one inside a basement keeps its free seats.
    const int seats = boat->SeatCount() - boat->CurrentSlot;
    if (seats > 0) free[boat->Color] += seats;
  }
  if (seated + queue.size() != static_cast<size_t>(passengersMade))
    faults.push_back(Num(seated) + " seated and " + Num(queue.size()) + " waiting, but " +
                     Num(passengersMade) + " passengers were made");
  if (scene.queue->_spawnSO && scene.queue->_spawnSO->MaxNPC != static_cast<int>(queue.size()))
    faults.push_back("the waiting count reads " + Num(scene.queue->_spawnSO->MaxNPC) + " with " +
                     Num(queue.size()) + " waiting");
  if (waiting != free) {
    std::string text = "waiting passengers by colour do not match free seats:";
    std::map<const TargetColorSO*, int> all = waiting;
    all.insert(free.begin(), free.end());
    for (const auto& [color, _] : all)
      text += " " + NameOf(color) + " " + Num(waiting[color]) + "/" + Num(free[color]);
    faults.push_back(text);
  }
  return faults;
}

}  // namespace

std::vector<std::string> CheckBoard(const LevelScene& scene, int passengersMade) {
  return BoardCheck()(scene, passengersMade);
}

std::vector<std::string> BoardCheck::operator()(const LevelScene& scene, int passengersMade) {
  if (Sound(scene, passengersMade)) return {};
  return DescribeBoard(scene, passengersMade);
}

void BoardCheck::Find(const TargetColorSO* color) {
  for (last_ = 0; last_ < tally_.size(); ++last_)
    if (tally_[last_].color == color) return;
  tally_.push_back({color, 0, 0});
}

const NpcConfiguration* BoardCheck::LookUp(const engine::Transform& child, size_t at) {
  const auto* npc = child.Owner().GetComponent<NpcConfiguration>();
  if (at >= seated_.size()) seated_.resize(at + 1);
  seated_[at] = {&child, npc};
  return npc;
}

bool BoardCheck::Sound(const LevelScene& scene, int passengersMade) {
  // The groups' lists change only as a level is built; whether one lists a boat
  // twice is worked out again only when they do.
  boats_.clear();
  for (const Group& group : scene.groups->Groups())
    for (BoatConfiguration* boat : group.Objects())
      if (boat) boats_.push_back(boat);
  if (boats_ != listed_) {
    listed_ = boats_;
    sorted_ = boats_;
    std::sort(sorted_.begin(), sorted_.end(), std::less<>());
    listedTwice_ = std::adjacent_find(sorted_.begin(), sorted_.end()) != sorted_.end();
  }
  if (listedTwice_) boats_ = LevelBoats(scene);

  tally_.clear();
  const std::vector<NpcConfiguration*>& queue = scene.queue->ListNpc;
  // Runs of one colour are common in the queue: the last colour counted is tried first.
  for (const NpcConfiguration* npc : queue) {
    if (last_ >= tally_.size() || tally_[last_].color != npc->ColorSO) Find(npc->ColorSO);
    ++tally_[last_].waiting;
  }
  size_t seated = 0, at = 0;
  for (const BoatConfiguration* boat : boats_) {
    if (boat->CurrentSlot > boat->SeatCount()) return false;
    seated += static_cast<size_t>(std::max(0, boat->CurrentSlot));
    int aboard = 0;
    for (const engine::Transform* seat : boat->Seats) {
      int here = 0;
      for (const engine::Transform* child : seat->Children()) {
        // A passenger found on this child and still alive is on the same object (its
        // object lives as long as it does), and is what a search of the object would
        // find first: components are only ever added after it or taken away.
        const NpcConfiguration* npc = at < seated_.size() ? seated_[at].npc.Get() : nullptr;
        if (!npc || seated_[at].child != child) npc = LookUp(*child, at);
        ++at;
        if (!npc) continue;
        if (npc->ColorSO != boat->Color) return false;
        ++here;
      }
      if (here > 1) return false;
      aboard += here;
    }
    if (aboard != boat->CurrentSlot) return false;
    const int seats = boat->SeatCount() - boat->CurrentSlot;
    if (seats > 0) {
      if (last_ >= tally_.size() || tally_[last_].color != boat->Color) Find(boat->Color);
      tally_[last_].free += seats;
    }
  }
  if (seated + queue.size() != static_cast<size_t>(passengersMade)) return false;
  if (scene.queue->_spawnSO && scene.queue->_spawnSO->MaxNPC != static_cast<int>(queue.size()))
    return false;
  for (const Tally& t : tally_)
    if (t.waiting != t.free) return false;
  return true;
}

std::vector<std::string> CheckOutOfSpace(const LevelScene& scene) {
  const NpcConfiguration* head = PassengerAtTheHead(scene);
  if (!head) {
    if (scene.queue->ListNpc.empty()) return {"out of space with nobody waiting"};
    const NpcConfiguration& first = *scene.queue->ListNpc.front();
    std::string text =
        "out of space before the head passenger has reached the head (" + NameOf(first.ColorSO) +
        ", " + std::to_string(DistanceToTheArea(scene, first)).substr(0, 5) + " from the dock area";
    if (const NpcConfiguration* tested = scene.pickup->CurrentNpc(); tested && tested != &first)
      text += "; the dock area tested another passenger, " + NameOf(tested->ColorSO);
    if (scene.pickup->CurrentColor() != first.ColorSO)
      text += "; the dock area's colour is " + NameOf(scene.pickup->CurrentColor());
    return {text + ")"};
  }
  std::vector<std::string> faults;
  for (const DockNode& node : scene.docks) {
    if (!node.slot) continue;
    const std::string name = "dock '" + node.dock->Owner().Name() + "'";
    // A boat on its way, the VIP dock's included, may be the one the head needs.
    if (node.dock->AwaitsBoat())
      faults.push_back("out of space while a boat is on its way to " + name);
    if (node.slot->TypeOfSlot != ETypeOfSlot::Free) {
      const BoatConfiguration* boat = node.dock->BoatConfig();
      if (node.slot->IsDocked && boat && boat->Color == head->ColorSO &&
          boat->CurrentSlot < boat->SeatCount())
        faults.push_back("out of space while " + name + " holds a " + NameOf(boat->Color) +
                         " boat with seats free");
      continue;
    }
    const BoatConfiguration* boat = node.dock->BoatConfig();
    if (!node.slot->IsDocked || !node.slot->IsFullSlot || !boat) {
      faults.push_back("out of space while " + name + " holds no docked boat");
    } else if (boat->Color == head->ColorSO) {
      faults.push_back("out of space while " + name + " holds a " + NameOf(boat->Color) +
                       " boat and the head passenger is " + NameOf(head->ColorSO));
    }
  }
  return faults;
}
