#pragma once
// Rules a level file's node tree must keep, read from the tree itself: what the
// loader would build without complaint but what cannot play as designed.

#include <optional>
#include <string>
#include <vector>

struct PrefabData;

struct LevelFileFindings {
  std::vector<std::string> faults;    // each "SOURCE: what is wrong"
  std::vector<std::string> warnings;  // each "SOURCE: warning: what is odd"
};

// No boats, one name on two nodes, a boat in two holders or twice in one, a boat,
// basement or rail node with children (never built). Boats that overlap are found
// on the built board (BoatOverlaps.h). Warnings: run bounds that give runs of one
// length; a container with a scale that carries a boat's or a holder's keys.
LevelFileFindings CheckLevelFile(const PrefabData& root, const std::string& source);

// A level without boats, which nothing can play: the fault, naming `source`.
std::optional<std::string> NoBoatsFault(const PrefabData& root, const std::string& source);

// The root's run bounds, if they let the passenger fill place nobody: `Min` or
// `Max` missing, `Min` below 0, or `Min` 0 with `Max` at most 1 (every draw 0).
std::optional<std::string> RunBoundsFault(const PrefabData& root);

// For a node that the loader builds as a container although it carries a boat's
// or a holder's keys: what its name was expected to look like.
std::optional<std::string> MisspeltKind(const PrefabData& node);
