#pragma once
// The board as the solver and the plain players see it: which boat stands in which
// boat's way, who holds which boat (the board, a basement, a rail), the groups,
// the ordinary docks and, per seed, the queue. Read from a built level scene by
// ReadBoardModel, so it is the game's own geometry, never a second copy of it.

#include <cstdint>
#include <string>
#include <vector>

namespace solver {

constexpr int kMaxBoats = 128;
constexpr int kMaxDocks = 8;

// Something a boat's cast ahead meets before it reaches the edge of the board.
struct Obstacle {
  enum class Kind : uint8_t {
    Boat,          // a boat on the board: in the way until it has sailed
    BasementOut,   // whichever boat a basement has on the water
    RailCrossing,  // a rail's line: its boats pass by, so it is crossed by waiting
  };
  Kind kind = Kind::Boat;
  int index = 0;  // boat id, basement index or rail index
};

// One cast ahead: what it meets, nearest first, and whether beyond those there is
// an edge of the board (the way is clear once they have gone) or nothing at all.
struct WayAhead {
  std::vector<Obstacle> obstacles;
  bool endsClear = false;
};

enum class Holder : uint8_t { Board, Basement, Rail };

struct ModelBoat {
  std::string name;
  int group = 0;
  int seats = 0;
  bool hidden = false;
  Holder holder = Holder::Board;
  int holderIndex = -1;  // the basement or rail holding it
  WayAhead way;          // board boats at their place; basement boats at the release point
  WayAhead revealWay;    // the wider cast that decides when a hidden boat shows its colour
  // Rail boats: the way ahead at each sampled place on the belt line.
  std::vector<WayAhead> railWays;
};

struct BoardModel {
  std::vector<ModelBoat> boats;             // ids are indices
  std::vector<std::vector<int>> basements;  // boat ids in release order
  std::vector<std::vector<int>> rails;      // boat ids in line order
  std::vector<std::string> groupNames;      // group index -> asset name
  int docks = 0;                            // ordinary docks
};

// The queue of one seed: the group of every passenger, head first.
using Queue = std::vector<uint8_t>;

}  // namespace solver
