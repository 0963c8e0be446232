#pragma once
// The rules of the board that hold at every moment of play, checked from outside
// the game objects: no passenger lost or made twice, no boat over its seats or
// carrying a passenger of another colour, the queue's colours matching the free
// seats, and an out-of-space raised only when the board really is out of space.
// Each check answers with the faults it found, in words; empty means sound.

#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {
class Transform;
}
struct LevelScene;
class BoatConfiguration;
class NpcConfiguration;
class TargetColorSO;

// Seated plus waiting is the passengers made, the waiting count is the queue's
// length, no boat is over its seats or has a passenger of another colour, and the
// waiting passengers of each colour are the free seats of that colour.
std::vector<std::string> CheckBoard(const LevelScene& scene, int passengersMade);

// CheckBoard for a board checked after every frame. A sound board, the usual
// answer, then costs no allocation and no search of the seats' objects for their
// passengers: the passengers found on the seats are kept for the next check, each
// by a reference that tells when it is gone (a passenger destroyed since, or
// another object on its seat, is looked up again). The faults, when there are
// any, are CheckBoard's own words.
class BoardCheck {
 public:
  std::vector<std::string> operator()(const LevelScene& scene, int passengersMade);

 private:
  struct Tally {
    const TargetColorSO* color;
    int waiting;
    int free;
  };
  bool Sound(const LevelScene& scene, int passengersMade);
  // Points last_ at the colour's tally, made if new.
  void Find(const TargetColorSO* color);
  // Searches the seat's child for its passenger and keeps what it found at `at`.
  const NpcConfiguration* LookUp(const engine::Transform& child, size_t at);

  // This check's boats, the groups' lists as the last check found them, and those sorted.
  std::vector<BoatConfiguration*> boats_, listed_, sorted_;
  bool listedTwice_ = false;
  struct Seated {
    const engine::Transform* child = nullptr;
    engine::Ref<const NpcConfiguration> npc;
  };
  // What each seat's children were at the last check, in the order they are met.
  std::vector<Seated> seated_;
  std::vector<Tally> tally_;
  size_t last_ = 0;
};

// Called as the out-of-space channel is raised: a passenger stands at the head,
// every ordinary dock holds a docked boat of another colour than it, no boat is on
// its way to any dock, and no other dock holds one of its colour with a seat free.
std::vector<std::string> CheckOutOfSpace(const LevelScene& scene);

// The head of the queue, if it has reached the head of the walkway.
const NpcConfiguration* PassengerAtTheHead(const LevelScene& scene);

// Every boat of the level, once each.
std::vector<BoatConfiguration*> LevelBoats(const LevelScene& scene);
